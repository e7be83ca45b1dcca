// The classic stream's kernels: trials and the transform drawn 64 or 4 to 8 states at a time,
// with results identical to BernullyGeom::Generate and ExpGeom::Generate drawn one after
// another from a RandomStream (stream.h), and a class table's variates 32 at a time, identical
// to ClassTable::Draw from it.
#include <algorithm>
#include <array>

#include "numerics/engine/kernel_parts.h"
#include "numerics/engine/table_lanes.h"
#include "numerics/engine/transform_lanes.h"
#include "numerics/random/stream.h"

namespace sivrak::kernels::detail {
namespace {

constexpr std::uint32_t kRandomMultiplier = RandomStream::kMultiplier;
constexpr double kRandomScale = RandomStream::kScale;

// kPowers[i] = a^(i + 1) mod 2^32: the state i + 1 draws on is kPowers[i] * state.
constexpr std::array<std::uint32_t, 64> MakePowers() {
    std::array<std::uint32_t, 64> p{};
    std::uint32_t x = 1;
    for (auto& v : p) v = x *= kRandomMultiplier;
    return p;
}
alignas(64) constexpr std::array<std::uint32_t, 64> kPowers = MakePowers();
constexpr std::uint32_t kPower64 = kPowers[63];

// The scalar transform, as ExpGeom::Generate computes it.
inline int TransformOf(std::uint32_t state, double logQ) {
    return static_cast<int>(std::floor(std::log(static_cast<double>(state) * kRandomScale) / logQ));
}

// ---- Trials: which of the next 64 draws are successes ----

inline std::uint64_t SuccessMaskScalar(std::uint32_t state, std::uint32_t threshold) {
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        mask |= static_cast<std::uint64_t>(kPowers[i] * state >= threshold) << i;
    }
    return mask;
}

__attribute__((target("avx2"))) inline std::uint64_t SuccessMaskAvx2(std::uint32_t state,
                                                                     std::uint32_t threshold) {
    // Unsigned comparison through signed: flip the top bits of both sides.
    const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i limit = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(threshold)), bias);
    const __m256i s = _mm256_set1_epi32(static_cast<int>(state));
    std::uint64_t mask = 0;
    // Unrolled at -O2 as well: GCC unrolls it only at -O3 of its own accord, and rolled up the
    // trials run at half speed at small p, where these masks are all the work.
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        const __m256i powers =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(kPowers.data() + 8 * j));
        const __m256i states = _mm256_xor_si256(_mm256_mullo_epi32(s, powers), bias);
        // failure: threshold > state
        const __m256i failure = _mm256_cmpgt_epi32(limit, states);
        const unsigned bits =
            ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(failure))) & 0xffu;
        mask |= static_cast<std::uint64_t>(bits) << (8 * j);
    }
    return mask;
}

__attribute__((target("avx512f,avx2"))) inline std::uint64_t SuccessMaskAvx512(
    std::uint32_t state, std::uint32_t threshold) {
    const __m512i limit = _mm512_set1_epi32(static_cast<int>(threshold));
    const __m512i s = _mm512_set1_epi32(static_cast<int>(state));
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const __m512i powers = _mm512_load_si512(kPowers.data() + 16 * j);
        const __mmask16 ok = _mm512_cmpge_epu32_mask(_mm512_mullo_epi32(s, powers), limit);
        mask |= static_cast<std::uint64_t>(ok) << (16 * j);
    }
    return mask;
}

// The trials drivers, written once over the mask of a word of 64 draws: the successes of a
// word are its set bits, and a variate is the distance between two of them less one.
template <class Mask>
__attribute__((always_inline)) inline std::uint32_t DrawTrialsWith(Mask mask, std::uint32_t s,
                                                                   std::uint32_t threshold,
                                                                   int* out, int n) {
    if (n <= 0) return s;
    int i = 0;
    int run = 0;  // failures since the last success
    for (;;) {
        std::uint64_t bits = mask(s, threshold);
        int next = 0;  // the first draw of the word not yet counted
        while (bits != 0) {
            const int b = __builtin_ctzll(bits);
            out[i++] = run + (b - next);
            run = 0;
            next = b + 1;
            if (i == n) return kPowers[b] * s;
            bits &= bits - 1;
        }
        run += 64 - next;
        s *= kPower64;
    }
}

