#include "cli/options.h"

#include <algorithm>

#include "cli/model_words.h"
#include "cli/refusal.h"
#include "cli/words.h"
#include "document/parameter_dialogs.h"
#include "document/sweep_dialog.h"
#include "numerics/engine/processors.h"
#include "numerics/studies/size_correction.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"

namespace {

// The sources' names for a message: "classic or philox".
std::string SourceNames() {
    std::string names;
    for (std::size_t i = 0; i < kRandomSources.size(); ++i) {
        if (i > 0) names += i + 1 == kRandomSources.size() ? " or " : ", ";
        names += kRandomSources[i].name;
    }
    return names;
}

// More workers than this would only share the same cores.
constexpr int kMaxThreads = 1024;

constexpr int kMaxParts = kMaxSweepParts;

struct OptionForm {
    const char* name;
    const char* value;  // its value's name in --help; null for a flag
    std::string help;   // its lines in --help; "%d" stands for the processors it may use
    void (*take)(Options& options, const std::string& value);
};

void TakeSource(Options& o, const std::string& value) {
    const std::optional<RandomSourceKind> source = RandomSourceNamed(value);
    if (!source) Refuse("--source needs " + SourceNames() + ", not " + QuotedShort(value));
    o.source = *source;
}

void TakeSeed(Options& o, const std::string& value) {
    if (!IsWrittenAs(value, Word::kInteger))
        Refuse("--seed needs an integer, not " + QuotedShort(value));
    o.seeded = true;
    try {
        o.seed = ReadOptionInteger("--seed", value, INT64_MIN, INT64_MAX);
    } catch (const Refusal&) {
        o.seedTooLarge = value;  // told against the source's range once all options are read
    }
}

// "I/K" with 1 <= I <= K <= kMaxParts, or "I-J/K" with I <= J <= K, the run of parts that
// combine adds up.
void TakePart(Options& o, const std::string& value) {
    const std::string form =
        "--part needs I/K, two integers with 1 <= I <= K <= " + std::to_string(kMaxParts) +
        ", such as 2/8 (or I-J/K, with I <= J, for combine)";
    const std::size_t slash = value.find('/');
    if (slash == std::string::npos) Refuse(form);
    const std::string run = value.substr(0, slash), k = value.substr(slash + 1);
    const std::size_t dash = run.find('-', 1);
    const std::string i = run.substr(0, dash);
    const std::string j = dash == std::string::npos ? i : run.substr(dash + 1);
    if (!IsWrittenAs(i, Word::kInteger) || !IsWrittenAs(j, Word::kInteger) ||
        !IsWrittenAs(k, Word::kInteger)) {
        Refuse(form);
    }
    try {
        o.parts = static_cast<int>(ReadOptionInteger("--part", k, 1, kMaxParts));
        o.lastPart = static_cast<int>(ReadOptionInteger("--part", j, 1, o.parts));
        o.part = static_cast<int>(ReadOptionInteger("--part", i, 1, o.lastPart));
    } catch (const Refusal&) {
        Refuse(form);
    }
    o.split = true;
}

void TakeThreads(Options& o, const std::string& value) {
    o.threads = static_cast<int>(ReadOptionInteger("--threads", value, 1, kMaxThreads));
}

void TakeSize(Options& o, const std::string& value) {
    if (!ParsePageSize(value, o.size)) {
        Refuse("--size needs WIDTHxHEIGHT, two integers from 1 to " + std::to_string(kMaxPageSide));
    }
}

void TakeErrorBands(Options& o, const std::string&) {
    o.errorBands = true;
}

void TakeUntestable(Options& o, const std::string& value) {
    o.untestable = UntestableRuleNamed(value);
    if (!o.untestable)
        Refuse("--untestable needs reject, accept or exclude, not " + QuotedShort(value));
}

void TakeMinExpected(Options& o, const std::string& value) {
    o.settings.minExpected =
        ReadNumber({"--min-expected", Word::kNumber, kLeastMinExpected, kMostMinExpected}, value);
}

void TakeExactTails(Options& o, const std::string&) {
    o.settings.tails = ChiSquareTails::kExact;
}

void TakeAsymptoticCurves(Options& o, const std::string&) {
    o.asymptoticCurves = true;
}

void TakeMonteCarlo(Options& o, const std::string& value) {
    o.monteCarlo = static_cast<int>(ReadOptionInteger("--monte-carlo", value, 1, kMaxRepeats));
}

void TakeFixedGroups(Options& o, const std::string&) {
    o.fixedGroups = true;
}

// A list of statistics, each named once: the n step's one becomes the settings' statistic.
void TakeStatistic(Options& o, const std::string& value) {
    o.statistics.clear();
    for (const std::string& word : SplitAt(value, ',')) {
        const std::optional<Statistic> statistic = StatisticNamed(word);
        if (!statistic) {
            Refuse(
                "--statistic needs pearson, log-likelihood, freeman-tukey, mod-log-likelihood, "
                "neyman, cressie-read or a number (the lambda of the power-divergence "
                "family), separated by commas, not " +
                QuotedShort(word));
        }
        if (std::find(o.statistics.begin(), o.statistics.end(), *statistic) != o.statistics.end()) {
            Refuse("--statistic names " + StatisticWord(*statistic) + " twice");
        }
        o.statistics.push_back(*statistic);
    }
    o.settings.statistic = o.statistics.front();
}

void TakeReach(Options& o, const std::string& value) {
    const std::optional<ReachRule> reach = ReachRuleNamed(value);
    if (!reach) Refuse("--reach needs estimate or lower, not " + QuotedShort(value));
    o.reach = *reach;
}

void TakeModel(Options& o, const std::string& value) {
    ReadModelWord("--model", value, GeomMethod::kExponential, false);
    o.model = value;
}

void TakeSizeCorrect(Options& o, const std::string& value) {
    o.sizeCorrect =
        static_cast<int>(ReadOptionInteger("--size-correct", value, 1, kMostNullSamples));
}

const std::vector<OptionForm>& OptionForms() {
    const std::string classic = RandomSourceName(RandomSourceKind::kClassic);
    const std::string philox = RandomSourceName(RandomSourceKind::kPhilox);
    static const std::vector<OptionForm> forms = {
        {"--source", "NAME",
         "the random source: " + classic +
             " (the default; a period of 2^30 uniforms,\n"
             "32-bit seeds, seeds 2k and 2k + 1 give the same stream) or " +
             philox +
             "\n"
             "(Philox4x32-10: every 64-bit seed its own stream, a substream for\n"
             "every sample, no period a study can reach); reports and tables of\n" +
             philox + " name it",
         TakeSource},
        {"--seed", "N",
         "seed the random source with N instead of the clock: -2147483648 to\n"
         "2147483647 for " +
             classic + ", any 64-bit integer for " + philox,
         TakeSeed},
        {"--part", "I/K",
         "sweep steps draw only the I-th of K equal slices of the repetitions\n"
         "of every combination (" +
             philox +
             " only), exactly as the whole sweep draws\n"
             "them; combine adds the K parts' tables up to the whole sweep's, or\n"
             "with I-J/K parts I to J into one table that adds up with the others",
         TakePart},
        {"--threads", "N",
         "run the experiments on N threads (default: one for each processor\n"
         "this process may run on, %d here); the results do not depend on it",
         TakeThreads},
        {"--untestable", "RULE",
         "what sweeps and n-for-power make of samples whose classes merge into\n"
         "one group (fewer than three where p is estimated: no degree of\n"
         "freedom), which the test cannot accept: reject (count them as\n"
         "rejections at every level, as the pages do; the sweeps' default),\n"
         "accept (as acceptances; n-for-power's default) or exclude (leave them\n"
         "out: the power among the testable samples, its interval on their\n"
         "count); every table counts them in its column untestable",
         TakeUntestable},
        {"--min-expected", "X",
         "sweeps and n-for-power merge classes until each group expects at\n"
         "least X (0.01 to 1000; default 5, as the pages and reports always do)",
         TakeMinExpected},
        {"--exact-tails", nullptr,
         "every step takes each p-level from the exact chi-square tail, the\n"
         "regularised incomplete gamma function (Boost.Math), rather than the\n"
         "classic series up to 40 degrees of freedom and Wilson-Hilferty above,\n"
         "which every result uses by default: generate's test, plevels (and\n"
         "export-plevels), power, the sweeps, n-for-power and test; the tables\n"
         "say so in their column tails, the pages in a line, a report saved in\n"
         "its line \"Chi-square tails = exact\". open takes the tails of its\n"
         "report (the classic ones without that line) for it and the steps after\n"
         "it",
         TakeExactTails},
        {"--statistic", "LIST",
         "the statistics sweeps decide on the same samples, a row each (default\n"
         "pearson): pearson, log-likelihood (G^2), freeman-tukey,\n"
         "mod-log-likelihood, neyman, cressie-read (lambda 2/3) or any lambda of\n"
         "Cressie and Read's power-divergence family as a number, separated by\n"
         "commas; n-for-power takes one. A sample with an empty group is\n"
         "rejected at every level by those of lambda <= -1 (infinite statistic)",
         TakeStatistic},
        {"--reach", "RULE",
         "when n-for-power takes a power to reach the target: estimate (the\n"
         "default: the estimated power at or above it) or lower (the lower limit\n"
         "of its 95% Wilson interval at or above it)",
         TakeReach},
        {"--model", "MODEL",
         "the true model that sweep and n-for-power draw their samples from\n"
         "(default: the parameters' geometric model): geometric(p) by the\n"
         "parameters' method, negbin(r,p) (r > 0, 0 < p <= 1), poisson(lambda)\n"
         "(0 < lambda <= 1e6), zigeom(pi,p) (zeros with probability pi, else\n"
         "geometric p), mixgeom(w,p1,p2) (p1 with weight w) or pmf(FILE) (a\n"
         "line \"k probability\" for k = 0, 1, ..., read when the step runs);\n"
         "p from 0.0001 to 1 in the geometric kinds; all but the geometric are\n"
         "drawn by inversion, two words of the source a variate",
         TakeModel},
        {"--size-correct", "B",
         "sweeps and n-for-power add the size-corrected power, and the n step\n"
         "searches on it (philox only): at each n and p0, B null samples of\n"
         "the geometric p0 by the parameters' method, on substreams of their\n"
         "own, give each statistic's critical value c at each level, the\n"
         "smallest null value with at most alpha B above it; a test rejects\n"
         "when its statistic is above c. The table's columns corrected_power,\n"
         "corrected_lower, corrected_upper (its 95% interval), attained_size\n"
         "(of c, under the null samples) and critical_value; untestable null\n"
         "samples count as --untestable says. Where p is estimated (ml,\n"
         "grouped) each sample is bootstrapped instead: B samples\n"
         "of its size from the geometric law of its own estimate, each\n"
         "estimated and grouped anew, p = (1 + #{T_b >= t}) / (B + 1), and the\n"
         "test rejects when p <= alpha; there is no single critical value, so\n"
         "attained_size and critical_value are empty. That costs R x B x n\n"
         "variates (at each n of n-for-power), told on standard error before\n"
         "it starts; Ctrl+C stops it",
         TakeSizeCorrect},
        {"--size", "WxH", "the window's client area for export, in pixels (default 800x600)",
         TakeSize},
        {"--error-bands", nullptr,
         "exported curve pages show their Monte Carlo error: the 95% interval of\n"
         "each power, the 95% band of the p-levels' distribution function and\n"
         "their Kolmogorov-Smirnov distance from the uniform law",
         TakeErrorBands},
        {"--asymptotic-curves", nullptr,
         "exported pages of sweeps, combine and n-for-power draw beside each\n"
         "simulated curve its asymptotic power (the table's asymptotic_power,\n"
         "the noncentral chi-square's, which is for p0 given: none where p is\n"
         "estimated) as a thin line of its colour",
         TakeAsymptoticCurves},
        {"--monte-carlo", "B",
         "test adds each statistic's Monte Carlo p-value (1 + #{T_b >= t}) /\n"
         "(B + 1) and its standard error from B samples of the data's size\n"
         "drawn under p0 (1 to 10000000), each grouped by the data's rule; for\n"
         "P0 ml or grouped a parametric bootstrap: samples drawn under the\n"
         "estimate, each estimated and grouped anew; on philox each sample its\n"
         "own substream",
         TakeMonteCarlo},
        {"--fixed-groups", nullptr,
         "--monte-carlo's samples under p0 are counted into the data's own\n"
         "groups, as R's chisq.test(simulate.p.value = TRUE) counts them\n"
         "(p0 given only)",
         TakeFixedGroups},
    };
    return forms;
}

// The checks of options that go together: the seed against the source's range, the size
// correction against the source, --fixed-groups against --monte-carlo.
void CheckTogether(const Options& o) {
    if (o.fixedGroups && o.monteCarlo == 0) {
        Refuse("--fixed-groups needs --monte-carlo B: it says how its samples are grouped");
    }
    if (o.sizeCorrect > 0 && !SourceRunsInParts(o.source)) {
        Refuse(SizeCorrectionNeedsPhilox(o.source));
    }
    if (o.seeded && (o.seedTooLarge || !SourceTakesSeed(o.source, o.seed))) {
        const std::string seed =
            o.seedTooLarge ? EscapedShort(*o.seedTooLarge) : std::to_string(o.seed);
        std::string wider;  // a source that takes any 64-bit seed, when this one does not
        for (const RandomSourceType& other : kRandomSources) {
            if (wider.empty() && other.kind != o.source && other.minSeed == INT64_MIN &&
                other.maxSeed == INT64_MAX) {
                wider = std::string(" (--source ") + other.name + " takes any 64-bit seed)";
            }
        }
        Refuse("--seed " + seed + ": the " + RandomSourceName(o.source) +
               " source takes seeds from " + SeedRange(o.source) + wider);
    }
}

}  // namespace

