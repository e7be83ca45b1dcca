#include "cli/steps.h"

#include <algorithm>

#include "cli/refusal.h"
#include "cli/step_runs.h"
#include "document/parameter_dialogs.h"
#include "numerics/models/variates.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"
#include "res/resource.h"

namespace {

// The values the steps share.
const ValueForm kP0{"P0", Word::kHypothesis, kMinProbability, kMaxProbability, IDC_PARAMETER};
const ValueForm kCount{"COUNT", Word::kInteger, 1.0, kMaxRepeats, IDC_COUNT};
const ValueForm kP0s{"P0S", Word::kHypotheses, kMinProbability, kMaxProbability};
const ValueForm kNs{"NS", Word::kIntegers, 1.0, kMaxSampleSize};
const ValueForm kAlphas{"ALPHAS", Word::kNumbers, kMinProbability, kMaxProbability};
const ValueForm kReps{"REPS", Word::kInteger, 1.0, kMaxRepeats};
const ValueForm kFile{"FILE", Word::kAny};

const char* const kNeedsModel = "it needs a model: run parameters first";
const char* const kNeedsPLevels = "it needs p-levels: run plevels first";

// The window's experiments: the model, a sample, the p-levels and the power curve.
std::vector<StepForm> ExperimentForms() {
    return {
        {"parameters",
         {{"METHOD", Word::kAny, 0.0, 0.0, IDC_BERNULLY},
          {"P", Word::kNumber, kMinModelP, kMaxModelP, IDC_PARAMETER},
          {"N", Word::kInteger, 1.0, kMaxSampleSize, IDC_SAMPLE_SIZE}},
         "set the model: METHOD bernully (or bernoulli: trial by trial)\n"
         "or exponential, the geometric parameter P (0.0001 to 1) and the\n"
         "sample size N",
         Needs::kNothing,
         Gives::kModel,
         CheckParameters,
         RunParameters},
        {"generate",
         {},
         "draw one sample and test it against the model",
         Needs::kModel,
         Gives::kNothing,
         nullptr,
         RunGenerate},
        {"plevels",
         {kP0, kCount},
         "COUNT samples tested against the hypothesis p0 = P0; P0 ml or\n"
         "grouped tests each against the geometric law with p estimated from\n"
         "it (as in sweep), its p-levels from groups - 2 degrees of freedom",
         Needs::kModel,
         Gives::kPLevels,
         nullptr,
         RunPLevels},
        {"power",
         {{"ALPHA", Word::kNumber, kMinProbability, kMaxProbability, IDC_PARAMETER},
          {"N", Word::kInteger, 1.0, kMaxSampleSize, IDC_COUNT}},
         "the power curve at level ALPHA with samples of size N, over\n"
         "p0 = 0, 0.05, ..., 1, each from COUNT samples of the last plevels",
         Needs::kPLevels,
         Gives::kNothing,
         nullptr,
         RunPower},
    };
}

// The sweeps, the search for n and the adding up of a sweep's parts.
std::vector<StepForm> SweepForms() {
    return {
        {"sweep",
         {kP0s, kNs, kAlphas, kReps},
         "the power at every p0 of P0S, sample size of NS and level of\n"
         "ALPHAS, each from REPS samples of the model; lists are values\n"
         "separated by commas, such as 0.3,0.35,0.4 (p0 and levels from\n"
         "0 to 1). An item of P0S may be ml: p estimated from each sample\n"
         "by maximum likelihood, 1 / (1 + mean), the groups made under it;\n"
         "or grouped: the groups made so, then p that maximises the grouped\n"
         "likelihood on them; either on groups - 2 degrees of freedom, a\n"
         "sample of fewer than three groups untestable. Prints a CSV table\n"
         "on standard output, a row a combination: p,method,n,p0,alpha,\n"
         "repetitions,rejections,power,lower,upper,untestable,rule,\n"
         "min_expected (lower and upper: the 95% Wilson interval of the\n"
         "power; untestable: the samples left with one group, counted as\n"
         "--untestable says), then\n"
         "source,seed,substream,part,sweep_repetitions (seed, substream and\n"
         "part on the " +
             std::string(RandomSourceName(RandomSourceKind::kPhilox)) +
             " source alone; sweep_repetitions: REPS), then model (the\n"
             "row's true model as --model writes it, such as geometric(0.3), in\n"
             "double quotes where it holds a comma), statistic (a row for each of\n"
             "--statistic, after the p0, on the same samples), asymptotic_power\n"
             "(the noncentral chi-square's power of the row's test on the most\n"
             "groups a sample can have; empty where that is one group, and\n"
             "where p is estimated: it is for p0 given), tails (how the p-levels\n"
             "were evaluated: classic, or exact with --exact-tails),\n"
             "hypothesis (given, ml or grouped; p0 empty but where given), then\n"
             "corrected_power,corrected_lower,corrected_upper,attained_size,\n"
             "critical_value (the size-corrected power of --size-correct, its\n"
             "interval, size and critical value; empty without it, and the last\n"
             "two where p is estimated: its bootstrap test has neither)",
         Needs::kModel,
         Gives::kNothing,
         CheckSweep,
         RunSweep,
         PartUse::kDraws},
        {"sweep-p",
         {{"PS", Word::kNumbers, kMinModelP, kMaxModelP}, kP0s, kNs, kAlphas, kReps},
         "the sweep over a list of true p as well: the model's method with\n"
         "each p of PS (0.0001 to 1) in turn; rows by p, n, p0, statistic\n"
         "and alpha",
         Needs::kModel,
         Gives::kNothing,
         CheckSweepP,
         RunSweepP,
         PartUse::kDraws},
        {"sweep-models",
         {{"MODELS", Word::kAny}, kP0s, kNs, kAlphas, kReps},
         "the sweep over a list of true models: each model of MODELS (the\n"
         "words of --model, separated by commas outside the parentheses, such\n"
         "as negbin(2,0.4),poisson(1.5),geometric(0.3)) in turn; rows by\n"
         "model, n, p0 and alpha, the column model naming each row's model\n"
         "as MODELS writes it (p empty and method inversion but for the\n"
         "geometric)",
         Needs::kModel,
         Gives::kNothing,
         CheckSweepModels,
         RunSweepModels,
         PartUse::kDraws},
        {"n-for-power",
         {{"P0", Word::kHypothesis, kMinModelP, kMaxTestedP0},
          {"POWER", Word::kNumber, 0.01, 0.9999},
          {"ALPHA", Word::kNumber, 0.0001, 0.9999},
          kReps},
         "the smallest sample size from which the test of p0 = P0 (0.0001\n"
         "to 0.9999, or ml or grouped as in sweep, against a --model other\n"
         "than geometric) reaches POWER at level ALPHA against the model's p,\n"
         "each n from REPS samples: from the first n at which two groups\n"
         "can form (n = 1 where p is estimated, each sample grouped under\n"
         "its own estimate), brackets by doubling n, narrows, and checks n\n"
         "just past every change of the grouping above the answer up to a\n"
         "top at least twice it (the power drops there), as --reach and\n"
         "--untestable say (on the size-corrected power with\n"
         "--size-correct; where p is estimated, the bootstrap test's). Prints a comment line with "
         "the answer and the\n"
         "n from which the asymptotic power stays at POWER, then\n"
         "every n evaluated as the sweep's rows with four columns more:\n"
         "target,answer,answer_low,answer_high (the least and greatest n\n"
         "whose 95% interval holds the target). It can take minutes;\n"
         "off a terminal it says how far it is every 10 s",
         Needs::kModel,
         Gives::kNothing,
         CheckSampleSize,
         RunSampleSize},
        {"combine",
         {kFile},
         "add up the parts of a sweep run with --part into the table of\n"
         "the whole sweep, on standard output as the sweep prints it (with\n"
         "--part I-J/K: parts I to J into one table that adds up again);\n"
         "FILE holds the parts' tables one after another (cat\n"
         "part-*.csv), - reads them from standard input; parts of different\n"
         "tails do not add up, and parts written before the column tails are\n"
         "read as classic",
         Needs::kNothing,
         Gives::kNothing,
         nullptr,
         RunCombine,
         PartUse::kCombines},
    };
}

// Reports and exports.
std::vector<StepForm> FileForms() {
    return {
        {"open",
         {kFile},
         "read a report: its parameters and results (the p-levels are\n"
         "simulated anew, with the report's chi-square tails)",
         Needs::kNothing,
         Gives::kAnything,
         nullptr,
         RunOpen},
        {"test",
         {kFile, {"P0", Word::kHypothesis, kMinModelP, kMaxTestedP0}},
         "test the data of FILE (whole numbers 0 or more, one a line; or a\n"
         "CSV frequency table value,count under that header; - reads\n"
         "standard input) against the geometric law of p0 = P0 (0.0001 to\n"
         "0.9999), or with p estimated from the data for P0 ml (p-hat =\n"
         "1 / (1 + mean)) or grouped (the grouped likelihood's maximum on the\n"
         "groups made under p-hat), as in sweep; grouped as a sample is\n"
         "(--min-expected), with each statistic of --statistic; prints a row\n"
         "a statistic: statistic,groups,df,value,p_asymptotic,p_monte_carlo,\n"
         "p_monte_carlo_se,p_hat (p_asymptotic from chi-square on groups - 1\n"
         "df, groups - 2 where p is estimated, --exact-tails honoured;\n"
         "p_monte_carlo and its standard error with --monte-carlo, a\n"
         "parametric bootstrap where p is estimated; p_hat the estimate the\n"
         "value is under, empty for p0 given; the p-values empty for data\n"
         "left without a degree of freedom: one group, or fewer than three\n"
         "where p is estimated). Its page: the data's bars against n P(v)\n"
         "under p0 or the estimate",
         Needs::kNothing,
         Gives::kNothing,
         nullptr,
         RunTest},
        {"save",
         {kFile},
         "write the report; - writes it to standard output",
         Needs::kNothing,
         Gives::kNothing,
         CheckSave,
         RunSave},
        {"export",
         {kFile},
         "write the page as the window shows it: FILE.svg, FILE.png or\n"
         "FILE.pdf; or its data as numbers: FILE.csv, or - for the CSV on\n"
         "standard output. After a sweep, combine or n-for-power: its table,\n"
         "or its power against the sample size",
         Needs::kNothing,
         Gives::kNothing,
         CheckExportStep,
         RunExport},
        {"export-plevels",
         {kFile},
         "every p-level of the last plevels, one a line, in full; - writes\n"
         "them to standard output",
         Needs::kPLevels,
         Gives::kNothing,
         CheckSave,
         RunExportPLevels},
    };
}

// The steps in the order --help lists them, made on first use rather than before main, where a
// lack of memory could not be reported.
const std::vector<StepForm>& StepForms() {
    static const std::vector<StepForm> forms = [] {
        std::vector<StepForm> all;
        for (const auto make : {ExperimentForms, SweepForms, FileForms}) {
            const std::vector<StepForm> group = make();
            all.insert(all.end(), group.begin(), group.end());
        }
        return all;
    }();
    return forms;
}

const char* NeedsText(Needs needs) {
    return needs == Needs::kPLevels ? kNeedsPLevels : kNeedsModel;
}

}  // namespace

