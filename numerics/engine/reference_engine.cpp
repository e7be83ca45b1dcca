// The reference engine: the repeated test as the plain loop it is, one sample after another
// with Sample and ChiSquareTest. The fast engine must give what this gives, to the bit.
#include <algorithm>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "numerics/engine/engine.h"
#include "numerics/gof/chisquare.h"
#include "numerics/gof/estimated_test.h"
#include "numerics/gof/levels_below.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

namespace {

// Where the samples come from, repetition after repetition: the classic stream runs on from
// sample to sample; on the long-period source each repetition reads a substream of its own
// from its start.
class ReferenceDraws {
  public:
    explicit ReferenceDraws(const RepeatedTest& study) : m_study(study), m_stream(study.stream) {}

    void Draw(Sample& sample, int pass, int repetition) {
        std::visit(
            Overloaded{
                [&](RandomStream& classic) { GenerateSample(m_study.model, sample, classic); },
                [&](const PhiloxStream& start) {
                    PhiloxSubstream substream(start.Key(),
                                              PhiloxSubstreamOf(m_study, start, pass, repetition));
                    GenerateSample(m_study.model, sample, substream);
                }},
            m_stream);
    }
    // Where the study leaves the stream: the classic one where its last sample ended, the
    // long-period one past the substreams of the whole study.
    StudyStream End() const {
        return std::visit(
            Overloaded{[](const RandomStream& classic) -> StudyStream { return classic; },
                       [&](const PhiloxStream& start) -> StudyStream {
                           return PhiloxStreamAfter(m_study, start);
                       }},
            m_stream);
    }

  private:
    const RepeatedTest& m_study;
    StudyStream m_stream;
};

// One sample's test: its groups, and its statistics into values. Under p0 given, the plain
// test against the hypothesis; under an estimated one, the test both engines share, whose
// grouped test is then the one kept.
int TestOne(const Sample& sample, const GeomDistribution* hypothesis, const TestSettings& settings,
            const std::vector<Statistic>& statistics, std::unique_ptr<ChiSquareTest>& test,
            EstimatedTest& estimation, std::vector<double>& values) {
    if (settings.hypothesis != Hypothesis::kP0Given) {
        const int groups =
            estimation.Score(sample.m_frequencies.data(), sample.m_classes, sample.m_size, settings,
                             statistics.data(), static_cast<int>(values.size()), values.data());
        if (test) {
            *test = estimation.Test();
        } else {
            test = std::make_unique<ChiSquareTest>(estimation.Test());
        }
        return groups;
    }
    if (test) {
        test->Reset(hypothesis, &sample);
    } else {
        test = std::make_unique<ChiSquareTest>(hypothesis, &sample);
    }
    test->Group(settings);
    for (std::size_t s = 0; s < statistics.size(); ++s)
        values[s] = test->StatisticBy(statistics[s]);
    return test->m_classes;
}

// The size correction's part of a repetition's statistic s: recorded for the first
// hypothesis, and counted against its critical values when testable.
void CountCalibrated(const RepeatedTest& study, int groups, double statistic, int pass, int r,
                     std::size_t s, const double* critical, int* exceeding) {
    const bool testable = !CannotAccept(groups, study.settings.hypothesis);
    if (pass == 0 && study.statisticValues) {
        study.statisticValues[s * static_cast<std::size_t>(study.repeats) + r] =
            testable ? statistic : std::numeric_limits<double>::quiet_NaN();
    }
    const std::size_t levels = study.alphas.size();
    for (std::size_t a = 0; critical && testable && a < levels; ++a) {
        if (statistic > critical[s * levels + a]) ++exceeding[s * levels + a];
    }
}

}  // namespace

std::optional<StudyEnd> RunReferenceTest(const RepeatedTest& study) {
    const int passes = static_cast<int>(study.hypotheses.size());
    const long long total = static_cast<long long>(study.repeats) * passes;
    ReferenceDraws draws(study);
    if (total <= 0) return StudyEnd{draws.End(), nullptr, nullptr};

    // One sample and one test serve every repetition: Reset rebuilds the test in the storage
    // it has.
    auto sample = std::make_unique<Sample>(study.sampleSize);
    std::unique_ptr<ChiSquareTest> test;
    std::vector<double> own;  // the p-levels, when only their counts are wanted
    double* pLevels = study.pLevels;
    if (!pLevels && study.levelCount > 0) {
        own.resize(study.repeats);
        pLevels = own.data();
    }
    long long done = 0;
    const std::vector<Statistic> statistics = StatisticsOf(study);
    const Hypothesis kind = study.settings.hypothesis;
    EstimatedTest estimation;  // where p is estimated from each sample
    std::vector<double> values(statistics.size());
    const std::size_t levels = study.alphas.size();
    const std::size_t counts = statistics.size() * levels;  // of one hypothesis
    for (int pass = 0; pass < passes; ++pass) {
        const GeomDistribution* hypothesis = study.hypotheses[pass];
        int* rejected = study.rejections ? study.rejections + pass * counts : nullptr;
        std::fill(rejected, rejected + (rejected ? counts : 0), 0);
        const double* critical = study.criticalValues && study.exceeding
                                     ? study.criticalValues + pass * counts
                                     : nullptr;
        int* exceeding = critical ? study.exceeding + pass * counts : nullptr;
        std::fill(exceeding, exceeding + (exceeding ? counts : 0), 0);
        if (study.untestable) study.untestable[pass] = 0;
        for (int r = 0; r < study.repeats; ++r) {
            draws.Draw(*sample, pass, r);
            sample->Tabulate();
            const int groups =
                TestOne(*sample, hypothesis, study.settings, statistics, test, estimation, values);
            if (study.untestable && CannotAccept(groups, kind)) ++study.untestable[pass];
            if (pass == 0 && study.estimates) {
                study.estimates[r] = CannotAccept(groups, kind)
                                         ? std::numeric_limits<double>::quiet_NaN()
                                         : estimation.Estimate();
            }
            const ChiSquareTails tails = study.settings.tails;
            for (std::size_t s = 0; s < statistics.size(); ++s) {
                const double statistic = values[s];
                if (s == 0 && pass == 0 && pLevels) {
                    pLevels[r] = RepeatedTestPLevel(groups, statistic, tails, kind);
                }
                for (std::size_t a = 0; rejected && a < levels; ++a) {
                    if (RepeatedTestRejects(groups, statistic, study.alphas[a], tails, kind)) {
                        ++rejected[s * levels + a];
                    }
                }
                CountCalibrated(study, groups, statistic, pass, r, s, critical, exceeding);
            }
            // The progress hears of every 64th repetition and of the last.
            ++done;
            if ((done % 64 == 0 || done == total) && study.progress &&
                !study.progress(done, total)) {
                return std::nullopt;
            }
        }
    }
    if (study.below) {
        std::fill(study.below, study.below + study.levelCount, 0);
        AddLevelsBelow({pLevels, static_cast<std::size_t>(study.repeats)},
                       {study.levels, static_cast<std::size_t>(study.levelCount)}, study.below);
    }
    return StudyEnd{draws.End(), std::move(sample), std::move(test)};
}
