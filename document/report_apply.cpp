// The report applied to the document: what a save writes of the study, and a report read into
// it, its p-level experiment run anew from where the report says it began.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "document/sivrak_doc.h"
#include "numerics/models/geom_method.h"
#include "platform/cursor.h"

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
    report.tails = m_pageTests.tails;
    if (m_model) report.model = ReportModel{m_model->m_p, MethodOf(*m_model), m_sampleSize};
    if (m_hypothesis) {
        report.hypothesis = ReportHypothesis{m_hypothesis->m_p, m_repeats, m_hypothesisKind};
    }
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

TestSettings CSivrakDoc::TestsOf(const Report& report) const {
    TestSettings tests = m_pageTests;
    tests.tails = report.tails;
    return tests;
}

void CSivrakDoc::DropResults() noexcept {
    m_hypothesis.reset();
    m_hypothesisKind = ::Hypothesis::kP0Given;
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

// What a report brings, built aside from the document: the source its experiments drew from,
// the model it names with its sample not yet drawn, its hypothesis with the p-levels simulated
// anew, its power curve, and the undrawn sample of its bar-chart page.
struct CSivrakDoc::ReportResults {
    StudyStream from;
    std::unique_ptr<GeomDistribution> model;
    std::unique_ptr<Sample> sample;
    int sampleSize = 0;
    std::unique_ptr<ExpGeom> hypothesis;
    PLevelResults pLevels;
    std::string pLevelsWarning;
    std::unique_ptr<int[]> power;
    std::unique_ptr<Sample> undrawn;
};

void CSivrakDoc::ApplyReport(const Report& report) {
    // The new members are built aside, the p-level experiment included, and stored only once
    // all of them exist: a lack of memory or a cancel on the way leaves the document exactly
    // as it was.
    StoreReport(report, BuildReport(report));
}

CSivrakDoc::ReportResults CSivrakDoc::BuildReport(const Report& report) {
    // The source the report's experiments drew from: the long-period one where it names it,
    // its p-levels from where they began, else the classic one from where it stands.
    const std::optional<ReportSource>& philox = report.source;
    ReportResults r;
    r.from = philox ? StudyStream(philox->page) : StudyStream(m_stream);
    const StudyStream pLevelsFrom =
        philox ? StudyStream(PhiloxStream(philox->page.Seed(), philox->pLevels)) : r.from;

    r.sampleSize = m_sampleSize;
    if (report.model) {
        r.model = MakeModel(report.model->method, report.model->p);
        r.sampleSize = report.model->sampleSize;
        r.sample = std::make_unique<Sample>(r.sampleSize);  // not drawn
    }
    const GeomDistribution* studyModel = r.model ? r.model.get() : m_model.get();
    if (report.hypothesis) {
        const int repeats = report.hypothesis->repeats;
        r.hypothesis = std::make_unique<ExpGeom>(report.hypothesis->p0);
        r.pLevelsWarning = WarnOfStreamPeriod(KindOf(r.from), *studyModel,
                                              static_cast<double>(repeats) * r.sampleSize);
        CWaitCursorScope wait;
        r.pLevels = SimulatePLevels(pLevelsFrom, *studyModel, r.sampleSize, *r.hypothesis,
                                    report.hypothesis->kind, repeats, TestsOf(report));
    }
    if (report.power) {
        r.power = std::make_unique<int[]>(GRID_POINTS);
        std::copy(report.power->rejections.begin(), report.power->rejections.end(), r.power.get());
    }
    // A report carries no sample: its bar-chart page shows the test it gives without bars,
    // never the bars of a sample drawn before (or by its own p-level experiment).
    if (report.page == PAGE_BAR_CHART && studyModel) {
        r.undrawn = std::make_unique<Sample>(r.sampleSize);
    }
    return r;
}

void CSivrakDoc::StoreReport(const Report& report, ReportResults r) noexcept {
    const std::optional<ReportSource>& philox = report.source;
    // A report with a model states only what that model produced.
    if (r.model) DropResults();
    // Of the report's pages only the p-levels' are simulated anew; the others state the numbers
    // the report holds.
    ShowPage(report.page,
             report.page == PAGE_PLEVELS ? std::move(r.pLevelsWarning) : std::string());
    // The study goes on with the tails its report was saved with.
    m_pageTests = TestsOf(report);
    m_source = KindOf(r.from);
    Advance(r.from, r.from);
    if (r.model) {
        m_model = std::move(r.model);
        m_sampleSize = r.sampleSize;
        m_sample = std::move(r.sample);
    }
    if (r.hypothesis) {
        m_hypothesis = std::move(r.hypothesis);
        m_hypothesisKind = report.hypothesis->kind;
        m_repeats = report.hypothesis->repeats;
        StorePLevels(std::move(r.pLevels));
    }
    // The long-period source stands where the study the report states ended, so that the next
    // experiment takes no substream of it; the classic one where the p-levels left it.
    if (philox) Advance(r.from, PhiloxStream(philox->page.Seed(), philox->next));
    if (report.power) {
        if (report.power->level) m_pLevel = *report.power->level;
        m_power = std::move(r.power);
        m_powerRepeats = report.power->repeats;
    }
    if (report.page == PAGE_BAR_CHART) {
        if (r.undrawn) m_sample = std::move(r.undrawn);
        m_singleTest.reset();
        if (report.test) {
            m_singleTest = report.test->result;
            m_pLevel = report.test->pLevel;
        }
    }
}
