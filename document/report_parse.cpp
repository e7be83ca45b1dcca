// Reading a report: the lines once, in their fixed order, into a Report. Lines out of place are
// simply not recognised, as saved reports rely on; a file that is not a well-formed report, or
// whose values no study could have, is refused whole, naming its line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "document/parameter_dialogs.h"
#include "document/report_file.h"
#include "document/report_lines.h"
#include "numerics/distributions/distributions.h"
#include "numerics/distributions/exact_chi_square.h"
#include "numerics/random/random_source.h"
#include "platform/text_scan.h"

namespace {

// "%lf" writes six decimals: a value read back lies within half their last unit of the one
// written. The slack covers the roundings of the p-level's own evaluation, far below that.
constexpr double kSixDecimals = 5e-7;
constexpr double kReadingSlack = 1e-8;

PageKind ReadPage(ReportLines& in) {
    // The page line is what tells a report from any other file, which is refused before it can
    // take the report's place (and be overwritten by the next save).
    in.Next();
    if (!in.StartsWith("Page: ")) {
        in.Refuse("it is not a Sivrak report.");
        return PAGE_NONE;
    }
    in.CheckText();
    if (in.Is("Page: Bar Chart")) return PAGE_BAR_CHART;
    if (in.Is("Page: Plevels")) return PAGE_PLEVELS;
    if (in.Is("Page: Power")) return PAGE_POWER;
    return PAGE_NONE;
}

// The model block, when the current line begins it: p, the method, the sample size (a size
// line that does not match leaves `standingSize`). Leaves the line after it current.
std::optional<ReportModel> ReadModel(ReportLines& in, int standingSize) {
    if (!in.StartsWith("p = ")) return std::nullopt;
    ReportModel model;
    if (!in.Scan("p = ", model.p)) {
        in.Fail("the model parameter p is not a number");
        return std::nullopt;
    }
    if (!IsValidModelP(model.p)) {
        in.Fail("the model parameter p must lie " + Bounds(kMinModelP, kMaxModelP));
        return std::nullopt;
    }
    in.Next();
    // Any other method line gives the trial generator, as it always has.
    const std::string exponential =
        std::string("Method of modelling: ") + MethodName(GeomMethod::kExponential);
    model.method = in.Is(exponential.c_str()) ? GeomMethod::kExponential : GeomMethod::kBernully;
    in.Next();
    model.sampleSize = in.ReadCount("Sample size = ", standingSize, kMaxSampleSize, "sample size");
    in.Next();
    return model;
}

// The hypothesis block, when the current line begins it: p0 and the number of p-levels.
std::optional<ReportHypothesis> ReadHypothesis(ReportLines& in, bool hasModel,
                                               int standingRepeats) {
    if (!in.StartsWith("Hypothesis with ")) return std::nullopt;
    ReportHypothesis hypothesis;
    if (!in.Scan("Hypothesis with p0 = ", hypothesis.p0) || !IsProbability(hypothesis.p0)) {
        in.Fail("the hypothesised parameter p0 must be a number " +
                Bounds(kMinProbability, kMaxProbability));
        return std::nullopt;
    }
    if (!hasModel) {
        in.Fail("a hypothesis needs a model, and the report gives none");
        return std::nullopt;
    }
    in.Next();
    hypothesis.repeats = in.ReadCount("Size of array of plevels = ", standingRepeats, kMaxRepeats,
                                      "number of p-levels");
    in.Next();
    return hypothesis;
}

// The substream fields of the source line after its seed: ", substream = N", then the
// optional fields in their order, then nothing. False when the text is not that.
bool ReadSubstreams(std::string_view text, ReportSource& source, bool& hasPLevels, bool& hasNext) {
    const auto field = [&](const std::string& name, std::uint64_t& value) {
        const std::string prefix = ", " + name + " = ";
        if (!text.starts_with(prefix)) return false;
        text.remove_prefix(prefix.size());
        const std::size_t end = std::min(text.find(','), text.size());
        if (!ParseDigitsUint64(std::string(text.substr(0, end)), value)) return false;
        text.remove_prefix(end);
        return true;
    };
    std::uint64_t page = 0;
    if (!field("substream", page)) return false;
    source.page = PhiloxStream(source.page.Seed(), page);
    hasPLevels = field(kReportPLevelsField, source.pLevels);
    hasNext = field(kReportNextField, source.next);
    return text.empty();
}

// The line of the exact tails: "exact", or "classic" as a report without the line reads.
bool ReadTailsLine(ReportLines& in, ChiSquareTails& tails) {
    const std::optional<ChiSquareTails> read =
        ChiSquareTailsNamed(std::string_view(in.Line()).substr(std::strlen(kReportTailsLine)));
    if (read) {
        tails = *read;
        return true;
    }
    return in.Fail(std::string("the chi-square tails must read \"") + kReportTailsLine +
                   ChiSquareTailsName(ChiSquareTails::kExact) + "\" (or " +
                   ChiSquareTailsName(ChiSquareTails::kClassic) + ")");
}

// The lines of the long-period source and of the exact tails, wherever they stand after the
// parameter blocks and before the empty line that precedes the results; no source for a report
// of the classic source, the classic tails without their line. `repeats` is the number of
// p-levels the report simulates anew, 0 without a hypothesis block. The fields the source line
// leaves out are those a reader of the line without them takes. Leaves that empty line current.
std::optional<ReportSource> ReadSourceLine(ReportLines& in, int repeats, ChiSquareTails& tails) {
    std::optional<ReportSource> source;
    while (!in.Line().empty() && !in.Is("Results:")) {
        if (in.StartsWith(kReportTailsLine) && !ReadTailsLine(in, tails)) return std::nullopt;
        if (in.StartsWith(kReportSourceLine)) {
            const std::string& line = in.Line();
            const std::string seedAt = std::string(kReportSourceLine) +
                                       RandomSourceName(RandomSourceKind::kPhilox) + ", seed = ";
            const std::size_t substreamAt = line.find(", substream = ");
            std::int64_t seed = 0;
            bool tooLarge = false;
            bool hasPLevels = false, hasNext = false;
            ReportSource read;
            const bool seedRead =
                line.starts_with(seedAt) && substreamAt != std::string::npos &&
                ParseWholeInt64(line.substr(seedAt.size(), substreamAt - seedAt.size()).c_str(),
                                seed, tooLarge);
            if (seedRead) read.page = PhiloxStream(seed);
            if (!seedRead || !ReadSubstreams(std::string_view(line).substr(substreamAt), read,
                                             hasPLevels, hasNext)) {
                in.Fail(std::string("the random source must read \"") + seedAt +
                        "S, substream = N\" with S and N whole numbers, perhaps "
                        "followed by \", " +
                        kReportPLevelsField + " = N\" and \", " + kReportNextField + " = N\"");
                return std::nullopt;
            }
            if (hasPLevels && repeats == 0) {
                in.Fail(std::string("the ") + kReportPLevelsField +
                        " needs a hypothesis, and the report gives none");
                return std::nullopt;
            }
            if (!hasPLevels) read.pLevels = DefaultPLevels(read);
            if (!hasNext) read.next = DefaultNext(read, repeats);
            source = read;
        }
        if (!in.Next()) break;
    }
    return source;
}

// A value as "%lf" writes it and reads it back: to six decimals.
double AsWritten(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%lf", value);
    return std::strtod(text, nullptr);
}

// Whether the p-level agrees with the statistic and its degrees of freedom, each as "%lf"
// writes it: the p-level of some statistic within the rounding of the one written, itself
// rounded. The p-level falls as the statistic grows, so those of the rounding's two ends bound
// it. Taken as written, a report saved again is checked alike.
bool PLevelAgrees(const SingleTestResult& test, double pLevel, ChiSquareTails tails) {
    const double statistic = AsWritten(test.statistic);
    const int df = test.degreesOfFreedom;
    const double lowest = ChiSquarePLevelBy(tails, statistic + kSixDecimals, df);
    const double highest = ChiSquarePLevelBy(tails, std::max(0.0, statistic - kSixDecimals), df);
    const double at = ChiSquarePLevelBy(tails, statistic, df);
    const double margin = kSixDecimals + kReadingSlack;
    const double written = AsWritten(pLevel);
    return written >= std::min(lowest, at) - margin && written <= std::max(highest, at) + margin;
}

// The three result lines of the bar-chart page, when its results begin with the first of
// them: a report without them gives no test. Once the first is there, all three must be, in
// this order and with values a test of a sample of n (0: not known) can have, its p-level that of
// its statistic by `tails`.
std::optional<ReportTest> ReadSingleTest(ReportLines& in, int n, ChiSquareTails tails) {
    if (!in.ToFirstResult() || !in.StartsWith("Chi Square = ")) return std::nullopt;
    ReportTest test;
    SingleTestResult& result = test.result;
    if (!in.Scan("Chi Square = ", result.statistic) || !std::isfinite(result.statistic) ||
        result.statistic < 0.0) {
        in.Fail("the chi-square statistic must be a number of at least 0");
        return std::nullopt;
    }
    if (!in.Next() || !in.Scan("Degree of freedom = ", result.degreesOfFreedom) ||
        result.degreesOfFreedom < 0) {
        in.Fail("\"Degree of freedom = \" must follow with a whole number of at least 0");
        return std::nullopt;
    }
    // Every group but a single one expects at least 5 of the n values, so a sample of n has
    // far fewer than n groups: n - 1 degrees of freedom is beyond any test, and a bound no
    // rounding can touch.
    if (n > 0 && result.degreesOfFreedom > n - 1) {
        in.Fail("a test of a sample of " + std::to_string(n) + " has " + Bounds(0, n - 1) +
                " degrees of freedom");
        return std::nullopt;
    }
    if (!in.Next() || !in.Scan("plevel = ", test.pLevel) || !IsProbability(test.pLevel)) {
        in.Fail("\"plevel = \" must follow with a number " +
                Bounds(kMinProbability, kMaxProbability));
        return std::nullopt;
    }
    if (!PLevelAgrees(result, test.pLevel, tails)) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the p-level of a chi-square of %lf with %d degrees of freedom is %lf",
                      result.statistic, result.degreesOfFreedom,
                      ChiSquarePLevelBy(tails, result.statistic, result.degreesOfFreedom));
        in.Fail(text);
        return std::nullopt;
    }
    return test;
}

