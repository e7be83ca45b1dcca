// Fast drawing and tabulating of geometric variates and of the class tables' variates, with
// results identical to BernullyGeom::Generate, ExpGeom::Generate and ClassTable::Draw drawn one
// after another and to Sample::Tabulate.
//
// Each drawing kernel starts from a place in its source (a classic stream's state, or a draw of
// a substream of the long-period source) and returns the place after its last draw, touching no
// other state, so that workers can draw from exact places at the same time. A KernelSet holds
// the kernels of one instruction set: AVX-512, AVX2, or plain scalar code on any other x86-64
// processor. The engine uses the best this processor runs unless it is handed another (tests
// and benchmarks compare them). The kernels live in classic_kernels.cpp, philox_kernels.cpp and
// tabulate_kernels.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/models/class_table.h"
#include "numerics/random/philox.h"

namespace sivrak::kernels {

class KernelSet {
  public:
    // The best set this processor runs (found once: a property of the machine).
    static const KernelSet& Best();
    // The set of a level, "scalar", "avx2" or "avx512"; null for one this processor lacks.
    static const KernelSet* ForLevel(const std::string& name);
    // The levels this processor runs, from "scalar" up.
    static std::vector<std::string> SupportedLevels();
    // Every level built into the program, whether this processor runs it or not.
    static std::vector<std::string> BuiltLevels();

    const char* Name() const { return m_name; }

    // floor(ln u / logQ) for the n uniforms after `state`, into out[0..n). The logarithm is
    // computed in vector lanes to a known error (vector_log.h); where a quotient lies so near
    // an integer that the scalar std::log could put it on the other side, that lane is
    // computed again with std::log, so floor gives exactly the scalar result. `fallbacks`,
    // when given, counts those lanes.
    std::uint32_t DrawTransform(std::uint32_t state, double logQ, int* out, int n,
                                long long* fallbacks = nullptr) const;

    // Trial by trial: n variates, each the number of failures (states below `threshold`, see
    // FailureThreshold) before the next success, into out[0..n). Returns the state of the n-th
    // success.
    std::uint32_t DrawTrials(std::uint32_t state, std::uint32_t threshold, int* out, int n) const {
        return m_drawTrials(state, threshold, out, n);
    }

    // Trial by trial over a stretch of words x 64 draws after `state`, whatever the variates
    // it holds: each success writes the failures since the one before (`run` of them carried
    // in from before the stretch for the first) to out, which must have room for 64 x words.
    // Returns the successes; `run` leaves holding the failures after the last of them.
    long long DrawRuns(std::uint32_t state, std::uint32_t threshold, long long words,
                       long long& run, int* out) const {
        return m_drawRuns(state, threshold, words, run, out);
    }

    // The classes of `table` for the n variates after `state`, two words each, into out[0..n),
    // exactly as ClassTable::Draw gives them one after another. Returns the state of the last
    // word drawn.
    std::uint32_t DrawTable(std::uint32_t state, const ClassTable& table, int* out, int n) const {
        return m_drawTable(state, table, out, n);
    }

    // The long-period source (philox.h). Words 4 first .. 4 (first + blocks) - 1 of `substream`
    // under `key`, in draw order, into out[0 .. 4 blocks).
    void PhiloxWords(std::uint64_t key, std::uint64_t substream, std::uint64_t firstBlock,
                     long long blocks, std::uint32_t* out) const;
    // floor(ln u / logQ) for the n uniforms of the substream from draw at.draw on, into
    // out[0..n), exactly as DrawTransform makes them (`fallbacks` as there). Returns the draw
    // after the last.
    std::uint64_t DrawPhiloxTransform(const PhiloxPlace& at, double logQ, int* out, int n,
                                      long long* fallbacks = nullptr) const;
    // Trial by trial from draw at.draw on: n variates, each the number of failures (words below
    // `threshold`, see PhiloxFailureThreshold) before the next success. Returns the draw after
    // the n-th success.
    std::uint64_t DrawPhiloxTrials(const PhiloxPlace& at, std::uint32_t threshold, int* out,
                                   int n) const {
        return m_drawPhiloxTrials(at, threshold, out, n);
    }

