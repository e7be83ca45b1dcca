// The one document: the model, the hypothesis, the last sample and test and the results of the
// three experiments; the four commands of the Model menu with their enabling; the report file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "document/page_data.h"
#include "document/report_file.h"
#include "document/stream_period.h"
#include "document/sweep_table.h"
#include "numerics/engine/engine.h"
#include "numerics/engine/worker_pool.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/grid.h"
#include "platform/document.h"

// What the last power sweep of the window asked for, offered again by its dialog.
struct SweepChoice {
    int modelKind = 0;           // the position of the true model's kind: the geometric law
    std::vector<double> truePs;  // none: the model's p, whatever it is when the dialog opens
    std::string modelValues;     // the values of the models of another kind, or a pmf's file
    std::vector<double> hypotheses{0.3, 0.4, 0.6, 0.7};
    std::vector<::Hypothesis> hypothesisKinds;  // of each hypothesis; none: every p0 given
    std::vector<int> sampleSizes{25, 50, 100, 200, 400};
    std::vector<double> alphas{kDefaultLevel};
    int repeats = 1000;
    int sizeCorrect = 0;  // the null samples of the size-corrected power; 0: none
    // The named statistics chosen (Pearson's alone) and further lambdas.
    std::array<bool, 6> namedStatistics{true, false, false, false, false, false};
    std::vector<double> otherLambdas;
    bool asymptoticCurves = false;
    bool exactTails = false;
    UntestableRule rule = kSweepUntestableRule;
};

class CSivrakDoc : public CDocument {
  public:
    CSivrakDoc();
    ~CSivrakDoc() override;

    bool OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    bool OnCmdMsg(unsigned id, CCmdUI* pUI) override;

    // The repeated test of the p-level experiment: m_repeats samples from the model, each
    // tested against the hypothesis; the p-levels and their counts over the grid.
    void ComputePLevels();

    // Seeds both random sources with `seed` instead of the clock: the long-period source takes
    // all 64 bits, the classic source the low 32 (the seed itself, for the seeds it takes).
    void SeedSources(std::int64_t seed);
    // The source the commands draw from; each keeps where it stands while the other is used.
    void SelectSource(RandomSourceKind source) { m_source = source; }
    // How the experiments of the pages (a sample, the p-levels, the power curve) evaluate their
    // p-levels from now on: the classic tails, as always, or the exact ones. A report read sets
    // them as it was saved with. The pages and the report state the exact tails.
    void SetTails(ChiSquareTails tails) { m_pageTests.tails = tails; }
    // Where the source in use stands, and where an experiment that changes no page (a sweep)
    // left the source it drew from.
    // A source without its case in either does not compile (the switch has no default, and
    // -Werror=switch makes a missing case an error).
    StudyStream Stream() const {
        switch (m_source) {
            case RandomSourceKind::kClassic:
                return m_stream;
            case RandomSourceKind::kPhilox:
                return m_philox;
        }
        throw std::invalid_argument("not a random source");
    }
    void SetStream(const StudyStream& stream) {
        std::visit(Overloaded{[this](const RandomStream& classic) { m_stream = classic; },
                              [this](const PhiloxStream& philox) { m_philox = philox; }},
                   stream);
    }
    // Where the experiment on the page began (for the page without results, where the source
    // in use stands now): a report and the page's numbers name it, so that the study can be run
    // again exactly.
    StudyStream PageStream() const;

    // The fit of m_pLevels to the uniform law; needs p-levels. Worked out when first asked
    // for after an experiment (it sorts them) and kept while they stay.
    UniformFit PLevelsFit() const;

    // A power sweep of the model (its method; its p unless `sweep` lists true p) from where the
    // source stands, after the warning of a sweep that outgrows the classic source's period;
    // `rule` tells its power what to make of untestable samples. On success it is shown as the
    // page, m_sweep, and the source stands where its samples end. Throws CExperimentCancelled,
    // with nothing changed, when the user stops it. With `asymptoticCurves` its page draws the
    // asymptotic power beside each curve.
    void RunSweep(PowerSweep sweep, UntestableRule rule, bool asymptoticCurves = false);