// The rejections among `repeats` that the table's fraction stands for: the count whose
// fraction "%5.2lf" writes as it wrote this one. The nearest count first, so that a save writes
// the table as it was read; none when no count of the repetitions gives the fraction.
std::optional<int> RejectionsOf(double fraction, int repeats) {
    const double scaled = fraction * repeats;
    if (!(scaled >= -1.0 && scaled <= repeats + 1.0)) return std::nullopt;
    const int nearest = static_cast<int>(std::lround(scaled));
    const std::string written = TwoDecimals(fraction);
    for (int count : {nearest, nearest - 1, nearest + 1}) {
        if (count >= 0 && count <= repeats &&
            TwoDecimals(static_cast<double>(count) / repeats) == written) {
            return count;
        }
    }
    return std::nullopt;
}

// The power page's table: a heading of the words p and power, then one row "p power" for each
// point of the grid, in order, each power a fraction of the repetitions. Rows past the grid are
// ignored.
void ReadPowerTable(ReportLines& in, ReportPower& power) {
    if (!in.ToFirstResult()) {
        in.Fail("the power table is missing");
        return;
    }
    char first[8], second[8], more;
    if (std::sscanf(in.Line().c_str(), "%7s %7s %c", first, second, &more) != 2 ||
        std::string(first) != "p" || std::string(second) != "power") {
        in.Fail("the power table must begin with the heading \"p power\"");
        return;
    }
    for (int k = 0; k < GRID_POINTS; ++k) {
        if (!in.Next()) {
            in.Fail("the power table ends after " + std::to_string(k) + " of its " +
                    std::to_string(GRID_POINTS) + " rows");
            return;
        }
        double p0 = 0.0, fraction = 0.0;
        if (std::sscanf(in.Line().c_str(), "%lf %lf", &p0, &fraction) != 2) {
            in.Fail("a row of the power table needs two numbers, p and the power");
            return;
        }
        // Each power belongs to its point of the grid: a row out of order would draw it at
        // another p0.
        if (!std::isfinite(p0) || TwoDecimals(p0) != TwoDecimals(kGrid[k])) {
            in.Fail("row " + std::to_string(k + 1) +
                    " of the power table must be that of p =" + TwoDecimals(kGrid[k]));
            return;
        }
        if (!IsProbability(fraction)) {
            in.Fail("the power must lie " + Bounds(kMinProbability, kMaxProbability));
            return;
        }
        const std::optional<int> rejections = RejectionsOf(fraction, power.repeats);
        if (!rejections) {
            char shown[400];
            std::snprintf(shown, sizeof shown, "%.2f", fraction);
            in.Fail(std::string("the power ") + shown + " is no share of the " +
                    std::to_string(power.repeats) + " repetitions to two decimals");
            return;
        }
        power.rejections[k] = *rejections;
    }
}