    // The frequency table of v[0..n), n >= 1, every v[i] >= 0: the count of each value
    // 0 .. greatest into freq[0 .. greatest]; returns the table's size, greatest + 1. freq
    // grows when it is shorter and is never shrunk; entries past the table may change.
    // `guess` is the size expected (the table before, say); any guess gives the same table.
    // `tables` is scratch storage that the caller keeps from one call to the next.
    // The classes of `table` for n variates from draw at.draw on, two words each, as DrawTable
    // gives them on the classic stream. Returns the draw after the last.
    std::uint64_t DrawPhiloxTable(const PhiloxPlace& at, const ClassTable& table, int* out,
                                  int n) const {
        return m_drawPhiloxTable(at, table, out, n);
    }

    int Tabulate(const int* v, int n, int guess, std::vector<int>& freq,
                 std::vector<int>& tables) const {
        return m_tabulate(v, n, guess, freq, tables);
    }

    using DrawTransformFn = std::uint32_t (*)(std::uint32_t, double, int*, int, long long*);
    using DrawTrialsFn = std::uint32_t (*)(std::uint32_t, std::uint32_t, int*, int);
    using DrawRunsFn = long long (*)(std::uint32_t, std::uint32_t, long long, long long&, int*);
    using DrawTableFn = std::uint32_t (*)(std::uint32_t, const ClassTable&, int*, int);
    using TabulateFn = int (*)(const int*, int, int, std::vector<int>&, std::vector<int>&);
    // 16 blocks of a substream, blocks 16 group .. 16 group + 15, in draw order into 64 words.
    using PhiloxGroupFn = void (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint32_t*);
    using DrawPhiloxTransformFn = std::uint64_t (*)(const PhiloxPlace&, double, int*, int,
                                                    long long*);
    using DrawPhiloxTrialsFn = std::uint64_t (*)(const PhiloxPlace&, std::uint32_t, int*, int);
    using DrawPhiloxTableFn = std::uint64_t (*)(const PhiloxPlace&, const ClassTable&, int*, int);
    struct Functions {
        DrawTransformFn drawTransform;
        DrawTrialsFn drawTrials;
        DrawRunsFn drawRuns;
        DrawTableFn drawTable;
        TabulateFn tabulate;
        PhiloxGroupFn philoxGroup;
        DrawPhiloxTransformFn drawPhiloxTransform;
        DrawPhiloxTrialsFn drawPhiloxTrials;
        DrawPhiloxTableFn drawPhiloxTable;
    };
    constexpr KernelSet(const char* name, const Functions& f)
        : m_name(name),
          m_drawTransform(f.drawTransform),
          m_drawTrials(f.drawTrials),
          m_drawRuns(f.drawRuns),
          m_drawTable(f.drawTable),
          m_tabulate(f.tabulate),
          m_philoxGroup(f.philoxGroup),
          m_drawPhiloxTransform(f.drawPhiloxTransform),
          m_drawPhiloxTrials(f.drawPhiloxTrials),
          m_drawPhiloxTable(f.drawPhiloxTable) {}

  private:
    const char* m_name;
    DrawTransformFn m_drawTransform;
    DrawTrialsFn m_drawTrials;
    DrawRunsFn m_drawRuns;
    DrawTableFn m_drawTable;
    TabulateFn m_tabulate;
    PhiloxGroupFn m_philoxGroup;
    DrawPhiloxTransformFn m_drawPhiloxTransform;
    DrawPhiloxTrialsFn m_drawPhiloxTrials;
    DrawPhiloxTableFn m_drawPhiloxTable;
};

}  // namespace sivrak::kernels