std::vector<Step> SplitSteps(const std::vector<std::string>& words, std::string& current) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < words.size();) {
        Step step;
        step.description =
            "step " + std::to_string(steps.size() + 1) + " (" + EscapedShort(words[i]);
        current = step.description + ")";
        const auto form = std::find_if(StepForms().begin(), StepForms().end(),
                                       [&](const StepForm& f) { return words[i] == f.name; });
        if (form == StepForms().end()) Refuse("unknown step; see sivrak-cli --help");
        step.form = &*form;
        const std::size_t count = form->values.size();
        if (i + 1 + count > words.size()) {
            Refuse("needs " + std::to_string(count) + " value" + (count == 1 ? "" : "s") +
                   "; see sivrak-cli --help");
        }
        step.args.assign(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                         words.begin() + static_cast<std::ptrdiff_t>(i + 1 + count));
        for (const std::string& a : step.args) step.description += " " + EscapedShort(a);
        step.description += ")";
        i += 1 + count;
        steps.push_back(std::move(step));
    }
    return steps;
}

void CheckSteps(const std::vector<Step>& steps, const Options& options, std::string& current) {
    Foreseen known;
    for (const Step& step : steps) {
        current = step.description;
        const StepForm& form = *step.form;
        for (std::size_t i = 0; i < form.values.size(); ++i)
            CheckWord(form.values[i], step.args[i]);
        if (form.check) form.check(step, options, known);
        const bool missing = (form.needs == Needs::kModel && !known.model) ||
                             (form.needs == Needs::kPLevels && !known.pLevels);
        if (missing && !known.anything)
            Refuse(std::string("not available now: ") + NeedsText(form.needs));
        known.model = known.model || form.gives == Gives::kModel || form.gives == Gives::kPLevels;
        known.pLevels = known.pLevels || form.gives == Gives::kPLevels;
        known.anything = known.anything || form.gives == Gives::kAnything;
        if (form.gives == Gives::kModel) {  // parameters METHOD P N
            for (std::size_t i = 0; i < form.values.size(); ++i) {
                if (form.values[i].name == std::string("P"))
                    known.modelP = ReadNumber(form.values[i], step.args[i]);
            }
        }
        if (form.gives == Gives::kAnything) known.modelP.reset();
    }
}

