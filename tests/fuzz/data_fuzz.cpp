// libFuzzer target for the reader of the user's data: arbitrary bytes, in two pieces cut where
// the input's first byte says, are read or refused in one line, never a crash; what is read is
// read back the same from the table written out, and the same whole as in pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "numerics/models/data_text.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = data[0] % (text.size() + 1);
    DataTextReader reader;
    if (reader.Add(text.substr(0, cut))) reader.Add(text.substr(cut));
    const auto pieces = reader.Finish();
    const auto whole = ReadDataText(text);
    if (const auto* refusal = std::get_if<DataRefusal>(&whole)) {
        const std::string line = DataRefusalText(*refusal);
        Check(!refusal->reason.empty() && line.find('\n') == std::string::npos);
        Check(refusal->line >= 0);
        const auto* same = std::get_if<DataRefusal>(&pieces);
        Check(same && same->line == refusal->line && same->reason == refusal->reason);
        return 0;
    }
    const DataTable& table = std::get<DataTable>(whole);
    Check(std::holds_alternative<DataTable>(pieces) && std::get<DataTable>(pieces) == table);
    Check(table.total >= 1 && !table.counts.empty() && table.counts.back() > 0);
    Check(table.counts.size() <= static_cast<std::size_t>(kMaxDataValue) + 1);
    std::int64_t total = 0;
    for (int count : table.counts) {
        Check(count >= 0);
        total += count;
    }
    Check(total == table.total);
    const auto again = ReadDataText(DataTableText(table));
    Check(std::holds_alternative<DataTable>(again) && std::get<DataTable>(again) == table);
    return 0;
}