template <class Mask>
__attribute__((always_inline)) inline long long DrawRunsWith(Mask mask, std::uint32_t s,
                                                             std::uint32_t threshold,
                                                             long long words, long long& run,
                                                             int* out) {
    long long count = 0;
    long long r = run;
    for (long long w = 0; w < words; ++w, s *= kPower64) {
        std::uint64_t bits = mask(s, threshold);
        int next = 0;
        while (bits != 0) {
            const int b = __builtin_ctzll(bits);
            out[count++] = static_cast<int>(r + (b - next));
            r = 0;
            next = b + 1;
            bits &= bits - 1;
        }
        r += 64 - next;
    }
    run = r;
    return count;
}

// Lanes whose quotient lies within the margin of an integer are drawn again in scalar code.
inline void Redo(std::uint32_t firstState, unsigned lanes, double logQ, int* out,
                 long long* fallbacks) {
    while (lanes != 0) {
        const int lane = __builtin_ctz(lanes);
        out[lane] = TransformOf(kPowers[lane] * firstState, logQ);
        if (fallbacks) ++*fallbacks;
        lanes &= lanes - 1;
    }
}

// ---- Class tables: the 32 uniforms of the 64 states after s ----
//
// State j + 1 of a block is kPowers[j] s, so its words come from as many independent
// multiplications in vector lanes as from the one chain of the stream itself.

inline void TableUniformsScalar(std::uint32_t s, std::uint64_t* u) {
    for (int i = 0; i < 32; ++i) u[i] = Uniform53(kPowers[2 * i] * s, kPowers[2 * i + 1] * s);
}

__attribute__((target("avx2"))) inline void TableUniformsAvx2(std::uint32_t s, std::uint64_t* u) {
    const __m256i sv = _mm256_set1_epi32(static_cast<int>(s));
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        const __m256i powers =
            _mm256_load_si256(reinterpret_cast<const __m256i*>(kPowers.data() + 8 * j));
        _mm256_store_si256(reinterpret_cast<__m256i*>(u + 4 * j),
                           UniformLanesAvx2(_mm256_mullo_epi32(sv, powers)));
    }
}

__attribute__((target("avx512f,avx2"))) inline void TableUniformsAvx512(std::uint32_t s,
                                                                        std::uint64_t* u) {
    const __m512i sv = _mm512_set1_epi32(static_cast<int>(s));
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        const __m512i powers = _mm512_load_si512(kPowers.data() + 16 * j);
        _mm512_store_si512(u + 8 * j, UniformLanesAvx512(_mm512_mullo_epi32(sv, powers)));
    }
}

// The table driver, written once over a level's uniforms: 32 variates a block, the last block's
// uniforms past n computed and not used. Returns the state of the last word drawn.
template <class Uniforms>
__attribute__((always_inline)) inline std::uint32_t DrawTableWith(Uniforms uniforms,
                                                                  std::uint32_t s,
                                                                  const ClassTable& table, int* out,
                                                                  int n) {
    const ClassTable::Search search = table.Searched();
    alignas(64) std::uint64_t u[32];
    for (int i = 0; i < n; i += 32) {
        uniforms(s, u);
        const int count = std::min(32, n - i);
        ClassesOf(search, u, out + i, count);
        s = kPowers[2 * count - 1] * s;
    }
    return s;
}

}  // namespace

std::uint32_t DrawTrialsScalar(std::uint32_t s, std::uint32_t t, int* out, int n) {
    return DrawTrialsWith(SuccessMaskScalar, s, t, out, n);
}
__attribute__((target("avx2"))) std::uint32_t DrawTrialsAvx2(std::uint32_t s, std::uint32_t t,
                                                             int* out, int n) {
    return DrawTrialsWith(
        [](std::uint32_t a, std::uint32_t b)
            __attribute__((target("avx2"))) { return SuccessMaskAvx2(a, b); },
        s, t, out, n);
}
__attribute__((target("avx512f,avx2"))) std::uint32_t DrawTrialsAvx512(std::uint32_t s,
                                                                       std::uint32_t t, int* out,
                                                                       int n) {
    return DrawTrialsWith(
        [](std::uint32_t a, std::uint32_t b)
            __attribute__((target("avx512f,avx2"))) { return SuccessMaskAvx512(a, b); },
        s, t, out, n);
}

