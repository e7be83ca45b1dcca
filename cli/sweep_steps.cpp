// The steps of the power sweeps: over hypotheses, sample sizes and levels (sweep), over true p
// as well (sweep-p), the search for the sample size that reaches a power (n-for-power), and the
// adding up of a sweep's parts (combine).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <variant>

#include "cli/model_words.h"
#include "cli/output.h"
#include "cli/refusal.h"
#include "cli/step_messages.h"
#include "cli/step_runs.h"
#include "cli/terminal_progress.h"
#include "document/parameter_dialogs.h"
#include "document/stream_period.h"
#include "document/sweep_dialog.h"
#include "numerics/models/geom_method.h"
#include "numerics/models/variates.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/monte_carlo.h"
#include "numerics/studies/power_sweep.h"
#include "numerics/studies/sample_size.h"
#include "platform/file_io.h"
#include "platform/progress.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"
#include "view/page_csv.h"
#include "view/page_header.h"
#include "view/sweep_parts.h"

namespace {

std::string Printed(const char* format, double value) {
    const CNumericLocaleScope cLocale;
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A sweep's table on standard output piece by piece, as it is written; a signal that stops it
// leaves a line saying so.
void WriteTable(const SweepTable& table) {
    std::size_t rows = 0;
    TableOutput out(table.rows.size());
    WriteSweepCsv(
        table, [&](const std::string& piece) { out.Write(piece, rows); },
        [&](std::size_t after) { rows = after; });
}

// The sweep's parts must each have repetitions to draw, and a sweep runs one part.
void CheckRepetitionsForParts(const Step& step, const std::string& reps, const Options& options) {
    if (options.lastPart != options.part) {
        Refuse("--part " + std::to_string(options.part) + "-" + std::to_string(options.lastPart) +
               "/" + std::to_string(options.parts) +
               ": a sweep runs one part, I/K; a run of parts I-J/K is what combine adds up");
    }
    const int repeats = ReadInteger(step.form->values.back(), reps);
    if (repeats < options.parts) {
        Refuse("REPS " + QuotedShort(reps) + ": too few repetitions to cut into " +
               std::to_string(options.parts) + " parts");
    }
}

// A size-corrected sweep draws its null samples from each p0's geometric law, which needs p0 to
// be a model's p; an estimate bootstraps each sample instead.
void CheckSizeCorrection(const Step& step, std::size_t at, const Options& options) {
    if (options.sizeCorrect == 0) return;
    for (const HypothesisWords& h : ReadHypotheses(step.form->values[at], step.args[at])) {
        if (!SizeCorrects(h.kind, h.p0)) {
            Refuse("P0S " + QuotedShort(step.args[at]) + ": --size-correct draws its null " +
                   "samples from the geometric law of each p0, from 0.0001 to 1, not " +
                   FormatDouble15(h.p0));
        }
    }
}

// The bootstrap of the samples of p estimated can take long: its cost, told before it starts,
// on a terminal or not.
void TellBootstrapCost(const Step& step, PowerSweep sweep, const GeomDistribution* model) {
    sweep.model = model;  // the document's, which it gives the sweep when it runs it
    const std::string cost = BootstrapCost(sweep);
    if (cost.empty()) return;
    std::cerr << "sivrak-cli: " << step.description << ": " << cost << "; Ctrl+C stops it"
              << std::endl;
}

// A sweep of the step's lists from the document's model and stream (the words after `at`:
// P0S NS ALPHAS REPS), which leaves the stream where its samples end; its table goes to
// standard output and its page becomes the current one.
void RunSweepOf(Session& s, const Step& step, std::size_t at, std::vector<double> truePs,
                std::vector<TrueModel> models = {}) {
    CSivrakDoc& doc = s.doc;
    const std::vector<ValueForm>& values = step.form->values;
    PowerSweep sweep;
    sweep.truePs = std::move(truePs);
    sweep.models = std::move(models);
    for (const HypothesisWords& h : ReadHypotheses(values[at], step.args[at])) {
        sweep.hypotheses.push_back(h.p0);
        sweep.kinds.push_back(h.kind);
    }
    sweep.sampleSizes = ReadIntegers(values[at + 1], step.args[at + 1]);
    sweep.alphas = ReadNumbers(values[at + 2], step.args[at + 2]);
    sweep.repeats = ReadInteger(values[at + 3], step.args[at + 3]);
    sweep.part = s.options.part;
    sweep.parts = s.options.parts;
    sweep.settings = s.options.settings;
    sweep.statistics = s.options.statistics;
    sweep.sizeCorrect = s.options.sizeCorrect;
    TellBootstrapCost(step, sweep, doc.Model());
    try {
        StepMessages messages(step);
        doc.RunSweep(std::move(sweep), s.options.untestable.value_or(kSweepUntestableRule),
                     s.options.asymptoticCurves);
    } catch (const CExperimentCancelled&) {
        Refuse("the sweep was stopped");
    }
    WriteTable(*doc.Sweep());
}

// --model with a step whose words give the true models.
void RefuseModelOption(const Step& step, const Options& options) {
    if (options.model) {
        Refuse(std::string("--model: ") + step.form->name +
               " takes its true models from its words, not from --model");
    }
}

// The option's model, read now (a pmf's file with it), or none.
std::vector<TrueModel> OptionModel(const Session& s) {
    if (!s.options.model) return {};
    return {ReadModelWord("--model", *s.options.model, MethodOf(*s.doc.Model()), true)};
}

}  // namespace

void CheckSweep(const Step& step, const Options& options, const Foreseen&) {
    CheckRepetitionsForParts(step, step.args[3], options);
    CheckSizeCorrection(step, 0, options);
}

void RunSweep(Session& s, const Step& step) {
    RunSweepOf(s, step, 0, {}, OptionModel(s));
}

void CheckSweepP(const Step& step, const Options& options, const Foreseen&) {
    RefuseModelOption(step, options);
    CheckRepetitionsForParts(step, step.args[4], options);
    CheckSizeCorrection(step, 1, options);
}

void CheckSweepModels(const Step& step, const Options& options, const Foreseen&) {
    RefuseModelOption(step, options);
    ReadModelList("MODELS", step.args[0], GeomMethod::kExponential, false);
    CheckRepetitionsForParts(step, step.args[4], options);
    CheckSizeCorrection(step, 1, options);
}

void RunSweepModels(Session& s, const Step& step) {
    RunSweepOf(s, step, 1, {},
               ReadModelList("MODELS", step.args[0], MethodOf(*s.doc.Model()), true));
}

void RunSweepP(Session& s, const Step& step) {
    RunSweepOf(s, step, 1, ReadNumbers(step.form->values[0], step.args[0]));
}

namespace {

// The n step's refusals that its words and the model tell: p0 the model's own p, and a target
// the lower limit of the power's interval cannot reach with the repetitions given.
void RefuseSampleSize(const Step& step, const Options& options, std::optional<double> modelP) {
    const std::vector<ValueForm>& values = step.form->values;
    if (options.statistics.size() > 1) {
        Refuse("--statistic: n-for-power decides one statistic, not " +
               std::to_string(options.statistics.size()));
    }
    const HypothesisWords hypothesis = ReadHypothesis(values[0], step.args[0]);
    if (modelP && hypothesis.kind == Hypothesis::kP0Given && hypothesis.p0 == *modelP) {
        Refuse("P0 " + QuotedShort(step.args[0]) +
               ": the model's own p; the power there is the test's level, not a power to reach");
    }
    if (modelP && hypothesis.kind != Hypothesis::kP0Given) {
        Refuse("P0 " + QuotedShort(step.args[0]) +
               ": the model is geometric, as the hypothesis says; the power there is the "
               "test's size, not a power to reach (try --model)");
    }
    if (options.reach == ReachRule::kLowerLimit) {
        const double target = ReadNumber(values[1], step.args[1]);
        const int repeats = ReadInteger(values[3], step.args[3]);
        const double most = WilsonInterval(repeats, repeats).lower;
        if (target > most) {
            Refuse("POWER " + QuotedShort(step.args[1]) + ": --reach lower cannot reach it with " +
                   std::to_string(repeats) +
                   " repetitions: the lower limit of the 95% interval is at most " +
                   Printed("%.6g", most) + ", with every sample rejected; give more REPS");
        }
    }
}

// The n step's bootstrap where p is estimated: its cost is known at each n only, so per n.
void TellBootstrapCost(const Step& step, const SampleSizeSearch& search) {
    if (search.sizeCorrect == 0 || search.settings.hypothesis == Hypothesis::kP0Given) return;
    std::cerr << "sivrak-cli: " << step.description
              << ": the bootstrap of p estimated draws R x B x n = "
              << Printed("%.1e", static_cast<double>(search.repeats) * search.sizeCorrect)
              << " n values at each n evaluated (B = " << search.sizeCorrect
              << " samples for each sample); Ctrl+C stops it" << std::endl;
}

// What the n step tests, as its comment line names it.
std::string HypothesisText(const SampleSizeSearch& search) {
    if (search.settings.hypothesis != Hypothesis::kP0Given) {
        return "the geometric law with " + EstimateText(search.settings.hypothesis);
    }
    return "p0 = " + FormatDouble15(search.p0);
}

// The asymptotic answer beside the simulated one, appended to the comment line.
std::string AsymptoticAnswer(const SampleSizeAnswer& answer, double target) {
    const std::string top = std::to_string(answer.asymptoticTop);
    const std::string power = "; the noncentral chi-square's asymptotic power ";
    // The search over it runs for p0 given alone, and always reaches a top.
    if (answer.asymptoticTop == 0) return power + "is that of p0 given: none here";
    if (!answer.asymptoticN) {
        return power + "does not reach " + FormatDouble15(target) + " up to n = " + top;
    }
    return power + "stays at " + FormatDouble15(target) +
           " or above from n = " + std::to_string(*answer.asymptoticN) + " up to n = " + top;
}

// The n step's comment line: the answer, or that there is none, for `test` as the search ran it.
std::string AnswerComment(const SampleSizeSearch& search, const SampleSizeAnswer& found,
                          const std::string& test) {
    const std::string how =
        std::string(search.reach == ReachRule::kLowerLimit ? "the lower limit of its 95% interval"
                                                           : "its estimate") +
        "; untestable samples: " + UntestableRuleName(search.untestable);
    std::string range;
    if (found.range) {
        range = "; the n evaluated whose 95% interval holds " + FormatDouble15(search.target) +
                (found.n ? ", and the answer, lie from " : " lie from ") +
                std::to_string(found.range->low) + " to " + std::to_string(found.range->high);
    }
    std::string comment;
    if (found.n) {
        const auto row = std::find_if(found.evaluated.begin(), found.evaluated.end(),
                                      [&](const SweepRow& r) { return r.sampleSize == *found.n; });
        const auto at = static_cast<std::size_t>(row - found.evaluated.begin());
        const RowShare share = SearchedShareOf(
            *row, at < found.corrected.size() ? &found.corrected[at] : nullptr, search.untestable);
        const Interval interval = WilsonInterval(share.counted, share.of);
        comment = "# n = " + std::to_string(*found.n) + ": from it " + test + " reaches " +
                  FormatDouble15(search.target) + " (" + how + ") at every n evaluated up to " +
                  std::to_string(found.top) + "; at n = " + std::to_string(*found.n) + ": " +
                  Printed("%.4f", static_cast<double>(share.counted) / share.of) +
                  ", 95% interval " + Printed("%.4f", interval.lower) + " to " +
                  Printed("%.4f", interval.upper) + ", from " + std::to_string(search.repeats) +
                  " samples" + range + AsymptoticAnswer(found, search.target) + "\n";
    } else {
        comment = "# " + test + " does not reach " + FormatDouble15(search.target) + " (" + how +
                  ") up to n = " + std::to_string(found.top) + range +
                  AsymptoticAnswer(found, search.target) + "\n";
    }
    return comment;
}

}  // namespace

void CheckSampleSize(const Step& step, const Options& options, const Foreseen& before) {
    if (options.model) {
        const TrueModel model =
            ReadModelWord("--model", *options.model, GeomMethod::kExponential, false);
        RefuseSampleSize(step, options, GeometricP(model));
        return;
    }
    RefuseSampleSize(step, options, before.modelP);
}

void RunSampleSize(Session& s, const Step& step) {
    CSivrakDoc& doc = s.doc;
    const std::vector<ValueForm>& values = step.form->values;
    const std::vector<TrueModel> given = OptionModel(s);
    const std::optional<TrueModel> trueModel =
        given.empty() ? std::nullopt : std::optional<TrueModel>(given.front());
    RefuseSampleSize(step, s.options, trueModel ? GeometricP(*trueModel) : doc.Model()->m_p);
    SampleSizeSearch search;
    search.model = doc.Model();
    search.trueModel = trueModel;
    const HypothesisWords hypothesis = ReadHypothesis(values[0], step.args[0]);
    search.p0 = hypothesis.p0;
    search.target = ReadNumber(values[1], step.args[1]);
    search.alpha = ReadNumber(values[2], step.args[2]);
    search.repeats = ReadInteger(values[3], step.args[3]);
    search.untestable = s.options.untestable.value_or(kSampleSizeUntestableRule);
    search.reach = s.options.reach;
    search.settings = s.options.settings;
    search.settings.hypothesis = hypothesis.kind;
    search.most = kMaxSampleSize;
    search.stream = doc.Stream();
    search.sizeCorrect = s.options.sizeCorrect;
    TellBootstrapCost(step, search);
    SearchLog log(::isatty(STDERR_FILENO) != 1, step.description);
    search.progress = [&](long long done, long long total) {
        log.OnProgress(done, total);
        return ReportProgress(done, total);
    };
    search.evaluating = [&](int n, int evaluated) { log.Evaluating(n, evaluated); };
    std::optional<SampleSizeAnswer> answer = FindSampleSize(search, doc.Engine());
    if (!answer) Refuse("the search was stopped");
    doc.SetStream(answer->stream);
    std::string warning;
    {
        // Its draws are known once it has ended: warned of as every experiment is.
        double variates = 0.0;
        for (const SweepRow& row : answer->evaluated) {
            variates += static_cast<double>(row.sampleSize) * row.repeats;
        }
        StepMessages messages(step);
        warning = trueModel ? WarnOfStreamPeriod(KindOf(search.stream),
                                                 ExpectedUniforms(*trueModel, variates))
                            : WarnOfStreamPeriod(KindOf(search.stream), *search.model, variates);
    }

    const std::optional<double> p = trueModel ? GeometricP(*trueModel) : search.model->m_p;
    const std::string against =
        p ? "p = " + FormatDouble15(*p) : "the model " + ModelText(*trueModel);
    const std::string B = std::to_string(search.sizeCorrect);
    const std::string power =
        search.sizeCorrect == 0 ? std::string("the power")
        : search.settings.hypothesis != Hypothesis::kP0Given
            ? "the power of the bootstrap test (" + B + " bootstrap samples for each sample)"
            : "the size-corrected power (" + B + " null samples at each n)";
    const std::string test = power + " of the test of " + HypothesisText(search) + " against " +
                             against + " at level " + FormatDouble15(search.alpha);
    const std::string comment = AnswerComment(search, *answer, test);
    SweepTable table{MethodName(*doc.Model()),
                     std::move(answer->evaluated),
                     search.untestable,
                     search.settings,
                     SweepSourceOf(search.stream),
                     search.target,
                     answer->n,
                     search.repeats,
                     answer->range,
                     std::move(warning),
                     s.options.asymptoticCurves,
                     {},
                     {search.settings.statistic},
                     std::move(answer->corrected)};
    if (trueModel) table.models = {ModelText(*trueModel)};
    s.doc.ShowSweep(std::move(table));
    Write("-", comment);
    WriteTable(*s.doc.Sweep());
}

void RunCombine(Session& s, const Step& step) {
    const std::string& path = step.args[0];
    std::optional<PartRun> asked;
    if (s.options.split) asked = PartRun{s.options.part, s.options.lastPart, s.options.parts};
    SweepPartsSum sum(asked);
    std::string error, refused;
    const auto take = [&](std::string_view piece) { return sum.Add(piece, refused); };
    const std::string where = path == "-" ? std::string("standard input") : QuotedShort(path);
    if (path == "-") {
        if (!ReadInPieces(STDIN_FILENO, take, error)) {
            Refuse("standard input cannot be read: " + error);
        }
    } else if (!ReadFileInPieces(path, take, error)) {
        Refuse(error);
    }
    SweepTable whole;
    if (!refused.empty() || !sum.Finish(whole, refused)) Refuse(where + ", " + refused);
    whole.asymptoticCurves = s.options.asymptoticCurves;
    s.doc.ShowSweep(std::move(whole));
    WriteTable(*s.doc.Sweep());
}
