// The fast engine's inner loop, written once for every way a study's samples are drawn: a
// worker draws repetitions, tabulates them and scores them.
//
// The samples come from a source with two operations (the seam between the engine and the
// random sources):
// - Begin(i): the values that follow are those of repetition i. A source whose samples follow
//   one another in its stream (the classic one) has nothing to do; one that places each sample
//   (the long-period source's substreams) goes there.
// - Fill(buffer, count): the sample's next `count` values; returns where they are, in the
//   buffer (room for count) or where they already lie.
#pragma once

#include <algorithm>

#include "numerics/engine/engine_workers.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/scorer.h"

namespace sivrak::engine {

// Tabulates the n values of a sample that `samples` gives in order, in pieces of kPiece, into
// w.table and w.classes.
template <class Samples>
void TabulateInPieces(Worker& w, const sivrak::kernels::KernelSet& kernels, int n,
                      Samples& samples) {
    w.classes = 0;
    for (int at = 0; at < n; at += kPiece) {
        const int count = std::min(kPiece, n - at);
        const int* values = samples.Fill(w.piece.data(), count);
        if (at == 0) {
            w.classes = kernels.Tabulate(values, count, w.classes, w.table, w.scratch);
        } else {
            const int classes = kernels.Tabulate(values, count, w.classes, w.pieceTable, w.scratch);
            AddTable(w.table, w.classes, w.pieceTable, classes);
        }
    }
}

// Repetitions first .. end - 1, drawn from `samples`, tabulated and scored, small ones a batch
// at a time.
template <class Samples>
void DrawAndScore(Worker& w, Scorer& scorer, long long first, long long end, Samples& samples) {
    const sivrak::kernels::KernelSet& kernels = scorer.Kernels();
    const int n = scorer.SampleSize();
    if (!w.samples.empty()) {
        const long long batch = static_cast<long long>(w.samples.size());
        const int* values[kMaxBatch];
        for (long long i = first; i < end; i += batch) {
            const int count = static_cast<int>(std::min(batch, end - i));
            for (int j = 0; j < count; ++j) {
                samples.Begin(i + j);
                values[j] = samples.Fill(w.samples[j].m_values.data(), n);
            }
            for (int j = 0; j < count; ++j) {
                Sample& s = w.samples[j];
                // The table is left as long as the longest so far; the copy kept is cut to size.
                s.m_classes =
                    kernels.Tabulate(values[j], n, s.m_classes, s.m_frequencies, w.scratch);
            }
            for (int j = 0; j < count; ++j) {
                Sample& s = w.samples[j];
                scorer.Score(w, s.m_frequencies.data(), s.m_classes, i + j);
                if (i + j == scorer.LastIndex()) {
                    if (values[j] != s.m_values.data())
                        std::copy_n(values[j], n, s.m_values.data());
                    scorer.KeepLast(s);
                }
            }
        }
        return;
    }
    for (long long i = first; i < end; ++i) {
        samples.Begin(i);
        if (i == scorer.LastIndex()) {
            Sample& last = scorer.Last();
            const int* values = samples.Fill(last.m_values.data(), n);
            if (values != last.m_values.data()) std::copy_n(values, n, last.m_values.data());
            last.m_classes =
                kernels.Tabulate(last.m_values.data(), n, 0, last.m_frequencies, w.scratch);
            scorer.Score(w, last.m_frequencies.data(), last.m_classes, i);
            scorer.KeepLast();
        } else {
            TabulateInPieces(w, kernels, n, samples);
            scorer.Score(w, w.table.data(), w.classes, i);
        }
    }
}

}  // namespace sivrak::engine