long long DrawRunsScalar(std::uint32_t s, std::uint32_t t, long long words, long long& run,
                         int* out) {
    return DrawRunsWith(SuccessMaskScalar, s, t, words, run, out);
}
__attribute__((target("avx2"))) long long DrawRunsAvx2(std::uint32_t s, std::uint32_t t,
                                                       long long words, long long& run, int* out) {
    return DrawRunsWith(
        [](std::uint32_t a, std::uint32_t b)
            __attribute__((target("avx2"))) { return SuccessMaskAvx2(a, b); },
        s, t, words, run, out);
}
__attribute__((target("avx512f,avx2"))) long long DrawRunsAvx512(std::uint32_t s, std::uint32_t t,
                                                                 long long words, long long& run,
                                                                 int* out) {
    return DrawRunsWith(
        [](std::uint32_t a, std::uint32_t b)
            __attribute__((target("avx512f,avx2"))) { return SuccessMaskAvx512(a, b); },
        s, t, words, run, out);
}

// ---- Transform ----

std::uint32_t DrawTransformScalar(std::uint32_t s, double logQ, int* out, int n, long long*) {
    for (int i = 0; i < n; ++i) {
        s *= kRandomMultiplier;
        out[i] = TransformOf(s, logQ);
    }
    return s;
}

__attribute__((target("avx2"))) std::uint32_t DrawTransformAvx2(std::uint32_t s, double logQ,
                                                                int* out, int n,
                                                                long long* fallbacks) {
    const __m128i bias = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m256d two31 = _mm256_set1_pd(2147483648.0);
    const __m256d scale = _mm256_set1_pd(kRandomScale);
    const __m256d reciprocal = _mm256_set1_pd(1.0 / logQ);
    const __m128i step = _mm_set1_epi32(static_cast<int>(kPowers[3]));  // a^4
    __m128i states =
        _mm_mullo_epi32(_mm_set1_epi32(static_cast<int>(s)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(kPowers.data())));
    for (int i = 0; i < n; i += 4) {
        // uint32 -> double exactly: as a signed number, then 2^31 added back.
        const __m256d d = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(states, bias)), two31);
        unsigned near;
        const __m128i values = TransformLanesAvx2(_mm256_mul_pd(d, scale), reciprocal, near);
        const int lanes = std::min(4, n - i);
        StoreLanes(values, out + i, lanes);
        const unsigned redo = near & ((1u << lanes) - 1);
        if (redo != 0) Redo(s, redo, logQ, out + i, fallbacks);
        if (lanes < 4) return kPowers[lanes - 1] * s;
        s = kPowers[3] * s;
        states = _mm_mullo_epi32(states, step);
    }
    return s;
}

__attribute__((target("avx512f,avx2"))) std::uint32_t DrawTransformAvx512(std::uint32_t s,
                                                                          double logQ, int* out,
                                                                          int n,
                                                                          long long* fallbacks) {
    const __m512d scale = _mm512_set1_pd(kRandomScale);
    const __m512d reciprocal = _mm512_set1_pd(1.0 / logQ);
    const __m256i step = _mm256_set1_epi32(static_cast<int>(kPowers[7]));  // a^8
    __m256i states =
        _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(s)),
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(kPowers.data())));
    for (int i = 0; i < n; i += 8) {
        unsigned near;
        const __m256i values = TransformLanesAvx512(
            _mm512_mul_pd(_mm512_cvtepu32_pd(states), scale), reciprocal, near);
        const int lanes = std::min(8, n - i);
        StoreLanes(values, out + i, lanes);
        const unsigned redo = near & ((1u << lanes) - 1);
        if (redo != 0) Redo(s, redo, logQ, out + i, fallbacks);
        if (lanes < 8) return kPowers[lanes - 1] * s;
        s = kPowers[7] * s;
        states = _mm256_mullo_epi32(states, step);
    }
    return s;
}

// ---- Class tables ----

std::uint32_t DrawTableScalar(std::uint32_t s, const ClassTable& table, int* out, int n) {
    return DrawTableWith(TableUniformsScalar, s, table, out, n);
}

__attribute__((target("avx2"))) std::uint32_t DrawTableAvx2(std::uint32_t s,
                                                            const ClassTable& table, int* out,
                                                            int n) {
    return DrawTableWith(
        [](std::uint32_t a, std::uint64_t * u)
            __attribute__((target("avx2"))) { TableUniformsAvx2(a, u); },
        s, table, out, n);
}

__attribute__((target("avx512f,avx2"))) std::uint32_t DrawTableAvx512(std::uint32_t s,
                                                                      const ClassTable& table,
                                                                      int* out, int n) {
    return DrawTableWith(
        [](std::uint32_t a, std::uint64_t * u)
            __attribute__((target("avx512f,avx2"))) { TableUniformsAvx512(a, u); },
        s, table, out, n);
}

}  // namespace sivrak::kernels::detail
