// The report: a plain text with CR LF line ends that states the parameters of the experiments
// and the results of the page shown. Here it is a value: the lines a report carries, parsed from
// a file without touching any document, and written back from a value. What reading a report
// does to a study (the p-levels simulated anew, the results it replaces) is the document's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "numerics/distributions/exact_chi_square.h"
#include "numerics/gof/test_settings.h"
#include "numerics/models/geom_method.h"
#include "numerics/random/philox.h"
#include "numerics/studies/grid.h"
#include "platform/archive.h"

// The page that the document shows; the report writes its name.
enum PageKind { PAGE_NONE = 0, PAGE_BAR_CHART = 1, PAGE_PLEVELS = 2, PAGE_POWER = 3 };

// The name of a page in the report: "None", "Bar Chart", "Plevels", "Power".
const char* PageName(PageKind page);

// What the bar-chart page states of its single test: Pearson's statistic and its degrees of
// freedom (groups - 1). Its p-level is the document's m_pLevel.
struct SingleTestResult {
    double statistic = 0.0;
    int degreesOfFreedom = 0;
};

// "p = ", "Method of modelling: ", "Sample size = ".
struct ReportModel {
    double p = 0.0;
    GeomMethod method = GeomMethod::kBernully;
    int sampleSize = 0;
};

// "Hypothesis with p0 = ", "Size of array of plevels = "; and, for p estimated from each
// sample, the line "Estimate of p = ml" (or "grouped"), written only then, among the lines
// before the results that readers which do not know it pass by (p0 is then the model's p).
struct ReportHypothesis {
    double p0 = 0.0;
    int repeats = 0;
    Hypothesis kind = Hypothesis::kP0Given;
};

// The power block ("Size of array of powers = 21"), with the level and the table of the power
// page: the rejections at each point of the grid among `repeats` repetitions. Those are the
// p-levels' count the hypothesis block states, unless the curve was counted over others (a
// report without a model brought new p-levels and left the curve): then the block states its
// own on the line "Repetitions of powers = N", after the level.
struct ReportPower {
    std::optional<double> level;  // none: its line did not match, and the level stays
    std::array<int, GRID_POINTS> rejections{};
    int repeats = 0;
};

// The line of the long-period source: "Random source = philox, seed = S, substream = N", then
// ", p-levels substream = N" and ", next substream = N" where they differ from what a reader
// of the line without them takes (DefaultPLevels, DefaultNext), so that the reports that line
// told all there was to tell of read as they always did.
struct ReportSource {
    PhiloxStream page;          // the seed and the substream the page's experiment began at
    std::uint64_t pLevels = 0;  // the substream the p-levels began at
    std::uint64_t next = 0;     // where the source stands after the study
};

// Where a line without its later fields puts the p-levels: at the page's substream.
std::uint64_t DefaultPLevels(const ReportSource& source);
// And where it leaves the source: after the `repeats` p-levels simulated anew, or at the page's
// substream when the report has no hypothesis (`repeats` 0).
std::uint64_t DefaultNext(const ReportSource& source, int repeats);

// The results of the bar-chart page: the test and its p-level.
struct ReportTest {
    SingleTestResult result;
    double pLevel = 0.0;
};

// The table of the p-level page: below[i], the p-levels strictly below grid point i (1 to 20),
// among `repeats`. Written only: read back, the p-levels are simulated anew.
struct ReportPLevels {
    std::array<int, GRID_POINTS> below{};
    int repeats = 0;
};

// What a report carries; a block it does not carry is none.
struct Report {
    PageKind page = PAGE_NONE;
    std::optional<ReportModel> model;
    std::optional<ReportHypothesis> hypothesis;
    // Written whenever present, its level and table on the power page; read on that page only.
    std::optional<ReportPower> power;
    // The long-period source, its seed and its substreams; none for the classic source.
    std::optional<ReportSource> source;
    std::optional<ReportTest> test;            // the bar-chart page
    std::optional<ReportPLevels> pLevelTable;  // the p-level page
    // How the study's p-levels were evaluated: the line "Chi-square tails = exact" for the
    // exact tails, none for the classic ones (every report before the exact tails).
    ChiSquareTails tails = ChiSquareTails::kClassic;
};

// What the study a report is read into holds already, which a report without the lines leans
// on: a hypothesis without a model block tests samples of the study's model and size, and a
// count line that does not match leaves the count as it was. A report with a model block starts
// its study afresh and leans on nothing but the sample size.
struct ReportBasis {
    bool hasModel = false;
    int sampleSize = 0;  // 0: none yet
    int repeats = 0;     // the number of p-levels; 0: none yet
};

// Why a file cannot be read as a report, for the user: "it is not a Sivrak report." or
// "line N ("text"): reason.".
struct ReportError {
    std::string message;
};

// Reads a report through its lines, once and in their fixed order; a file that is not a
// well-formed report, or whose values no study could have, is an error naming the line.
std::variant<Report, ReportError> ParseReport(CArchive& ar, const ReportBasis& basis);

// Writes the report's lines, each formatted as "%lf", "%d" and "%5.2lf" in the "C" locale.
void WriteReport(CArchive& ar, const Report& report);
