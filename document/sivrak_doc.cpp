#include "document/sivrak_doc.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "document/parameter_dialogs.h"
#include "numerics/distributions/distributions.h"
#include "numerics/engine/engine.h"
#include "numerics/models/geom_method.h"
#include "numerics/studies/monte_carlo.h"
#include "platform/cursor.h"
#include "platform/progress.h"
#include "res/resource.h"

namespace {

// A seed from the clock to the nanosecond: runs started within the same second (a script's
// loop) draw different studies. SplitMix64's finaliser (Steele, Lea and Flood 2014) spreads
// the nanoseconds over every bit of the seed, whose lowest bit the classic source drops.
std::int64_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::uint64_t z = static_cast<std::uint64_t>(
                          std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) +
                      0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    return static_cast<std::int64_t>(z);
}

}  // namespace

CSivrakDoc::CSivrakDoc() {
    SeedSources(ClockSeed());
    m_pageStart = Stream();
    m_pLevelsStart = Stream();
    m_engine.pool = &m_workers;
    m_engine.storage = &m_kept;
}

void CSivrakDoc::SeedSources(std::int64_t seed) {
    // The classic source takes its seeds as 32-bit integers: the low 32 bits, read signed.
    m_stream = RandomStream::Seeded(static_cast<int>(static_cast<std::uint32_t>(seed)));
    m_philox = PhiloxStream(seed);
}

StudyStream CSivrakDoc::PageStream() const {
    return m_page == PAGE_NONE ? Stream() : m_pageStart;
}

void CSivrakDoc::Advance(const StudyStream& start, const StudyStream& end) {
    SetStream(end);
    m_pageStart = start;
}

CSivrakDoc::~CSivrakDoc() {
    m_model.reset();
    m_sample.reset();
    m_hypothesis.reset();
    m_pLevels.reset();
    m_test.reset();
    m_power.reset();
    m_pLevelCounts.reset();
    m_uniformCounts.reset();
}

bool CSivrakDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

bool CSivrakDoc::OnCmdMsg(unsigned id, CCmdUI* pUI) {
    try {
        return RouteCommand<CSivrakDoc>(
            this,
            {
                {ID_MODEL_PARAMETERS, &CSivrakDoc::OnModelParameters, nullptr},
                {ID_MODEL_GENERATESAMPLE, &CSivrakDoc::OnModelGenerateSample,
                 &CSivrakDoc::OnUpdateModelGenerateSample},
                {ID_MODEL_PLEVELS, &CSivrakDoc::OnModelPLevels, &CSivrakDoc::OnUpdateModelPLevels},
                {ID_MODEL_POWERFROMP, &CSivrakDoc::OnModelPowerFromP,
                 &CSivrakDoc::OnUpdateModelPowerFromP},
                {ID_MODEL_SWEEP, &CSivrakDoc::OnModelSweep, &CSivrakDoc::OnUpdateModelSweep},
                {ID_FILE_NEW, nullptr, &CSivrakDoc::OnUpdateFileNew},
            },
            id, pUI);
    } catch (const std::bad_alloc&) {
        // The command stopped part way; the views show what the members hold now.
        UpdateAllViews(nullptr, 0, nullptr);
        throw;
    }
}

void CSivrakDoc::OnUpdateModelGenerateSample(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_model != nullptr);
}
void CSivrakDoc::OnUpdateModelPLevels(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_model != nullptr);
}
void CSivrakDoc::OnUpdateModelPowerFromP(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pLevels != nullptr);
}
// The one document lives for the whole run: a new study begins with "Parameters", and a report
// is read into it by File > Open or the recent files.
void CSivrakDoc::OnUpdateFileNew(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}

