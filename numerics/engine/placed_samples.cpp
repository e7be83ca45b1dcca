// Studies whose samples are placed: where repetition i starts is known before any sample is
// drawn, so each worker takes chunks of repetitions wherever they lie, and the outcome cannot
// depend on how many workers there are.
#include <algorithm>
#include <vector>

#include "numerics/engine/draw_and_score.h"
#include "numerics/engine/parallel_for.h"
#include "numerics/engine/study_run.h"

namespace sivrak::engine {
namespace {

// The transform on the classic stream: every sample takes exactly n uniforms, so repetition i
// starts i n draws on. A chunk jumps once to its first sample; each sample ends where the next
// begins.
class ClassicTransformSamples {
  public:
    ClassicTransformSamples(RandomStream start, double logQ,
                            const sivrak::kernels::KernelSet& kernels)
        : m_state(start.State()), m_logQ(logQ), m_kernels(kernels) {}

    void Begin(long long) {}
    const int* Fill(int* out, int count) {
        m_state = m_kernels.DrawTransform(m_state, m_logQ, out, count);
        return out;
    }

  private:
    std::uint32_t m_state;
    double m_logQ;
    const sivrak::kernels::KernelSet& m_kernels;
};

// A table on the classic stream: every variate takes exactly two words, so repetition i starts
// 2 i n draws on. The table's kernel draws them, as the model's generation does word by word.
class ClassicTableSamples {
  public:
    ClassicTableSamples(RandomStream start, const ClassTable& table,
                        const sivrak::kernels::KernelSet& kernels)
        : m_state(start.State()), m_table(table), m_kernels(kernels) {}

    void Begin(long long) {}
    const int* Fill(int* out, int count) {
        m_state = m_kernels.DrawTable(m_state, m_table, out, count);
        return out;
    }

  private:
    std::uint32_t m_state;
    const ClassTable& m_table;
    const sivrak::kernels::KernelSet& m_kernels;
};

// The long-period source: every repetition draws from a substream of its own, from its start
// (PhiloxSubstreamOf), whichever generator draws it.
class PhiloxSamples {
  public:
    PhiloxSamples(const RepeatedTest& study, const PhiloxStream& start, const VectorDraw& draw,
                  const sivrak::kernels::KernelSet& kernels)
        : m_study(study), m_start(start), m_kernels(kernels) {
        m_at.key = start.Key();
        std::visit(
            Overloaded{[&](const TransformDraw& d) {
                           m_logQ = d.logQ;
                           m_transform = true;
                       },
                       [&](const TrialDraw& d) { m_threshold = PhiloxFailureThreshold(d.p); },
                       [&](const TableDraw& d) { m_table = d.table; }},
            draw);
    }

    void Begin(long long index) {
        // The repetitions of a chunk share their hypothesis but at its edges: a division for
        // every sample would cost as much as a small sample's grouping.
        if (m_passBegin < 0 || index < m_passBegin || index >= m_passBegin + m_study.repeats) {
            m_pass = static_cast<int>(index / m_study.repeats);
            m_passBegin = static_cast<long long>(m_pass) * m_study.repeats;
        }
        m_at.substream = PhiloxSubstreamOf(m_study, m_start, m_pass, index - m_passBegin);
        m_at.draw = 0;
    }
    const int* Fill(int* out, int count) {
        if (m_table) {
            m_at.draw = m_kernels.DrawPhiloxTable(m_at, *m_table, out, count);
            return out;
        }
        m_at.draw = m_transform ? m_kernels.DrawPhiloxTransform(m_at, m_logQ, out, count)
                                : m_kernels.DrawPhiloxTrials(m_at, m_threshold, out, count);
        return out;
    }

  private:
    const RepeatedTest& m_study;
    PhiloxStream m_start;
    const sivrak::kernels::KernelSet& m_kernels;
    PhiloxPlace m_at;
    bool m_transform = false;
    double m_logQ = 0.0;
    std::uint32_t m_threshold = 0;
    const ClassTable* m_table = nullptr;
    int m_pass = 0;
    long long m_passBegin = -1;
};

// Chunks of repetitions on the team's workers; samplesAt(first) gives the samples of a chunk
// from its first repetition on.
template <class SamplesAt>
void RunChunks(StudyRun& r, SamplesAt samplesAt) {
    const long long chunk = ChunkOf(r.total, r.study.sampleSize, r.team.Size(), r.tuning);
    const long long chunks = (r.total + chunk - 1) / chunk;
    ParallelFor(r.team, chunks, r.progress, [&](int worker, long long c) {
        const long long first = c * chunk;
        const long long end = std::min(r.total, first + chunk);
        auto samples = samplesAt(first);
        DrawAndScore(r.workers[worker], r.scorer, first, end, samples);
        r.progress.Add(worker, end - first);
    });
}

}  // namespace

StudyStream RunPhiloxSamples(StudyRun& r, const PhiloxStream& start) {
    RunChunks(r,
              [&](long long) { return PhiloxSamples(r.study, start, r.draw, r.scorer.Kernels()); });
    return PhiloxStreamAfter(r.study, start);
}

StudyStream RunClassicTransform(StudyRun& r, const RandomStream& start, const TransformDraw& draw) {
    const auto n = static_cast<std::uint64_t>(r.study.sampleSize);
    const double logQ = draw.logQ;
    RunChunks(r, [&](long long first) {
        return ClassicTransformSamples(start.Ahead(static_cast<std::uint64_t>(first) * n), logQ,
                                       r.scorer.Kernels());
    });
    return start.Ahead(static_cast<std::uint64_t>(r.total) * n);
}

StudyStream RunClassicTable(StudyRun& r, const RandomStream& start, const TableDraw& draw) {
    const auto words = static_cast<std::uint64_t>(r.study.sampleSize) * kTableDrawWords;
    RunChunks(r, [&](long long first) {
        return ClassicTableSamples(start.Ahead(static_cast<std::uint64_t>(first) * words),
                                   *draw.table, r.scorer.Kernels());
    });
    return start.Ahead(static_cast<std::uint64_t>(r.total) * words);
}

}  // namespace sivrak::engine
