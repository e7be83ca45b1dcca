// libFuzzer target for the reader of a sweep's parts (combine): arbitrary bytes, read as a
// stream in pieces of a size the input's first byte chooses, then at once. Both readings must
// agree; and what is accepted must be a table that, read again, gives the same table to the
// byte: combine's output is itself the parts of a sweep (all of them, or a run of them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "view/page_csv.h"
#include "view/sweep_parts.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The table the text adds up to, or empty with a reason when it is refused.
std::string Sum(std::string_view text, std::size_t piece, std::string& error) {
    SweepPartsSum sum;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        if (!sum.Add(text.substr(at, piece), error)) return {};
    }
    SweepTable table;
    if (!sum.Finish(table, error)) return {};
    return SweepCsv(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] + 1u;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error, whole;
    const std::string inPieces = Sum(text, piece, error);
    Check(inPieces.empty() == !error.empty());
    const std::string atOnce = Sum(text, text.size() + 1, whole);
    Check(atOnce == inPieces && whole == error);
    if (inPieces.empty()) {
        Check(error.size() > 0 && error.find('\n') == std::string::npos);
        return 0;
    }
    std::string again;
    Check(Sum(inPieces, inPieces.size(), again) == inPieces);
    return 0;
}