// The report, or none once `in` has refused it.
std::optional<Report> Parse(ReportLines& in, const ReportBasis& basis) {
    Report report;
    report.page = ReadPage(in);

    in.Next();
    report.model = ReadModel(in, basis.sampleSize);
    if (in.Refusal()) return std::nullopt;
    // A model block starts the study afresh: nothing of the results before it stays.
    const bool hasModel = report.model || basis.hasModel;
    const int standingRepeats = report.model ? 0 : basis.repeats;
    const int sampleSize = report.model ? report.model->sampleSize : basis.sampleSize;

    report.hypothesis = ReadHypothesis(in, hasModel, standingRepeats);
    if (in.Refusal()) return std::nullopt;
    const int repeats = report.hypothesis ? report.hypothesis->repeats : standingRepeats;

    // The power block: only the level and the table are read, and only for the power page.
    if (in.StartsWith("Size of array of powers ") && report.page == PAGE_POWER) {
        if (repeats < 1) {
            in.Fail("the power results need a number of p-levels, and the report gives none");
            return std::nullopt;
        }
        ReportPower power;
        power.repeats = repeats;
        in.Next();
        double level = 0.0;
        if (in.Scan("probability level = ", level)) {
            if (!IsProbability(level)) {
                in.Fail("the probability level must be a number " +
                        Bounds(kMinProbability, kMaxProbability));
                return std::nullopt;
            }
            power.level = level;
            in.Next();
        }
        if (in.StartsWith(kReportPowerRepeatsLine)) {
            power.repeats = in.ReadCount(kReportPowerRepeatsLine, 0, kMaxRepeats,
                                         "number of repetitions of the powers");
            if (in.Refusal()) return std::nullopt;
        }
        report.power = power;
    }

    if (in.StartsWith(kReportEstimateLine)) {
        const std::optional<Hypothesis> kind =
            HypothesisNamed(in.Line().substr(std::string_view(kReportEstimateLine).size()));
        if (!report.hypothesis || !kind || *kind == Hypothesis::kP0Given) {
            in.Fail(report.hypothesis ? "the estimate of p must be ml or grouped"
                                      : "an estimate of p needs a hypothesis, and the report "
                                        "gives none");
            return std::nullopt;
        }
        report.hypothesis->kind = *kind;
        in.Next();
    }
    report.source =
        ReadSourceLine(in, report.hypothesis ? report.hypothesis->repeats : 0, report.tails);
    if (in.Refusal()) return std::nullopt;

    // The results that a page cannot be shown without: the single test of the bar-chart page
    // and the power table. The p-level table is not read: those p-levels are simulated anew.
    if (report.page == PAGE_BAR_CHART) report.test = ReadSingleTest(in, sampleSize, report.tails);
    if (report.power) ReadPowerTable(in, *report.power);
    if (in.Refusal()) return std::nullopt;
    return report;
}

}  // namespace

std::variant<Report, ReportError> ParseReport(CArchive& ar, const ReportBasis& basis) {
    const CNumericLocaleScope cLocale;  // "0.5" read whatever the user's locale
    ReportLines in(ar);
    std::optional<Report> report = Parse(in, basis);
    if (!report) return ReportError{*in.Refusal()};
    return std::move(*report);
}
