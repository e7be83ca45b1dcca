#include "view/sweep_fields.h"

#include <cmath>
#include <string>

#include "numerics/models/count_models.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"
#include "view/page_csv.h"

namespace sivrak::sweep_fields {

// The fields between commas; a field that begins with a double quote runs to the next one and
// holds no quote itself (as SweepCsv quotes a model's text that holds a comma). A quote left
// open, or followed by anything but a comma, makes no fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos ||
                (close + 1 < line.size() && line[close + 1] != ',')) {
                return {};
            }
            fields.push_back(line.substr(at + 1, close - at - 1));
            if (close + 1 == line.size()) return fields;
            at = close + 2;
            continue;
        }
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma - at));
        if (comma == std::string_view::npos) return fields;
        at = comma + 1;
    }
}

// Whether a model's text names one of the models drawn by inversion: "negbin(...)" and the like.
bool IsTabledText(std::string_view model) {
    for (const char* name : {NegBinModel::kName, PoissonModel::kName, ZiGeomModel::kName,
                             MixGeomModel::kName, PmfModel::kName}) {
        const std::string open = std::string(name) + "(";
        if (model.size() > open.size() && model.starts_with(open) && model.back() == ')') {
            return true;
        }
    }
    return false;
}

// "I/K" or "I-J/K".
bool ReadPart(std::string_view text, SweepSource& source) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos || !Whole(text.substr(slash + 1), source.parts)) {
        return false;
    }
    const std::string_view run = text.substr(0, slash);
    const std::size_t dash = run.find('-');
    if (dash == std::string_view::npos) {
        if (!Whole(run, source.part)) return false;
        source.lastPart = source.part;
        return true;
    }
    return Whole(run.substr(0, dash), source.part) && Whole(run.substr(dash + 1), source.lastPart);
}

std::string OnlyParts() {
    return std::string("only the parts of a sweep run with --source ") +
           RandomSourceName(RandomSourceKind::kPhilox) + " --part I/K add up";
}

bool Probability(double x) {
    return IsProbability(x) && !std::signbit(x);
}

std::string PartName(int first, int last, int parts) {
    return "part " + PartText(SweepSource{0, 0, first, parts, last});
}

int RunRepeats(int repeats, int first, int last, int parts) {
    const RepeatSlice from = SliceOf(repeats, first, parts), to = SliceOf(repeats, last, parts);
    return to.first + to.count - from.first;
}

}  // namespace sivrak::sweep_fields
