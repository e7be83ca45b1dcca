// The experiments of the Model menu on the document: a sample drawn and tested, the repeated
// test's p-levels and the power curve over the grid. Each builds its results aside and stores
// them only once they are complete.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "numerics/distributions/distributions.h"
#include "numerics/distributions/exact_chi_square.h"
#include "numerics/engine/engine.h"
#include "numerics/models/true_model.h"
#include "numerics/studies/monte_carlo.h"
#include "platform/cursor.h"
#include "platform/progress.h"

void CSivrakDoc::OnModelGenerateSample() {
    if (!m_model) return;
    std::string warning = WarnOfStreamPeriod(m_source, *m_model, m_sampleSize);
    // Built aside: a lack of memory or a cancel leaves the document as it was.
    auto sample = std::make_unique<Sample>(m_sampleSize);
    const StudyStream start = Stream();
    StudyStream stream;
    {
        CWaitCursorScope wait;
        const std::optional<StudyStream> end =
            DrawSample(TrueModelOf(*m_model), start, *sample, m_engine, ReportProgress);
        if (!end) throw CExperimentCancelled();
        stream = *end;
        sample->Tabulate();
    }
    // The sample is tested against the very model it was drawn from. A single group is passed
    // on with 0 degrees of freedom, which gives the p-level 1.
    auto test = std::make_unique<ChiSquareTest>(m_model.get(), sample.get());
    test->Group();
    Advance(start, stream);
    m_sample = std::move(sample);
    m_test = std::move(test);
    m_pLevel = ChiSquarePLevelBy(m_pageTests.tails, m_test->Statistic(), m_test->m_classes - 1);
    m_singleTest = SingleTestResult{m_test->Statistic(), m_test->m_classes - 1};
    ShowResults(PAGE_BAR_CHART, std::move(warning));
}

StudyEnd CSivrakDoc::Run(RepeatedTest& study) {
    study.progress = ReportProgress;
    std::optional<StudyEnd> end = RunRepeatedTest(study, m_engine);
    if (!end) throw CExperimentCancelled();
    return std::move(*end);
}

CSivrakDoc::PLevelResults CSivrakDoc::SimulatePLevels(const StudyStream& from,
                                                      const GeomDistribution& model, int n,
                                                      const GeomDistribution& hypothesis,
                                                      ::Hypothesis kind, int repeats,
                                                      const TestSettings& tests) {
    PLevelResults r;
    r.pLevels = std::make_unique<double[]>(repeats);
    r.counts = std::make_unique<int[]>(GRID_POINTS);  // zeroed; entry 0 stays 0
    r.uniform = std::make_unique<int[]>(GRID_POINTS);
    for (int i = 1; i < GRID_POINTS; ++i) {
        r.uniform[i] = static_cast<int>(kGrid[i] * repeats + 0.5);
    }
    RepeatedTest study;
    study.model = TrueModelOf(model);
    study.sampleSize = n;
    study.repeats = repeats;
    study.hypotheses = {&hypothesis};
    study.pLevels = r.pLevels.get();
    // The p-levels strictly below each level g(1) .. g(20) of the grid.
    study.levels = kGrid.data() + 1;
    study.levelCount = GRID_POINTS - 1;
    study.below = r.counts.get() + 1;
    study.stream = from;
    study.settings = tests;
    study.settings.hypothesis = kind;
    r.start = from;
    r.end = Run(study);
    return r;
}

void CSivrakDoc::StorePLevels(PLevelResults results) noexcept {
    ++m_pLevelsStored;
    Advance(results.start, results.end.stream);
    m_pLevelsStart = results.start;
    m_pLevels = std::move(results.pLevels);
    m_pLevelCounts = std::move(results.counts);
    m_uniformCounts = std::move(results.uniform);
    if (results.end.lastSample) m_sample = std::move(results.end.lastSample);
    if (results.end.lastTest) m_test = std::move(results.end.lastTest);
}

UniformFit CSivrakDoc::PLevelsFit() const {
    if (m_fitStored != m_pLevelsStored || m_fitOf != m_pLevels.get() || m_fitRepeats != m_repeats) {
        const std::vector<double> pLevels(m_pLevels.get(), m_pLevels.get() + m_repeats);
        m_fit.distance = KolmogorovSmirnovUniform(pLevels);
        m_fit.pValue = KolmogorovPValue(m_fit.distance, m_repeats);
        m_fitStored = m_pLevelsStored;
        m_fitOf = m_pLevels.get();
        m_fitRepeats = m_repeats;
    }
    return m_fit;
}

