// What the document's page shows, as the view draws it and the page's CSV writes it: which page,
// the numbers it states and the counts it plots. The document builds it from itself; the arrays
// are read where the document keeps them, so the value holds only while the document is not
// changed (a paint, an export).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "document/data_test.h"
#include "document/report_file.h"
#include "document/sweep_table.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"

// How near the p-levels of an experiment lie to the uniform law they follow when the
// hypothesis is true: their Kolmogorov-Smirnov distance from it and its p-value.
struct UniformFit {
    double distance = 0.0;
    double pValue = 1.0;
};

struct PageData {
    PageKind kind = PAGE_NONE;
    // The model every sample is drawn from; none before the first parameters: no page at all.
    const GeomDistribution* model = nullptr;
    // n of the page's header line.
    int sampleSize = 0;
    // The last sample drawn, or one not yet drawn (after a report); may be none.
    const Sample* sample = nullptr;
    // The single test the bar-chart page states; none when a report gives none.
    std::optional<SingleTestResult> singleTest;
    // The p-level of the last single test; on the power page the significance level.
    double pLevel = kDefaultLevel;
    // The hypothesis's p0; none before a p-level experiment.
    std::optional<double> p0;
    // Whether p0 was given or p estimated from each sample (p0 then unused).
    Hypothesis hypothesis = Hypothesis::kP0Given;
    // The repetitions of the p-level experiment, which pLevels holds; none before one.
    int repeats = 0;
    const double* pLevels = nullptr;
    // The p-levels below each level of the grid and the uniform law's counts (GRID_POINTS
    // entries each); none before a p-level experiment.
    const int* pLevelCounts = nullptr;
    const int* uniformCounts = nullptr;
    // The fit of pLevels to the uniform law, worked out when first asked for; needs p-levels.
    std::function<UniformFit()> fit;
    // The rejections of the power curve over the grid (GRID_POINTS entries; none before a power
    // experiment) and the repetitions they were counted over.
    const int* power = nullptr;
    int powerRepeats = 0;
    // The warning of the experiment that made the page's numbers; empty for none.
    std::string_view warning;
    // Where the page's experiment began (PageStream).
    StudyStream start;
    // How its p-levels were evaluated; the page and its CSV say so of the exact tails alone.
    ChiSquareTails tails = ChiSquareTails::kClassic;
    // The power sweep shown in place of the page while there is one.
    const SweepTable* sweep = nullptr;
    // The test of the user's data shown in place of the page while there is one.
    const DataTest* dataTest = nullptr;
};
