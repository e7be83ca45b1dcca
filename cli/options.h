// sivrak-cli's options: what each one asks for, written once as a row (its name, its value, its
// lines in --help and how it is taken), and the checks that take several of them together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/page_export_step.h"
#include "numerics/gof/test_settings.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"
#include "numerics/studies/sample_size.h"

struct Options {
    RandomSourceKind source = RandomSourceKind::kClassic;
    bool seeded = false;
    std::int64_t seed = 0;
    std::optional<std::string> seedTooLarge;  // an integer beyond 64 bits, as written
    bool split = false;                       // --part given
    int part = 1;
    int parts = 1;
    int lastPart = 1;  // parts part to lastPart: a run of them, which combine adds up
    int threads = 0;   // 0: one worker per processor the process may use
    bool errorBands = false;
    PageSize size;
    // What the sweeps and the n step make of untestable samples; none: each step's own rule
    // (the sweeps count them as rejections, as the pages do; the n step as acceptances).
    std::optional<UntestableRule> untestable;
    TestSettings settings;  // how the sweeps and the n step test a sample
    // The statistics the sweeps decide on each sample (--statistic); none: Pearson's alone.
    // The n step takes one, as its settings' statistic.
    std::vector<Statistic> statistics;
    ReachRule reach = ReachRule::kEstimate;
    bool asymptoticCurves = false;  // sweep pages draw the asymptotic power beside each curve
    // The true model of sweep and n-for-power, as written (read when the step runs: a pmf's
    // file then, the geometric law by the parameters' method); none: the parameters' model.
    std::optional<std::string> model;
    // The samples test simulates under p0 for its Monte Carlo p-values; 0: none.
    int monteCarlo = 0;
    // Its samples counted into the data's own groups, as R's chisq.test counts them.
    bool fixedGroups = false;
    // The null samples of the sweeps' size-corrected power at each n and p0 (--size-correct);
    // 0: none.
    int sizeCorrect = 0;
};

enum class OptionsEnd { kSteps, kHelp, kVersion };

// Reads the options from words[0] on, up to the first step (or "--"), whose index goes to
// `next`; refuses (Refusal) an unknown or malformed option, and options that do not go together.
OptionsEnd ReadOptions(const std::vector<std::string>& words, Options& options, std::size_t& next);

// The options' part of --help.
std::string OptionsUsage();
