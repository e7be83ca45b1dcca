#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "numerics/draw_and_score.h"
#include "numerics/parallel_for.h"
#include "numerics/study_run.h"

namespace sivrak::engine {
namespace {

// A sample whose variates come from more than one round: its table so far, kept between
// rounds (the last repetition's values go to its whole sample instead).
struct OpenSample {
    long long index = -1;  // none
    int taken = 0;         // values taken so far
    std::vector<int> table;
    int classes = 0;
};

// The samples that lie whole in a round, read in order where they lie.
struct RoundSamples {
    TrialRounds::Reader reader;

    void Begin(long long) {}
    const int* Fill(int* buffer, int count) { return reader.Take(count, buffer); }
};

}  // namespace

// Trial by trial on several workers, a round at a time (trials_rounds.h). The team scores the
// samples that lie whole in a round, and takes on as two more tasks the samples at its edges:
// the one begun in an earlier round, which it finishes (or goes on with), and the one begun
// here that goes on into the next, which it starts. Each keeps its table between rounds.
StudyStream RunTrialsInRounds(StudyRun& r) {
    const int n = r.study.sampleSize;
    const long long needed = r.total * n;
    const sivrak::kernels::KernelSet& kernels = r.scorer.Kernels();
    TrialRounds rounds(r.rounds, std::get<RandomStream>(r.study.stream), r.study.model->m_p,
                       FailureThreshold(r.study.model->m_p), kernels, r.tuning.minStretchWords);
    OpenSample carried;  // begun in an earlier round
    OpenSample begun;    // begun in this round, going on into the next
    // Values [from, to) of the study, in the round that begins with variate `base`, into
    // `open` on `worker`: its table, or the whole values of the last repetition. Scores it
    // once it has all n.
    const auto take = [&](int worker, OpenSample& open, long long base, long long from,
                          long long to) {
        Worker& w = r.workers[worker];
        const bool last = open.index == r.scorer.LastIndex();
        if (w.piece.size() < static_cast<std::size_t>(std::min(kPiece, n))) {
            w.piece.resize(std::min(kPiece, n));
        }
        for (; from < to;) {
            const int count = static_cast<int>(std::min<long long>(to - from, kPiece));
            if (last) {
                rounds.Copy(from - base, count, r.scorer.Last().m_values.data() + open.taken);
            } else {
                rounds.Copy(from - base, count, w.piece.data());
                const int classes =
                    kernels.Tabulate(w.piece.data(), count, open.classes, w.pieceTable, w.scratch);
                AddTable(open.table, open.classes, w.pieceTable, classes);
            }
            open.taken += count;
            from += count;
        }
        if (open.taken < n) return;
        if (last) {
            Sample& sample = r.scorer.Last();
            sample.m_classes =
                kernels.Tabulate(sample.m_values.data(), n, 0, sample.m_frequencies, w.scratch);
            r.scorer.Score(w, sample.m_frequencies.data(), sample.m_classes, open.index);
            r.scorer.KeepLast();
        } else {
            r.scorer.Score(w, open.table.data(), open.classes, open.index);
        }
        r.progress.Add(worker, 1);
        open = OpenSample{-1, 0, std::move(open.table), 0};
    };

    long long base = 0;  // the study's index of the round's first variate
    while (base < needed && !r.progress.Stopped()) {
        const long long wanted = std::min(needed - base, r.tuning.roundVariates * r.team.Size());
        rounds.Draw(r.team, wanted, [&] { return r.progress.Stopped(); });
        if (r.progress.Stopped()) break;
        const long long end = std::min(needed, base + rounds.Variates());
        const long long firstWhole = (base + n - 1) / n;
        const long long endWhole = std::max(firstWhole, end / n);
        // A sample that begins here and goes on: only when the one carried in ends here.
        const bool begins = end % n != 0 && endWhole * n >= base &&
                            (carried.index < 0 || (carried.index + 1) * n <= end);
        if (begins) begun.index = endWhole;
        const long long samples = endWhole - firstWhole;
        const long long chunk =
            std::max<long long>(1, ChunkOf(samples, n, r.team.Size(), r.tuning));
        const long long chunks = (samples + chunk - 1) / chunk;
        // Tasks: the chunks of whole samples, then the carried sample, then the begun one.
        ParallelFor(r.team, chunks + 2, r.progress, [&](int worker, long long c) {
            if (c < chunks) {
                const long long first = firstWhole + c * chunk;
                const long long last = std::min(endWhole, first + chunk);
                RoundSamples samples{rounds.ReaderAt(first * n - base)};
                DrawAndScore(r.workers[worker], r.scorer, first, last, samples);
                r.progress.Add(worker, last - first);
            } else if (c == chunks) {
                if (carried.index >= 0) {
                    take(worker, carried, base, base, std::min(end, (carried.index + 1) * n));
                }
            } else if (begins) {
                take(worker, begun, base, endWhole * n, end);
            }
        });
        if (r.progress.Stopped()) break;
        if (carried.index < 0) std::swap(carried, begun);
        if (end == needed) return rounds.After(needed - 1 - base);
        base = end;
    }
    return RandomStream();  // stopped: the stream is not used
}

}  // namespace sivrak::engine