void CSivrakDoc::ComputePLevels() {
    CWaitCursorScope wait;
    StorePLevels(SimulatePLevels(Stream(), *m_model, m_sampleSize, *m_hypothesis, m_hypothesisKind,
                                 m_repeats, m_pageTests));
}

void CSivrakDoc::OnModelPLevels() {
    if (!m_model) return;
    CPLevelsDlg dlg;
    if (m_hypothesis) {
        dlg.m_level = m_hypothesis->m_p;
        dlg.m_count = m_repeats;
        dlg.SetChosen(m_hypothesisKind);
    } else {
        dlg.m_level = m_model->m_p;
    }
    if (dlg.DoModal() != IDOK) return;
    // p estimated: the command line's `plevels ml` (or `grouped`), which holds the model's p as
    // the hypothesis's, unused.
    if (dlg.Chosen() != ::Hypothesis::kP0Given) {
        RunEstimatedPLevels(dlg.Chosen(), dlg.m_count);
        return;
    }
    RunPLevels(std::make_unique<ExpGeom>(dlg.m_level), ::Hypothesis::kP0Given, dlg.m_count);
}

void CSivrakDoc::RunEstimatedPLevels(::Hypothesis hypothesis, int count) {
    if (!m_model) return;
    RunPLevels(std::make_unique<ExpGeom>(m_model->m_p), hypothesis, count);
}

void CSivrakDoc::RunPLevels(std::unique_ptr<ExpGeom> hypothesis, ::Hypothesis kind, int count) {
    std::string warning =
        WarnOfStreamPeriod(m_source, *m_model, static_cast<double>(count) * m_sampleSize);
    // Until the new p-levels are complete, the old ones stay with their sample, hypothesis
    // and count.
    PLevelResults results;
    {
        CWaitCursorScope wait;
        results = SimulatePLevels(Stream(), *m_model, m_sampleSize, *hypothesis, kind, count,
                                  m_pageTests);
    }
    m_hypothesis = std::move(hypothesis);
    m_hypothesisKind = kind;
    m_repeats = count;
    StorePLevels(std::move(results));
    ShowResults(PAGE_PLEVELS, std::move(warning));
}

void CSivrakDoc::OnModelPowerFromP() {
    if (!m_pLevels || !m_model) return;
    CPowerDlg dlg;  // always offers the level 0.05
    dlg.m_count = m_sampleSize;
    if (dlg.DoModal() != IDOK) return;

    std::string warning = WarnOfStreamPeriod(
        m_source, *m_model, static_cast<double>(GRID_POINTS) * m_repeats * dlg.m_count);
    CWaitCursorScope wait;
    // Built aside: a lack of memory or a cancel leaves the document as it was. The samples of
    // every pass come from the model; only the hypothesis moves over the grid.
    std::vector<ExpGeom> grid;
    grid.reserve(GRID_POINTS);
    for (double h : kGrid) grid.emplace_back(h);
    auto power = std::make_unique<int[]>(GRID_POINTS);
    RepeatedTest study;
    study.model = TrueModelOf(*m_model);
    study.sampleSize = dlg.m_count;
    study.repeats = m_repeats;
    for (const ExpGeom& h : grid) study.hypotheses.push_back(&h);
    study.rejections = power.get();
    study.alphas = {dlg.m_level};
    study.settings = m_pageTests;
    const StudyStream start = Stream();
    study.stream = start;
    StudyEnd end = Run(study);

    Advance(start, end.stream);
    // Without repetitions no sample is drawn: a new one of the study's size, not yet drawn.
    m_sample = end.lastSample ? std::move(end.lastSample) : std::make_unique<Sample>(dlg.m_count);
    // The study's sample size is the one its curve was drawn from: the page and the report
    // state it, and the next command starts from it.
    m_sampleSize = dlg.m_count;
    if (end.lastTest) {
        m_test = std::move(end.lastTest);
        m_pLevel = dlg.m_level;  // set by the repetitions: with none, it keeps its value
    }
    m_power = std::move(power);
    m_powerRepeats = m_repeats;
    // After the experiment the hypothesis is the model itself.
    m_hypothesis.reset();
    m_hypothesis = std::make_unique<ExpGeom>(m_model->m_p);
    m_hypothesisKind = ::Hypothesis::kP0Given;
    ShowResults(PAGE_POWER, std::move(warning));
}
