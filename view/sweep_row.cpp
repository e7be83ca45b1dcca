/*
 * Splits one line of comma-separated text into fields, parses them into a sweep and a row, and
 * checks that the values can belong to a part of a sweep. ReadPartRow runs the stages in a fixed
 * order: field count, parsing, ranges, slice of the repetitions, counts. Each stage relies on the
 * ones before it, and the first that fails returns its reason. Nothing is kept between calls, and
 * rows are not compared with one another here.
 */
#include "view/sweep_row.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/parameter_dialogs.h"
#include "numerics/models/geom_method.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"
#include "platform/quoted.h"
#include "view/page_csv.h"

namespace {

// ReadPartRow addresses the fields by fixed index, 0 to 17, so this count and those indexes must
// change together.
constexpr int kColumns = 18;

// The whole field as a number of type T.
template <class T>
bool Whole(std::string_view field, T& value) {
    const char* end = field.data() + field.size();
    const auto r = std::from_chars(field.data(), end, value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12x" is
    // refused, as are an empty field and a number too large for T.
    return !field.empty() && r.ec == std::errc() && r.ptr == end;
}

bool Probability(double x) {
    // "-0" parses to a negative zero, which compares equal to 0, so only its sign bit tells it
    // apart.
    return IsProbability(x) && !std::signbit(x);
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        // After the last comma the length is huge and substr cuts it to what remains. An empty
        // line thus gives one empty field, and the views last only as long as the line's text.
        fields.push_back(line.substr(at, comma - at));
        if (comma == std::string_view::npos) return fields;
        at = comma + 1;
    }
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
    // "2-4/8" gives part 2, lastPart 4 and parts 8, while "-1/8" fails on the empty text before
    // its dash. The order and range of the numbers are left to ReadPartRow.
    return Whole(run.substr(0, dash), source.part) && Whole(run.substr(dash + 1), source.lastPart);
}

}  // namespace

std::string OnlyParts() {
    return std::string("only the parts of a sweep run with --source ") +
           RandomSourceName(RandomSourceKind::kPhilox) + " --part I/K add up";
}

std::string PartName(int first, int last, int parts) {
    // The braces fill the fields by position, with the number of parts ahead of the last part,
    // unlike this function's parameters.
    return "part " + PartText(SweepSource{0, 0, first, parts, last});
}

int RunRepeats(int repeats, int first, int last, int parts) {
    const RepeatSlice from = SliceOf(repeats, first, parts), to = SliceOf(repeats, last, parts);
    // Counts from the start of the first slice to the end of the last, which needs the slices to
    // be adjacent: 1000 repetitions in 4 equal parts give 500 for parts 2 to 3.
    return to.first + to.count - from.first;
}

// When a reason is returned, `read` may be partly filled and should not be used.
std::string ReadPartRow(std::string_view line, PartRow& read) {
    const std::vector<std::string_view> f = Fields(line);
    if (static_cast<int>(f.size()) != kColumns) {
        return "a row of a sweep's part needs " + std::to_string(kColumns) +
               " values separated by commas";
    }
    // A known source that cannot run in parts gets its own reason; an unknown name falls through
    // to the general one below.
    if (const std::optional<RandomSourceKind> whole = RandomSourceNamed(std::string(f[13]));
        whole && !SourceRunsInParts(*whole)) {
        return std::string("a row of a sweep on the ") + RandomSourceName(*whole) +
               " source: " + OnlyParts();
    }
    SweepTable& t = read.sweep;
    SweepRow& r = read.row;
    SweepSource source;
    long long counted = 0;
    const std::optional<UntestableRule> rule = UntestableRuleNamed(std::string(f[11]));
    const std::optional<GeomMethod> method = MethodNamed(f[1]);
    if (!Whole(f[0], r.p) || !method || !Whole(f[2], r.sampleSize) || !Whole(f[3], r.p0) ||
        !Whole(f[4], r.alpha) || !Whole(f[5], r.repeats) || !Whole(f[6], counted) ||
        !Whole(f[10], r.untestable) || !rule || !Whole(f[12], t.minExpected) ||
        f[13] != RandomSourceName(RandomSourceKind::kPhilox) || !Whole(f[14], source.seed) ||
        !Whole(f[15], source.substream) || !ReadPart(f[16], source) ||
        !Whole(f[17], t.wholeRepeats)) {
        return "not a row of a sweep's part as sivrak-cli writes it: " +
               QuotedShort(std::string(line));
    }
    t.method = MethodName(*method);
    t.rule = *rule;
    t.source = source;
    // The least expected count is tested by negated comparisons so that a NaN, which from_chars
    // accepts, is refused. The part's bounds must hold before RunRepeats is called.
    if (!IsValidModelP(r.p) || r.sampleSize < 1 || r.sampleSize > kMaxSampleSize ||
        !Probability(r.p0) || !Probability(r.alpha) || !(t.minExpected >= kLeastMinExpected) ||
        !(t.minExpected <= kMostMinExpected) || t.wholeRepeats < 1 ||
        t.wholeRepeats > kMaxRepeats || source.parts < 1 || source.parts > kMaxSweepParts ||
        source.part < 1 || source.part > source.lastPart || source.lastPart > source.parts) {
        return "its values lie outside a sweep's: p from 0.0001 to 1, n from 1 to " +
               std::to_string(kMaxSampleSize) +
               ", p0 and alpha from 0 to 1, min_expected from 0.01 to 1000, "
               "sweep_repetitions from 1 to " +
               std::to_string(kMaxRepeats) +
               ", the part I/K or I-J/K with 1 <= I <= J <= K <= " + std::to_string(kMaxSweepParts);
    }
    const std::string name = PartName(source.part, source.lastPart, source.parts);
    if (source.parts > t.wholeRepeats) {
        return name + ": a sweep of " + std::to_string(t.wholeRepeats) +
               " repetitions has at most as many parts";
    }
    const int slice = RunRepeats(t.wholeRepeats, source.part, source.lastPart, source.parts);
    if (r.repeats != slice) {
        return name + " has " + std::to_string(r.repeats) +
               " repetitions where its slice of the sweep's " + std::to_string(t.wholeRepeats) +
               " has " + std::to_string(slice);
    }
    // The rejections as the pages count them: the untestable samples among them.
    const int untestableOut = t.rule == UntestableRule::kReject ? 0 : r.untestable;
    // With 100 repetitions, 10 untestable and a rule other than kReject, at most 90 rejections may
    // be counted; 60 of them are stored as 70. Under kReject the 10 are already in the count, so
    // it must be at least 10 and 60 stays 60.
    if (r.untestable < 0 || r.untestable > r.repeats || counted < 0 ||
        counted > r.repeats - untestableOut ||
        (t.rule == UntestableRule::kReject && counted < r.untestable)) {
        return "its counts cannot be a sweep's: at least one repetition, and no more "
               "rejections and untestable samples than repetitions";
    }
    // The sum cannot exceed r.repeats after the check above, so the cast to int loses nothing.
    r.rejections = static_cast<int>(counted) + untestableOut;
    return {};
}