void CSivrakDoc::OnModelParameters() {
    CModelDlg dlg;
    // Without a sample (at the start and after every "Parameters") the dialog offers its 100.
    if (m_sample) dlg.m_sampleSize = m_sampleSize;
    if (m_model) {
        dlg.m_p = m_model->m_p;
        dlg.m_method = static_cast<int>(MethodOf(*m_model));
    } else {
        dlg.m_method = static_cast<int>(GeomMethod::kBernully);
    }
    if (dlg.DoModal() != IDOK) return;

    m_model.reset();
    m_sample.reset();
    m_model =
        MakeModel(dlg.m_method != 0 ? GeomMethod::kExponential : GeomMethod::kBernully, dlg.m_p);
    m_sampleSize = dlg.m_sampleSize;
    ShowPage(PAGE_NONE);
    UpdateAllViews(nullptr, 0, nullptr);
}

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
    m_pLevel = ChiSquarePLevel(m_test->Statistic(), m_test->m_classes - 1);
    m_singleTest = SingleTestResult{m_test->Statistic(), m_test->m_classes - 1};
    ShowResults(PAGE_BAR_CHART, std::move(warning));
}

void CSivrakDoc::ShowPage(PageKind page, std::string warning) {
    m_page = page;
    m_pageWarning = std::move(warning);
    m_sweep.reset();
}

void CSivrakDoc::ShowResults(PageKind page, std::string warning) {
    ShowPage(page, std::move(warning));
    SetModifiedFlag();
    UpdateAllViews(nullptr, 0, nullptr);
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
                                                      int repeats) {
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
    StorePLevels(SimulatePLevels(Stream(), *m_model, m_sampleSize, *m_hypothesis, m_repeats));
}

void CSivrakDoc::OnModelPLevels() {
    if (!m_model) return;
    CPLevelsDlg dlg;
    if (m_hypothesis) {
        dlg.m_level = m_hypothesis->m_p;
        dlg.m_count = m_repeats;
    } else {
        dlg.m_level = m_model->m_p;
    }
    if (dlg.DoModal() != IDOK) return;

    std::string warning =
        WarnOfStreamPeriod(m_source, *m_model, static_cast<double>(dlg.m_count) * m_sampleSize);
    // Until the new p-levels are complete, the old ones stay with their sample, hypothesis
    // and count.
    auto hypothesis = std::make_unique<ExpGeom>(dlg.m_level);
    PLevelResults results;
    {
        CWaitCursorScope wait;
        results = SimulatePLevels(Stream(), *m_model, m_sampleSize, *hypothesis, dlg.m_count);
    }
    m_hypothesis = std::move(hypothesis);
    m_repeats = dlg.m_count;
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
    ShowResults(PAGE_POWER, std::move(warning));
}

void CSivrakDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        WriteReport(ar, ReportOf());
        return;
    }
    std::variant<Report, ReportError> read =
        ParseReport(ar, ReportBasis{m_model != nullptr, m_sampleSize, m_repeats});
    if (const auto* error = std::get_if<ReportError>(&read)) {
        throw CArchiveException(error->message);
    }
    ApplyReport(std::get<Report>(read));
}

Report CSivrakDoc::ReportOf() const {
    Report report;
    report.page = m_page;
    if (m_model) report.model = ReportModel{m_model->m_p, MethodOf(*m_model), m_sampleSize};
    if (m_hypothesis) report.hypothesis = ReportHypothesis{m_hypothesis->m_p, m_repeats};
    if (m_power) {
        ReportPower& power = report.power.emplace();
        power.level = m_pLevel;
        std::copy(m_power.get(), m_power.get() + GRID_POINTS, power.rejections.begin());
        power.repeats = m_powerRepeats;
    }
    const StudyStream page = PageStream();
    if (const auto* philox = std::get_if<PhiloxStream>(&page)) {
        // The p-levels and the next experiment as the source gives them, where they drew from
        // the page's own stream; else where a reader takes them to be.
        ReportSource& source = report.source.emplace();
        source.page = *philox;
        const auto* pLevels = std::get_if<PhiloxStream>(&m_pLevelsStart);
        source.pLevels = m_hypothesis && pLevels && pLevels->Seed() == philox->Seed()
                             ? pLevels->Substream()
                             : DefaultPLevels(source);
        source.next = m_philox.Seed() == philox->Seed()
                          ? m_philox.Substream()
                          : DefaultNext(source, m_hypothesis ? m_repeats : 0);
    }
    if (m_singleTest) report.test = ReportTest{*m_singleTest, m_pLevel};
    // The counts the experiment made below each grid point, for the page that shows them.
    if (m_pLevelCounts && m_page == PAGE_PLEVELS) {
        ReportPLevels& table = report.pLevelTable.emplace();
        table.repeats = m_repeats;
        std::copy(m_pLevelCounts.get(), m_pLevelCounts.get() + GRID_POINTS, table.below.begin());
    }
    return report;
}

