// The text of a probability mass function, as a file gives it: a line for each value 0, 1, ...,
// K in order, the value and its probability separated by blanks or a comma ("0 0.25",
// "1,0.5"); blank lines and lines starting with '#' are skipped. Read without touching any file:
// whoever reads the file hands its text here.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The largest text read: 64 MiB, far beyond kMaxModelClasses lines of any sensible width.
inline constexpr std::size_t kMaxPmfText = std::size_t{64} << 20;

// Why a text is refused: the line (from 1; 0 for the text as a whole) and the reason.
struct PmfRefusal {
    int line = 0;
    std::string reason;
};

// The probabilities of 0 .. K; refused when a line is not a value and a probability, a value is
// not the next one, a probability is not a number or is negative, the text holds none or more
// than kMaxModelClasses or more than kMaxPmfText characters, or they do not add up to 1 within
// 1e-9.
std::variant<std::vector<double>, PmfRefusal> ReadPmfText(std::string_view text);

// "line 3: the probability -0.1 is negative", or the reason alone for line 0.
std::string PmfRefusalText(const PmfRefusal& refusal);
