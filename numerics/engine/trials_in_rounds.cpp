#include <algorithm>
#include <utility>
#include <vector>

#include "numerics/engine/draw_and_score.h"
#include "numerics/engine/parallel_for.h"
#include "numerics/engine/study_run.h"

namespace sivrak::engine {
namespace {

// Values of a sample that spans rounds that one task tabulates: enough that a task outweighs
// handing it out, few enough that every worker gets several of a round's.
constexpr long long kOpenPiece = 1 << 14;

// A table and its classes.
struct PartTable {
    std::vector<int> table;
    int classes = 0;
};

// A sample whose variates come from more than one round: its table so far, kept between
// rounds (the last repetition's values go to its whole sample as well). Within a round every
// worker tabulates pieces of it into a table of its own, and the tables add up.
struct OpenSample {
    long long index = -1;  // none
    long long taken = 0;   // values taken so far
    PartTable whole;
    std::vector<PartTable> parts;  // one per worker, this round's pieces
    long long from = 0, to = 0;    // this round's values, in the study's numbering
    long long pieces = 0;

    // Its values [from, to) in this round, cut into pieces.
    void Plan(long long first, long long end) {
        from = first;
        to = std::max(first, end);
        pieces = (to - from + kOpenPiece - 1) / kOpenPiece;
    }
};

// The samples that lie whole in a round, read in order where they lie.
struct RoundSamples {
    TrialRounds::Reader reader;

    void Begin(long long) {}
    const int* Fill(int* buffer, int count) { return reader.Take(count, buffer); }
};

// Piece `k` of this round's values of `open`, in the round that begins with variate
// `base`, on `worker`: into the worker's part of its table, and for the last repetition
// into its whole sample too.
void TabulatePiece(StudyRun& r, TrialRounds& rounds, int worker, OpenSample& open, long long base,
                   long long k) {
    const sivrak::kernels::KernelSet& kernels = r.scorer.Kernels();
    Worker& w = r.workers[worker];
    const long long from = open.from + k * kOpenPiece;
    int left = static_cast<int>(std::min(open.to - from, kOpenPiece));
    int* kept = open.index == r.scorer.LastIndex()
                    ? r.scorer.Last().m_values.data() + open.taken + (from - open.from)
                    : nullptr;
    PartTable& part = open.parts[worker];
    // Where the values lie, stretch by stretch: a piece that crosses from one stretch into
    // the next is not copied to be read once.
    TrialRounds::Reader reader = rounds.ReaderAt(from - base);
    while (left > 0) {
        int count;
        const int* values = reader.Next(left, count);
        if (kept) {
            values = std::copy_n(values, count, kept) - count;
            kept += count;
        }
        const int classes = kernels.Tabulate(values, count, part.classes, w.pieceTable, w.scratch);
        AddTable(part.table, part.classes, w.pieceTable, classes);
        left -= count;
    }
}

// After a round: the workers' parts added into `open`'s table, and the sample scored on the
// calling thread (worker 0) once it has all n values.
void Gather(StudyRun& r, OpenSample& open) {
    const int n = r.study.sampleSize;
    for (PartTable& part : open.parts) {
        if (part.classes == 0) continue;
        AddTable(open.whole.table, open.whole.classes, part.table, part.classes);
        part.classes = 0;
    }
    open.taken += open.to - open.from;
    open.from = open.to = open.pieces = 0;
    if (open.taken < n) return;
    Worker& w = r.workers[0];
    if (open.index == r.scorer.LastIndex()) {
        Sample& sample = r.scorer.Last();
        sample.m_classes = open.whole.classes;
        sample.m_frequencies.assign(open.whole.table.begin(),
                                    open.whole.table.begin() + open.whole.classes);
        r.scorer.Score(w, sample.m_frequencies.data(), sample.m_classes, open.index);
        r.scorer.KeepLast();
    } else {
        r.scorer.Score(w, open.whole.table.data(), open.whole.classes, open.index);
    }
    r.progress.Add(0, 1);
    open.index = -1;
    open.taken = 0;
    open.whole.classes = 0;
}

}  // namespace

// Trial by trial on several workers, a round at a time (trials_rounds.h). The team scores the
// samples that lie whole in a round, and shares out in pieces the samples at its edges: the
// one begun in an earlier round, which it finishes (or goes on with), and the one begun here
// that goes on into the next, which it starts. Each keeps its table between rounds.
StudyStream RunTrialsInRounds(StudyRun& r, const RandomStream& start, const TrialDraw& draw) {
    const int n = r.study.sampleSize;
    const long long needed = r.total * n;
    const sivrak::kernels::KernelSet& kernels = r.scorer.Kernels();
    TrialRounds rounds(r.rounds, start, draw.p, FailureThreshold(draw.p), kernels,
                       r.tuning.minStretchWords);
    OpenSample carried;  // begun in an earlier round
    OpenSample begun;    // begun in this round, going on into the next
    carried.parts.resize(r.team.Size());
    begun.parts.resize(r.team.Size());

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
        if (carried.index >= 0) carried.Plan(base, std::min(end, (carried.index + 1) * n));
        if (begins) begun.Plan(endWhole * n, end);
        // The last repetition's whole sample is made here, not by whichever piece comes first.
        if (carried.index == r.scorer.LastIndex() ||
            (begins && begun.index == r.scorer.LastIndex()))
            r.scorer.Last();
        // Tasks: the chunks of whole samples, then the pieces of the carried sample, then those
        // of the begun one.
        ParallelFor(r.team, chunks + carried.pieces + begun.pieces, r.progress,
                    [&](int worker, long long c) {
                        if (c < chunks) {
                            const long long first = firstWhole + c * chunk;
                            const long long last = std::min(endWhole, first + chunk);
                            RoundSamples samples{rounds.ReaderAt(first * n - base)};
                            DrawAndScore(r.workers[worker], r.scorer, first, last, samples);
                            r.progress.Add(worker, last - first);
                        } else if (c < chunks + carried.pieces) {
                            TabulatePiece(r, rounds, worker, carried, base, c - chunks);
                        } else {
                            TabulatePiece(r, rounds, worker, begun, base,
                                          c - chunks - carried.pieces);
                        }
                    });
        if (r.progress.Stopped()) break;
        if (carried.index >= 0) Gather(r, carried);
        if (begins) Gather(r, begun);
        if (carried.index < 0) std::swap(carried, begun);
        if (end == needed) return rounds.After(needed - 1 - base);
        base = end;
    }
    return RandomStream();  // stopped: the stream is not used
}

}  // namespace sivrak::engine
