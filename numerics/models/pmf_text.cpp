#include "numerics/models/pmf_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "numerics/models/class_table.h"

namespace {

// The sum may differ from 1 by this much (rounding in whatever wrote the file).
constexpr long double kSumTolerance = 1e-9L;

// The '\r' counts as a blank, so lines ending in "\r\n" need no other handling.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The fields of a line: runs of characters other than blanks and one comma between them.
std::vector<std::string_view> FieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    // Three fields are enough to show that a row is not a pair, so the rest of a long line is not
    // split.
    while (at < line.size() && fields.size() < 3) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size()) break;
        // One comma is passed over between fields, so "0, 0.5" and "0 0.5" both give two. A second
        // comma yields an empty field, and "0," ends with one, which LineRefusal rejects.
        if (!fields.empty() && line[at] == ',') {
            ++at;
            while (at < line.size() && IsBlank(line[at])) ++at;
        }
        std::size_t end = at;
        while (end < line.size() && !IsBlank(line[end]) && line[end] != ',') ++end;
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// The whole field as a double; false when it is not one (from_chars reads "nan" and "inf" too,
// which the caller refuses as not numbers).
bool ReadDouble(std::string_view field, double& value) {
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    // The end pointer must reach the end of the field, or "0.5x" would pass as 0.5.
    return result.ec == std::errc() && result.ptr == field.data() + field.size();
}

std::string Quoted(std::string_view field) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(field.substr(0, kShown)) + (field.size() > kShown ? "...\"" : "\"");
}

// One line's refusal, or none: its value must be `expected`.
std::optional<std::string> LineRefusal(const std::vector<std::string_view>& fields,
                                       std::size_t expected, double& probability) {
    if (fields.size() != 2 || fields[0].empty() || fields[1].empty()) {
        return "expected a value and its probability";
    }
    std::size_t value = 0;
    // Reading into an unsigned type makes a minus sign an error, and the pointer check refuses a
    // value such as "1.0".
    const auto read = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), value);
    if (read.ec != std::errc() || read.ptr != fields[0].data() + fields[0].size() ||
        value != expected) {
        return "the value " + Quoted(fields[0]) + " is not the next one, " +
               std::to_string(expected);
    }
    if (!ReadDouble(fields[1], probability) || !std::isfinite(probability)) {
        return "the probability " + Quoted(fields[1]) + " is not a number";
    }
    if (probability < 0.0) return "the probability " + Quoted(fields[1]) + " is negative";
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<double>, PmfRefusal> ReadPmfText(std::string_view text) {
    if (text.size() > kMaxPmfText) {
        return PmfRefusal{
            0, "the file holds more than " + std::to_string(kMaxPmfText) + " characters"};
    }
    std::vector<double> probabilities;
    long double sum = 0.0L;
    int line = 0;
    int last = 0;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may lack a newline; find then gives npos, which min turns into the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const std::vector<std::string_view> fields = FieldsOf(row);
        if (fields.empty() || fields[0].front() == '#') continue;
        // Tested before the row is parsed, so the refusal names the first line beyond the limit.
        if (probabilities.size() == std::size_t{kMaxModelClasses}) {
            return PmfRefusal{line, "more than " + std::to_string(kMaxModelClasses) + " values"};
        }
        double probability = 0.0;
        if (auto refusal = LineRefusal(fields, probabilities.size(), probability)) {
            return PmfRefusal{line, *refusal};
        }
        probabilities.push_back(probability);
        sum += probability;
        // Remembers the last row that held a probability, so a wrong sum is reported there and not
        // at a trailing comment.
        last = line;
    }
    if (probabilities.empty()) return PmfRefusal{0, "the file holds no probabilities"};
    // The negated comparison also refuses a sum that is infinite or NaN.
    if (!(std::fabs(sum - 1.0L) <= kSumTolerance)) {
        char written[40];
        const auto r = std::to_chars(written, written + sizeof written, static_cast<double>(sum));
        return PmfRefusal{last, "the probabilities add up to " + std::string(written, r.ptr) +
                                    ", not 1 within 1e-9"};
    }
    // The probabilities go out as read, not rescaled; PmfModel divides by their sum when it builds
    // its tails.
    return probabilities;
}

std::string PmfRefusalText(const PmfRefusal& refusal) {
    if (refusal.line == 0) return refusal.reason;
    return "line " + std::to_string(refusal.line) + ": " + refusal.reason;
}