    // Commands of the Model menu and their enabling.
    void OnModelParameters();
    void OnModelGenerateSample();
    void OnModelPLevels();
    // "PLevels" with p estimated from each sample (`hypothesis` kMaxLikelihood or kGrouped)
    // instead of a p0: `count` samples of the model, as the command with a p0 runs them. Throws
    // CExperimentCancelled when the user stops it.
    void RunEstimatedPLevels(::Hypothesis hypothesis, int count);
    void OnModelPowerFromP();
    // The power against sample size: its lists from a dialog, then RunSweep; throws
    // CExperimentCancelled when the user stops it.
    void OnModelSweep();
    void OnUpdateModelGenerateSample(CCmdUI* pCmdUI);
    void OnUpdateModelPLevels(CCmdUI* pCmdUI);
    void OnUpdateModelPowerFromP(CCmdUI* pCmdUI);
    void OnUpdateModelSweep(CCmdUI* pCmdUI);
    void OnUpdateFileNew(CCmdUI* pCmdUI);

    // What callers read of the study: the model (a BernullyGeom or an ExpGeom; none before the
    // first parameters), the sample size, the last sample and test, the hypothesis, the
    // p-levels with their counts, the power curve, the page and the sweep shown over it. Each
    // as the member it reads (below) describes it.
    const GeomDistribution* Model() const { return m_model.get(); }
    int SampleSize() const { return m_sampleSize; }
    const Sample* LastSample() const { return m_sample.get(); }
    const ChiSquareTest* LastTest() const { return m_test.get(); }
    const std::optional<SingleTestResult>& SingleTest() const { return m_singleTest; }
    double PLevel() const { return m_pLevel; }
    const ExpGeom* Hypothesis() const { return m_hypothesis.get(); }
    ::Hypothesis HypothesisKind() const { return m_hypothesisKind; }
    int Repeats() const { return m_repeats; }
    const double* PLevels() const { return m_pLevels.get(); }
    const int* PLevelCounts() const { return m_pLevelCounts.get(); }
    const int* UniformCounts() const { return m_uniformCounts.get(); }
    const int* Power() const { return m_power.get(); }
    int PowerRepeats() const { return m_powerRepeats; }
    PageKind Page() const { return m_page; }
    const std::string& Warning() const { return m_pageWarning; }
    const std::optional<SweepTable>& Sweep() const { return m_sweep; }
    // What the page shows, for the view and the page's CSV; it reads the document's arrays in
    // place, so it holds until the document next changes.
    PageData ShownPage() const;

    // The random sources and which of them is in use; where the p-levels began.
    RandomSourceKind Source() const { return m_source; }
    const RandomStream& ClassicStream() const { return m_stream; }
    const PhiloxStream& LongPeriodStream() const { return m_philox; }
    const StudyStream& PLevelsStart() const { return m_pLevelsStart; }
    // How the pages' samples are tested.
    const TestSettings& PageTests() const { return m_pageTests; }

    // How the experiments run, and the choice of the engine and of its workers (0: one per
    // processor the process may use).
    const EngineOptions& Engine() const { return m_engine; }
    void SetWorkers(int workers) { m_engine.workers = workers; }
    void UseEngine(ExperimentEngine engine, int workers, const EngineTuning& tuning = {}) {
        m_engine.engine = engine;
        m_engine.workers = workers;
        m_engine.tuning = tuning;
    }