OptionsEnd ReadOptions(const std::vector<std::string>& words, Options& options, std::size_t& next) {
    std::size_t i = 0;
    // Options come before the steps, a value as the next word or after "=": --seed 1, --seed=1.
    while (i < words.size() && words[i].size() > 1 && words[i][0] == '-') {
        std::string name = words[i];
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        ++i;
        if (name == "--" && !value) break;
        const auto form = std::find_if(OptionForms().begin(), OptionForms().end(),
                                       [&](const OptionForm& f) { return name == f.name; });
        const bool information = name == "-h" || name == "--help" || name == "--version";
        if (form == OptionForms().end() && !information) {
            Refuse("unknown option " + QuotedShort(name) + "; see sivrak-cli --help");
        }
        if ((information || !form->value) && value) {
            Refuse(name + " takes no value; see sivrak-cli --help");
        }
        if (information) return name == "--version" ? OptionsEnd::kVersion : OptionsEnd::kHelp;
        if (form->value && !value) {
            if (i == words.size()) {
                Refuse(name + " needs its value " + form->value + "; see sivrak-cli --help");
            }
            value = words[i++];
        }
        form->take(options, value.value_or(""));
    }
    CheckTogether(options);
    next = i;
    return OptionsEnd::kSteps;
}

std::string OptionsUsage() {
    std::string usage = "Options (also written --seed=N, --threads=N, and so on):\n";
    const std::string indent(15, ' ');
    for (const OptionForm& f : OptionForms()) {
        std::string head = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        std::string help = f.help;
        if (const std::size_t cores = help.find("%d"); cores != std::string::npos) {
            help.replace(cores, 2, std::to_string(sivrak::UsableProcessors()));
        }
        usage += head;
        usage += head.size() < indent.size() ? std::string(indent.size() - head.size(), ' ')
                                             : "\n" + indent;
        const std::vector<std::string> lines = SplitAt(help, '\n');
        for (std::size_t l = 0; l < lines.size(); ++l) {
            usage += (l > 0 ? indent : "") + lines[l] + "\n";
        }
    }
    usage +=
        "  -h, --help   show this text\n"
        "  --version    show the version\n"
        "  --           end of the options: the steps follow\n";
    return usage;
}