void PrepareDocument(const Options& options, CSivrakDoc& doc, CSivrakView& view) {
    doc.SelectSource(options.source);
    if (options.seeded) doc.SeedSources(options.seed);
    doc.SetWorkers(options.threads);
    doc.SetTails(options.settings.tails);
    view.m_errorBands = options.errorBands;
    doc.AddView(&view);
}

void RunStep(Session& session, const Step& step) {
    const StepForm& form = *step.form;
    const CSivrakDoc& doc = session.doc;
    if ((form.needs == Needs::kModel && !doc.Model()) ||
        (form.needs == Needs::kPLevels && !doc.PLevels())) {
        Refuse(std::string("not available now: ") + NeedsText(form.needs));
    }
    form.run(session, step);
}

std::string StepsUsage() {
    std::string usage = "Steps:\n";
    const std::string indent(25, ' ');
    for (const StepForm& f : StepForms()) {
        std::string head = std::string("  ") + f.name;
        for (const ValueForm& v : f.values) head += std::string(" ") + v.name;
        usage += head;
        usage += head.size() + 2 <= indent.size() ? std::string(indent.size() - head.size(), ' ')
                                                  : "\n" + indent;
        const std::vector<std::string> lines = SplitAt(f.usage, '\n');
        for (std::size_t l = 0; l < lines.size(); ++l) {
            usage += (l > 0 ? indent : "") + lines[l] + "\n";
        }
    }
    return usage;
}