    // Shows `table`, a sweep made outside the document (a search for n, parts added up), in
    // place of the page, as RunSweep shows its own.
    void ShowSweep(SweepTable table);
    // Shows `test`, the test of the user's data, in place of the page, as a sweep is shown.
    void ShowDataTest(DataTest test);
    const std::optional<DataTest>& DataTestShown() const { return m_dataTest; }
    // File > Test Data... for the file at `path`, which the window asked for: p0 from its
    // dialog (offered: the last test's, else the hypothesis's), then the file's test with
    // Pearson's statistic, groups expecting at least 5, as the page shown. A file refused shows
    // its message and changes nothing; so does Cancel. Whether the test is shown.
    bool TestDataFile(const std::string& path);
    // Shows `test` after its Monte Carlo p-values from `samples` samples (none for 0, or for
    // data left without a degree of freedom), drawn from where the source stands, which then
    // stands where they end: under p0, each grouped by the data's rule or, with `fixedGroups`
    // (p0 given only), counted into the data's groups; under the estimate, a parametric
    // bootstrap. Throws CExperimentCancelled, with nothing changed, when the user stops it.
    void ShowDataTestSimulated(DataTest test, int samples, bool fixedGroups = false);

  private:
    // Tests set up pages of fixed numbers, which no experiment makes, through it.
    friend struct CSivrakDocInternals;

    // The model every sample is drawn from: a BernullyGeom or an ExpGeom.
    std::unique_ptr<GeomDistribution> m_model;
    // n of "Generate Sample" and "PLevels"; 0 until a model brings one.
    int m_sampleSize = 0;
    // The last sample drawn (or, after reading a report, one not yet drawn).
    std::unique_ptr<Sample> m_sample;
    // The hypothesised distribution; only its class probabilities are used.
    std::unique_ptr<ExpGeom> m_hypothesis;
    // How the p-levels' samples were tested: against m_hypothesis's p0, or with p estimated
    // from each sample (m_hypothesis then the model's p, which a report states for readers
    // that know no estimate).
    ::Hypothesis m_hypothesisKind = ::Hypothesis::kP0Given;
    // The p-level of the last single test; on the power page the significance level.
    double m_pLevel = kDefaultLevel;
    // Repetitions of the repeated experiments; 0 until a p-level experiment or report sets it.
    int m_repeats = 0;
    // The p-level of each repetition of the p-level experiment (m_repeats entries).
    std::unique_ptr<double[]> m_pLevels;
    // The last test, grouped.
    std::unique_ptr<ChiSquareTest> m_test;
    // The single test the bar-chart page states: that of "Generate Sample", or the one a
    // report's results give; none when a report gives none. A report carries no sample, so
    // the test it gives stands without bars.
    std::optional<SingleTestResult> m_singleTest;
    PageKind m_page = PAGE_NONE;
    // The warning of the experiment that made the page's numbers, when it drew more than the
    // classic source's period (StreamPeriodWarning); empty for none. The page and its CSV state
    // it; the report does not.
    std::string m_pageWarning;
    // The last power sweep, shown in place of the page until the next command that shows a page
    // (another experiment, new parameters, a report read). The report, the page's start and
    // the page's name stay those of the page beneath: a sweep's record is its table.
    std::optional<SweepTable> m_sweep;
    // The last test of the user's data, shown as the sweep is, until the next command that shows
    // a page or a sweep; no report carries it.
    std::optional<DataTest> m_dataTest;
    // What the window's sweep asked for last, offered again the next time.
    SweepChoice m_sweepChoice;
    // Rejections at each hypothesised parameter of the power grid (GRID_POINTS entries).
    std::unique_ptr<int[]> m_power;
    // The repetitions m_power was counted over: its fractions divide by this, since a later
    // p-level experiment may change m_repeats while the power curve stays.
    int m_powerRepeats = 0;
    // For each level of the grid, how many p-levels lie strictly below it (entry 0: 0).
    std::unique_ptr<int[]> m_pLevelCounts;
    // For each level, the count the uniform law would give: g * m_repeats + 0.5, truncated.
    std::unique_ptr<int[]> m_uniformCounts;

