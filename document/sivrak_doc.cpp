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

void CSivrakDoc::ShowPage(PageKind page, std::string warning) {
    m_page = page;
    m_pageWarning = std::move(warning);
    m_sweep.reset();
    m_dataTest.reset();
}

void CSivrakDoc::ShowResults(PageKind page, std::string warning) {
    ShowPage(page, std::move(warning));
    SetModifiedFlag();
    UpdateAllViews(nullptr, 0, nullptr);
}

void CSivrakDoc::ShowSweep(SweepTable table) {
    m_sweep = std::move(table);
    m_dataTest.reset();
    UpdateAllViews(nullptr, 0, nullptr);
}

void CSivrakDoc::ShowDataTest(DataTest test) {
    m_dataTest = std::move(test);
    m_sweep.reset();
    UpdateAllViews(nullptr, 0, nullptr);
}

PageData CSivrakDoc::ShownPage() const {
    PageData page;
    page.kind = m_page;
    page.model = m_model.get();
    page.sampleSize = m_sampleSize;
    page.sample = m_sample.get();
    page.singleTest = m_singleTest;
    page.pLevel = m_pLevel;
    if (m_hypothesis) page.p0 = m_hypothesis->m_p;
    page.hypothesis = m_hypothesisKind;
    page.repeats = m_repeats;
    page.pLevels = m_pLevels.get();
    page.pLevelCounts = m_pLevelCounts.get();
    page.uniformCounts = m_uniformCounts.get();
    page.fit = [this] { return PLevelsFit(); };
    page.power = m_power.get();
    page.powerRepeats = m_powerRepeats;
    page.warning = m_pageWarning;
    page.start = PageStream();
    page.tails = m_pageTests.tails;
    if (m_sweep) page.sweep = &*m_sweep;
    if (m_dataTest) page.dataTest = &*m_dataTest;
    return page;
}
