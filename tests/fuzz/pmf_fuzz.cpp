// libFuzzer target for the reader of a pmf's text: arbitrary bytes are read or refused in one
// line naming the line, never a crash; what is read is a law the models take, whose table
// draws classes of the text only, with probabilities adding up to 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "numerics/models/count_models.h"
#include "numerics/models/pmf_text.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = ReadPmfText(text);
    if (const auto* refusal = std::get_if<PmfRefusal>(&read)) {
        const std::string line = PmfRefusalText(*refusal);
        Check(!refusal->reason.empty() && line.find('\n') == std::string::npos);
        Check(refusal->line >= 0);
        return 0;
    }
    const auto& probabilities = std::get<std::vector<double>>(read);
    Check(!probabilities.empty());
    double sum = 0.0;
    for (double p : probabilities) {
        Check(std::isfinite(p) && p >= 0.0);
        sum += p;
    }
    Check(std::fabs(sum - 1.0) <= 1e-9 * 1.01);
    const PmfModel model("fuzz", probabilities);
    Check(model.Table().Classes() <= static_cast<int>(probabilities.size()));
    double drawn = 0.0;
    for (int k = 0; k < model.Table().Classes(); ++k) drawn += model.Table().DrawnProbability(k);
    Check(std::fabs(drawn - 1.0) < 1e-12);
    return 0;
}
