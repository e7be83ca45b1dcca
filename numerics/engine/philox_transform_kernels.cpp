// The long-period source's transform kernels: results identical to ExpGeom drawing from a
// PhiloxSubstream (philox.h). The blocks are computed in philox_groups.h.
#include <cmath>

#include "numerics/engine/philox_groups.h"
#include "numerics/engine/transform_lanes.h"

namespace sivrak::kernels::detail {
namespace {

using namespace philox;

// The scalar transform, as ExpGeom draws from a PhiloxSubstream.
inline int TransformOfWord(std::uint32_t word, double logQ) {
    return static_cast<int>(std::floor(std::log(PhiloxUniform(word)) / logQ));
}

// ---- Transform ----

// The transform of words[0 .. n); the words may be read up to 16 past n.
inline void TransformWordsScalar(const std::uint32_t* words, double logQ, int* out, int n,
                                 long long*) {
    for (int i = 0; i < n; ++i) out[i] = TransformOfWord(words[i], logQ);
}

// Lanes whose quotient lies within the margin of an integer are computed again in scalar code.
inline void Redo(const std::uint32_t* words, unsigned lanes, double logQ, int* out,
                 long long* fallbacks) {
    while (lanes != 0) {
        const int lane = __builtin_ctz(lanes);
        out[lane] = TransformOfWord(words[lane], logQ);
        if (fallbacks) ++*fallbacks;
        lanes &= lanes - 1;
    }
}

__attribute__((target("avx2"))) inline void TransformWordsAvx2(const std::uint32_t* words,
                                                               double logQ, int* out, int n,
                                                               long long* fallbacks) {
    const __m128i bias = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m256d two31 = _mm256_set1_pd(2147483648.0);
    const __m256d cell = _mm256_set1_pd(0x1p-32);
    const __m256d half = _mm256_set1_pd(0x1p-33);
    const __m256d reciprocal = _mm256_set1_pd(1.0 / logQ);
    for (int i = 0; i < n; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
        // uint32 -> double exactly, then (2w + 1) 2^-33 as w 2^-32 + 2^-33, exact too.
        const __m256d d = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(w, bias)), two31);
        unsigned near;
        const __m128i values =
            TransformLanesAvx2(_mm256_add_pd(_mm256_mul_pd(d, cell), half), reciprocal, near);
        const int lanes = std::min(4, n - i);
        StoreLanes(values, out + i, lanes);
        const unsigned redo = near & ((1u << lanes) - 1);
        if (redo != 0) Redo(words + i, redo, logQ, out + i, fallbacks);
    }
}

__attribute__((target("avx512f,avx2"))) inline void TransformWordsAvx512(const std::uint32_t* words,
                                                                         double logQ, int* out,
                                                                         int n,
                                                                         long long* fallbacks) {
    const __m512d cell = _mm512_set1_pd(0x1p-32);
    const __m512d half = _mm512_set1_pd(0x1p-33);
    const __m512d reciprocal = _mm512_set1_pd(1.0 / logQ);
    for (int i = 0; i < n; i += 8) {
        const __m512d d =
            _mm512_cvtepu32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i)));
        unsigned near;
        const __m256i values =
            TransformLanesAvx512(_mm512_add_pd(_mm512_mul_pd(d, cell), half), reciprocal, near);
        const int lanes = std::min(8, n - i);
        StoreLanes(values, out + i, lanes);
        const unsigned redo = near & ((1u << lanes) - 1);
        if (redo != 0) Redo(words + i, redo, logQ, out + i, fallbacks);
    }
}

// The transform driver, written once over a level's groups and lanes: the n draws from at.draw
// on, `Wide` groups at a time while that many are needed, one at a time otherwise. Returns the
// draw after the last.
template <int Wide, class GroupWords, class Transform>
__attribute__((always_inline)) inline std::uint64_t DrawTransformWith(GroupWords groupWords,
                                                                      Transform transform,
                                                                      const PhiloxPlace& at,
                                                                      double logQ, int* out, int n,
                                                                      long long* fallbacks) {
    // Room for the last vector to read past the words; what it reads there is not used.
    alignas(64) std::uint32_t words[64 * Wide + 16];
    std::fill(words + 64 * Wide, words + 64 * Wide + 16, 0u);
    std::uint64_t draw = at.draw;
    for (int i = 0; i < n;) {
        const int from = static_cast<int>(draw % 64);
        const int groups = n - i + from >= 64 * Wide ? Wide : 1;
        const int count = std::min(64 * groups - from, n - i);
        groupWords(at.key, at.substream, draw / 64, groups, words);
        transform(words + from, logQ, out + i, count, fallbacks);
        i += count;
        draw += static_cast<std::uint64_t>(count);
    }
    return draw;
}

}  // namespace

std::uint64_t DrawPhiloxTransformScalar(const PhiloxPlace& at, double logQ, int* out, int n,
                                        long long*) {
    return DrawTransformWith<1>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int,
           std::uint32_t* words) { PhiloxGroupScalar(key, substream, group, words); },
        TransformWordsScalar, at, logQ, out, n, nullptr);
}

__attribute__((target("avx2"))) std::uint64_t DrawPhiloxTransformAvx2(const PhiloxPlace& at,
                                                                      double logQ, int* out, int n,
                                                                      long long* fallbacks) {
    return DrawTransformWith<1>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int,
           std::uint32_t* words)
            __attribute__((target("avx2"))) { GroupWordsAvx2(key, substream, group, words); },
        [](const std::uint32_t* words, double q, int* values, int count, long long* redone)
            __attribute__((target("avx2"))) {
                TransformWordsAvx2(words, q, values, count, redone);
            },
        at, logQ, out, n, fallbacks);
}

__attribute__((target("avx512f,avx2"))) std::uint64_t DrawPhiloxTransformAvx512(
    const PhiloxPlace& at, double logQ, int* out, int n, long long* fallbacks) {
    return DrawTransformWith<kWide>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int count,
           std::uint32_t* words) __attribute__((target("avx512f,avx2"))) {
            GroupsWordsAvx512(key, substream, group, count, words);
        },
        [](const std::uint32_t* words, double q, int* values, int count, long long* redone)
            __attribute__((target("avx512f,avx2"))) {
                TransformWordsAvx512(words, q, values, count, redone);
            },
        at, logQ, out, n, fallbacks);
}

}  // namespace sivrak::kernels::detail