    // The random sources the commands draw from, both seeded from the clock when the document
    // is made, and which of them is in use. A command that stops part way leaves them as they
    // were.
    RandomSourceKind m_source = RandomSourceKind::kClassic;
    RandomStream m_stream;  // the classic source
    PhiloxStream m_philox;  // the long-period source
    // Where the experiment of the page began, on the source it drew from.
    StudyStream m_pageStart;
    // Where the p-levels of m_pLevels began, on the source they drew from.
    StudyStream m_pLevelsStart;
    // How the pages' samples are tested: Pearson's statistic over groups that expect
    // kMinExpected, p0 given, as the pages always have; the tails as set or as a report read
    // states them.
    TestSettings m_pageTests;
    // How the experiments run: the engine, the number of workers (the window and sivrak-cli
    // leave it at one per processor the process may use), the tuning, and the document's own
    // pool of threads and the storage its workers keep between experiments.
    EngineOptions m_engine;

    // The outcome of one p-level experiment, built aside from the document.
    struct PLevelResults {
        std::unique_ptr<double[]> pLevels;
        std::unique_ptr<int[]> counts;
        std::unique_ptr<int[]> uniform;
        StudyStream start;  // where it began
        StudyEnd end;       // the stream after it, its last sample and test
    };

    // Shows `page`, made by an experiment that drew past the classic source's period when
    // `warning` says so, and no longer the sweep shown over the last one.
    void ShowPage(PageKind page, std::string warning = {});
    // Shows `page` for the results an experiment has just stored, which make the document
    // modified until a save writes them, and updates the views. (A sweep does not: no report
    // carries it, so a save could not keep it; its record is its CSV.)
    void ShowResults(PageKind page, std::string warning = {});
    // What a save writes: the parameters and the results of the page.
    Report ReportOf() const;
    // Reads `report` into the study, replacing what it carries. A report with a model block
    // starts the study afresh: no earlier result stays beside results its model never produced.
    // Nothing changes unless all of it can be stored.
    void ApplyReport(const Report& report);
    // ApplyReport's halves: all the report brings, built aside (its p-level experiment run),
    // then stored in the document, which cannot fail.
    struct ReportResults;
    ReportResults BuildReport(const Report& report);
    void StoreReport(const Report& report, ReportResults results) noexcept;
    // How the pages' samples are tested in the study `report` states: with its tails.
    TestSettings TestsOf(const Report& report) const;
    // Forgets every result: the hypothesis, the p-levels, the power curve and its level, the
    // last sample and test. Cannot fail.
    void DropResults() noexcept;
    // The p-level experiment, changing nothing in the document: `repeats` samples of `n` from
    // `model`, each tested against `hypothesis` as `tests` says, from the stream `from`. Throws
    // CExperimentCancelled when the user stops it.
    PLevelResults SimulatePLevels(const StudyStream& from, const GeomDistribution& model, int n,
                                  const GeomDistribution& hypothesis, ::Hypothesis kind,
                                  int repeats, const TestSettings& tests);
    // The p-level experiment of `count` samples against `hypothesis` of `kind`, stored and shown
    // as the page; throws CExperimentCancelled when the user stops it, changing nothing.
    void RunPLevels(std::unique_ptr<ExpGeom> hypothesis, ::Hypothesis kind, int count);
    // Stores results made by SimulatePLevels; cannot fail.
    void StorePLevels(PLevelResults results) noexcept;
    // Runs `study` with the document's engine, progress going to the front end's sink; throws
    // CExperimentCancelled when the user stops it.
    StudyEnd Run(RepeatedTest& study);
    // Stores where an experiment left a source, and where it began as the page's start.
    void Advance(const StudyStream& start, const StudyStream& end);

    WorkerPool m_workers;
    EngineStorage m_kept;
    // Counts the p-level experiments stored, so that PLevelsFit knows its last answer's.
    long long m_pLevelsStored = 0;
    // PLevelsFit's last answer, and the p-levels it was for.
    mutable long long m_fitStored = -1;
    mutable const double* m_fitOf = nullptr;
    mutable int m_fitRepeats = 0;
    mutable UniformFit m_fit;
};
