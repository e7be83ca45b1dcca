// The fast engine's scoring: each sample's test from its frequency table, and what the study
// counts of it, into the worker's own counts.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "numerics/distributions/distributions.h"
#include "numerics/engine/engine_workers.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/large_values.h"
#include "numerics/engine/study.h"
#include "numerics/gof/chisquare.h"
#include "numerics/gof/levels_below.h"
#include "numerics/models/sample.h"

namespace sivrak::engine {

// Tests and scores the samples of the study from their frequency tables, repetition by
// repetition; the last repetition's sample and test are kept.
class Scorer {
  public:
    Scorer(const RepeatedTest& study, const sivrak::kernels::KernelSet& kernels, long long total)
        : m_study(study),
          m_kernels(kernels),
          m_total(total),
          m_alphas(study.alphas.size()),
          m_statistics(StatisticsOf(study)),
          m_grouping(study.settings),
          m_hypothesis(study.settings.hypothesis) {
        m_grouping.statistic = m_statistics.front();
    }

    const sivrak::kernels::KernelSet& Kernels() const { return m_kernels; }
    int SampleSize() const { return m_study.sampleSize; }
    long long LastIndex() const { return m_total - 1; }

    // Repetition `index`, whose sample has `classes` classes counted in freq.
    void Score(Worker& w, const int* freq, int classes, long long index) {
        // Workers go through the repetitions in order within their chunks: the pass changes
        // rarely, and a division for every sample would cost as much as its grouping.
        if (w.passBegin < 0 || index < w.passBegin || index >= w.passBegin + m_study.repeats) {
            w.pass = static_cast<int>(index / m_study.repeats);
            w.passBegin = static_cast<long long>(w.pass) * m_study.repeats;
            if (m_hypothesis == Hypothesis::kP0Given) {
                w.grouping.Reset(*m_study.hypotheses[w.pass], m_study.sampleSize, m_grouping);
            }
        }
        const int pass = w.pass;
        const std::size_t statistics = m_statistics.size();
        // One statistic, the grouping's own, takes the shortest way.
        double alone = 0.0;
        double* values = statistics == 1 ? &alone : w.statistics.data();
        const int groups = Groups(w, freq, classes, values);
        if (CannotAccept(groups, m_hypothesis)) ++w.untestable[static_cast<std::size_t>(pass)];
        int* rejections =
            w.rejections.data() + static_cast<std::size_t>(pass) * statistics * m_alphas;
        std::size_t decided = 0;  // the statistics whose rejections are counted
        if (pass == 0 && (m_study.pLevels || m_study.levelCount > 0)) {
            const double pLevel =
                RepeatedTestPLevel(groups, values[0], m_study.settings.tails, m_hypothesis);
            if (m_study.pLevels) m_study.pLevels[index] = pLevel;
            if (m_study.levelCount > 0) {
                AddLevelsBelow({&pLevel, 1},
                               {m_study.levels, static_cast<std::size_t>(m_study.levelCount)},
                               w.below.data());
            }
            if (m_study.rejections) {
                for (std::size_t a = 0; a < m_alphas; ++a) {
                    // The rule of RepeatedTestRejects, on the p-level already evaluated.
                    const auto byPLevel = [&](double, int) {
                        return PLevelRejects(pLevel, m_study.alphas[a]);
                    };
                    if (RepeatedTestRejectsBy(groups, values[0], byPLevel, m_hypothesis)) {
                        ++rejections[a];
                    }
                }
            }
            decided = 1;
        }
        for (std::size_t s = decided; m_study.rejections && s < statistics; ++s) {
            for (std::size_t a = 0; a < m_alphas; ++a) {
                if (w.decide[a].Rejects(groups, values[s], m_hypothesis)) {
                    ++rejections[s * m_alphas + a];
                }
            }
        }
        if (m_study.statisticValues || m_study.criticalValues) {
            Calibrate(w, groups, values, index);
        }
    }

    // The last repetition's sample, whole, n values: given out to be drawn into.
    Sample& Last() {
        if (!m_lastSample) {
            m_lastSample = std::make_unique<Sample>(0);
            m_lastSample->m_size = m_study.sampleSize;
            SizeLargeValues(m_lastSample->m_values, m_study.sampleSize);
        }
        return *m_lastSample;
    }
    // The last repetition's sample has been drawn into Last() and tabulated: its test.
    void KeepLast() {
        Sample& sample = *m_lastSample;
        sample.m_frequencies.resize(sample.m_classes);
        if (m_hypothesis != Hypothesis::kP0Given) {
            EstimatedTest estimated;
            std::vector<double> values(m_statistics.size());
            estimated.Score(sample.m_frequencies.data(), sample.m_classes, sample.m_size,
                            m_study.settings, m_statistics.data(), static_cast<int>(values.size()),
                            values.data());
            m_lastTest = std::make_unique<ChiSquareTest>(estimated.Test());
            return;
        }
        m_lastTest = std::make_unique<ChiSquareTest>(m_study.hypotheses.back(), &sample);
        m_lastTest->Group(m_study.settings);
    }
    // A small last sample, drawn into the worker's batch: a copy of it.
    void KeepLast(const Sample& sample) {
        m_lastSample = std::make_unique<Sample>(sample);
        KeepLast();
    }

    std::unique_ptr<Sample> m_lastSample;
    std::unique_ptr<ChiSquareTest> m_lastTest;

  private:
    // The groups of a sample and its statistics into values: under the pass's p0 by the shared
    // grouping, or under the sample's own estimate (the reference engine's function too).
    int Groups(Worker& w, const int* freq, int classes, double* values) {
        const int count = static_cast<int>(m_statistics.size());
        if (m_hypothesis != Hypothesis::kP0Given) {
            return w.estimated.Score(freq, classes, m_study.sampleSize, m_study.settings,
                                     m_statistics.data(), count, values);
        }
        return count == 1 ? w.grouping.Score(freq, classes, *values)
                          : w.grouping.Score(freq, classes, m_statistics.data(), count, values);
    }

    // The size correction's part of Score: the first hypothesis's statistics recorded, and
    // each testable statistic counted against its critical value.
    void Calibrate(Worker& w, int groups, const double* values, long long index) {
        const std::size_t statistics = m_statistics.size();
        const bool testable = !CannotAccept(groups, m_hypothesis);
        if (w.pass == 0 && m_study.statisticValues) {
            for (std::size_t s = 0; s < statistics; ++s) {
                m_study.statisticValues[s * static_cast<std::size_t>(m_study.repeats) +
                                        static_cast<std::size_t>(index)] =
                    testable ? values[s] : std::numeric_limits<double>::quiet_NaN();
            }
            if (m_study.estimates) {
                m_study.estimates[index] =
                    testable ? w.estimated.Estimate() : std::numeric_limits<double>::quiet_NaN();
            }
        }
        if (!m_study.criticalValues || !testable) return;
        const std::size_t first = static_cast<std::size_t>(w.pass) * statistics * m_alphas;
        const double* critical = m_study.criticalValues + first;
        int* exceeding = w.exceeding.data() + first;
        for (std::size_t s = 0; s < statistics; ++s) {
            for (std::size_t a = 0; a < m_alphas; ++a) {
                if (values[s] > critical[s * m_alphas + a]) ++exceeding[s * m_alphas + a];
            }
        }
    }

    const RepeatedTest& m_study;
    const sivrak::kernels::KernelSet& m_kernels;
    long long m_total;
    std::size_t m_alphas;
    std::vector<Statistic> m_statistics;
    TestSettings m_grouping;  // the study's settings with its first statistic
    Hypothesis m_hypothesis;
};

}  // namespace sivrak::engine