void CSivrakDoc::DropResults() noexcept {
    m_hypothesis.reset();
    m_repeats = 0;
    m_pLevels.reset();
    m_pLevelCounts.reset();
    m_uniformCounts.reset();
    m_power.reset();
    m_powerRepeats = 0;
    m_pLevel = kDefaultLevel;
    m_sample.reset();
    m_test.reset();
    m_singleTest.reset();
}

void CSivrakDoc::ApplyReport(const Report& report) {
    // The source the report's experiments drew from: the long-period one where it names it,
    // its p-levels from where they began, else the classic one from where it stands.
    const std::optional<ReportSource>& philox = report.source;
    const StudyStream from = philox ? StudyStream(philox->page) : StudyStream(m_stream);
    const StudyStream pLevelsFrom =
        philox ? StudyStream(PhiloxStream(philox->page.Seed(), philox->pLevels)) : from;

    // The new members are built aside, the p-level experiment included, and stored only once
    // all of them exist: a lack of memory or a cancel on the way leaves the document exactly
    // as it was.
    std::unique_ptr<GeomDistribution> model;
    std::unique_ptr<Sample> sample;
    int sampleSize = m_sampleSize;
    if (report.model) {
        model = MakeModel(report.model->method, report.model->p);
        sampleSize = report.model->sampleSize;
        sample = std::make_unique<Sample>(sampleSize);  // not drawn
    }
    const GeomDistribution* studyModel = model ? model.get() : m_model.get();
    std::unique_ptr<ExpGeom> hypothesis;
    PLevelResults results;
    std::string pLevelsWarning;
    if (report.hypothesis) {
        const int repeats = report.hypothesis->repeats;
        hypothesis = std::make_unique<ExpGeom>(report.hypothesis->p0);
        pLevelsWarning = WarnOfStreamPeriod(KindOf(from), *studyModel,
                                            static_cast<double>(repeats) * sampleSize);
        CWaitCursorScope wait;
        results = SimulatePLevels(pLevelsFrom, *studyModel, sampleSize, *hypothesis, repeats);
    }
    std::unique_ptr<int[]> power;
    if (report.power) {
        power = std::make_unique<int[]>(GRID_POINTS);
        std::copy(report.power->rejections.begin(), report.power->rejections.end(), power.get());
    }
    // A report carries no sample: its bar-chart page shows the test it gives without bars,
    // never the bars of a sample drawn before (or by its own p-level experiment).
    std::unique_ptr<Sample> undrawn;
    if (report.page == PAGE_BAR_CHART && studyModel) undrawn = std::make_unique<Sample>(sampleSize);

    // A report with a model states only what that model produced.
    if (model) DropResults();
    // Of the report's pages only the p-levels' are simulated anew; the others state the numbers
    // the report holds.
    ShowPage(report.page, report.page == PAGE_PLEVELS ? std::move(pLevelsWarning) : std::string());
    m_source = KindOf(from);
    Advance(from, from);
    if (model) {
        m_model = std::move(model);
        m_sampleSize = sampleSize;
        m_sample = std::move(sample);
    }
    if (hypothesis) {
        m_hypothesis = std::move(hypothesis);
        m_repeats = report.hypothesis->repeats;
        StorePLevels(std::move(results));
    }
    // The long-period source stands where the study the report states ended, so that the next
    // experiment takes no substream of it; the classic one where the p-levels left it.
    if (philox) Advance(from, PhiloxStream(philox->page.Seed(), philox->next));
    if (report.power) {
        if (report.power->level) m_pLevel = *report.power->level;
        m_power = std::move(power);
        m_powerRepeats = report.power->repeats;
    }
    if (report.page == PAGE_BAR_CHART) {
        if (undrawn) m_sample = std::move(undrawn);
        m_singleTest.reset();
        if (report.test) {
            m_singleTest = report.test->result;
            m_pLevel = report.test->pLevel;
        }
    }
}
