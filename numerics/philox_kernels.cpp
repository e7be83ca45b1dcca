// The long-period source's kernels: Philox4x32-10 blocks in vector lanes (8 counters to a vector
// on AVX-512, 4 on AVX2, 2 in the SSE2 that every x86-64 processor has, which serves as the
// plain level's) and both generators drawn from them, with results identical to BernullyGeom
// and ExpGeom drawing from a PhiloxSubstream (philox.h).
//
// A group is 16 blocks of one substream, 64 draws: blocks 16g .. 16g + 15. Each 64-bit lane
// holds one counter's word in its low half, so that a 32 x 32 -> 64-bit multiplication gives a
// whole product in place; the vectors hold the same word of several counters side by side, and
// shuffles put the 64 words in draw order (word j of the group is word j mod 4 of block
// 16g + j div 4). Since 16 divides 2^32, the blocks of a group share the high word of their
// block number, so each lane's counter is the group's first one plus the lane in the low word
// alone.
#include <Random123/philox.h>

#include <algorithm>

#include "numerics/kernel_parts.h"

namespace sivrak::kernels::detail {
namespace {

// Random123's constants of Philox4x32: the two multipliers and the key's two increments (the
// golden ratio's and sqrt(3) - 1's first 32 bits).
constexpr std::uint32_t kM0 = PHILOX_M4x32_0;  // 0xD2511F53
constexpr std::uint32_t kM1 = PHILOX_M4x32_1;  // 0xCD9E8D57
constexpr std::uint32_t kW0 = PHILOX_W32_0;    // 0x9E3779B9
constexpr std::uint32_t kW1 = PHILOX_W32_1;    // 0xBB67AE85
constexpr int kRounds = 10;
// Sets of four counters computed side by side on AVX2: a group in one pass. Four sets spill
// some of their state from the sixteen registers, and still draw 1.3 times the trials a second
// of two sets or one (measured here at p = 0.01).
constexpr int kAvx2Sets = 4;
// Sets of two counters computed side by side in SSE2: a group in one pass. Measured here, eight
// sets draw 1.3 times the trials a second of two (p = 0.01), for all they spill.
constexpr int kSse2Sets = 8;

// The scalar transform, as ExpGeom draws from a PhiloxSubstream.
inline int TransformOfWord(std::uint32_t word, double logQ) {
    return static_cast<int>(std::floor(std::log(PhiloxUniform(word)) / logQ));
}

// ---- Groups of 64 words ----

// Blocks first .. first + 2 kSets - 1 in SSE2, which every x86-64 processor has: kSets sets of two
// counters, each counter's words in the low halves of 64-bit lanes as on AVX2 and AVX-512 below,
// computed side by side. Words in draw order into words[0 .. 8 kSets).
template <int kSets>
inline void SetsSse2(std::uint64_t key, std::uint64_t substream, std::uint64_t first,
                     std::uint32_t* words) {
    const __m128i lanes = _mm_set_epi64x(1, 0);
    __m128i x0[kSets], x1[kSets], x2[kSets], x3[kSets];
#pragma GCC unroll 8
    for (int h = 0; h < kSets; ++h) {
        const std::uint64_t block = first + 2 * static_cast<std::uint64_t>(h);
        x0[h] = _mm_add_epi64(
            _mm_set1_epi64x(static_cast<long long>(static_cast<std::uint32_t>(block))), lanes);
        x1[h] = _mm_set1_epi64x(static_cast<long long>(block >> 32));
        x2[h] = _mm_set1_epi64x(static_cast<long long>(static_cast<std::uint32_t>(substream)));
        x3[h] = _mm_set1_epi64x(static_cast<long long>(substream >> 32));
    }
    const __m128i m0 = _mm_set1_epi64x(kM0);
    const __m128i m1 = _mm_set1_epi64x(kM1);
    std::uint32_t k0 = static_cast<std::uint32_t>(key), k1 = static_cast<std::uint32_t>(key >> 32);
#pragma GCC unroll 10
    for (int r = 0; r < kRounds; ++r, k0 += kW0, k1 += kW1) {
        const __m128i key0 = _mm_set1_epi64x(k0);
        const __m128i key1 = _mm_set1_epi64x(k1);
#pragma GCC unroll 8
        for (int h = 0; h < kSets; ++h) {
            const __m128i product0 = _mm_mul_epu32(x0[h], m0);
            const __m128i product1 = _mm_mul_epu32(x2[h], m1);
            x0[h] = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi64(product1, 32), x1[h]), key0);
            x1[h] = product1;
            x2[h] = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi64(product0, 32), x3[h]), key1);
            x3[h] = product0;
        }
    }
#pragma GCC unroll 8
    for (int h = 0; h < kSets; ++h) {
        // Words 0 and 1, and 2 and 3, of each block side by side in its 64-bit lane, then the
        // two lanes of a block together.
        const __m128i low = _mm_set_epi32(0, -1, 0, -1);
        const __m128i w01 = _mm_or_si128(_mm_and_si128(x0[h], low), _mm_slli_epi64(x1[h], 32));
        const __m128i w23 = _mm_or_si128(_mm_and_si128(x2[h], low), _mm_slli_epi64(x3[h], 32));
        __m128i* out = reinterpret_cast<__m128i*>(words + 8 * h);
        _mm_storeu_si128(out, _mm_unpacklo_epi64(w01, w23));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi64(w01, w23));
    }
}

// Blocks first .. first + 4 kSets - 1 on AVX2 (first a multiple of 16): kSets sets of four
// counters, each counter's words in the low halves of 64-bit lanes as on AVX-512 below, computed
// side by side (the rounds of one set wait each for the one before; those of several overlap);
// words in draw order into words[0 .. 16 kSets).
template <int kSets>
__attribute__((target("avx2"), always_inline)) inline void SetsAvx2(std::uint64_t key,
                                                                    std::uint64_t substream,
                                                                    std::uint64_t first,
                                                                    std::uint32_t* words) {
    const __m256i lanes = _mm256_setr_epi64x(0, 1, 2, 3);
    __m256i x0[kSets], x1[kSets], x2[kSets], x3[kSets];
#pragma GCC unroll 4
    for (int h = 0; h < kSets; ++h) {
        const std::uint64_t block = first + 4 * static_cast<std::uint64_t>(h);
        x0[h] = _mm256_add_epi64(
            _mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint32_t>(block))), lanes);
        x1[h] = _mm256_set1_epi64x(static_cast<long long>(block >> 32));
        x2[h] = _mm256_set1_epi64x(static_cast<long long>(static_cast<std::uint32_t>(substream)));
        x3[h] = _mm256_set1_epi64x(static_cast<long long>(substream >> 32));
    }
    const __m256i m0 = _mm256_set1_epi64x(kM0);
    const __m256i m1 = _mm256_set1_epi64x(kM1);
    std::uint32_t k0 = static_cast<std::uint32_t>(key), k1 = static_cast<std::uint32_t>(key >> 32);
#pragma GCC unroll 10
    for (int r = 0; r < kRounds; ++r, k0 += kW0, k1 += kW1) {
        const __m256i key0 = _mm256_set1_epi64x(k0);
        const __m256i key1 = _mm256_set1_epi64x(k1);
#pragma GCC unroll 4
        for (int h = 0; h < kSets; ++h) {
            const __m256i product0 = _mm256_mul_epu32(x0[h], m0);
            const __m256i product1 = _mm256_mul_epu32(x2[h], m1);
            x0[h] =
                _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(product1, 32), x1[h]), key0);
            x1[h] = product1;
            x2[h] =
                _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(product0, 32), x3[h]), key1);
            x3[h] = product0;
        }
    }
#pragma GCC unroll 4
    for (int h = 0; h < kSets; ++h) {
        // Words 0 and 1, and 2 and 3, of each block side by side in its 64-bit lane; then the
        // two lanes of a block together, and the blocks in order.
        const __m256i w01 = _mm256_blend_epi32(x0[h], _mm256_slli_epi64(x1[h], 32), 0xAA);
        const __m256i w23 = _mm256_blend_epi32(x2[h], _mm256_slli_epi64(x3[h], 32), 0xAA);
        const __m256i b02 = _mm256_unpacklo_epi64(w01, w23);  // blocks 0 and 2 of the set
        const __m256i b13 = _mm256_unpackhi_epi64(w01, w23);  // 1 and 3
        __m256i* out = reinterpret_cast<__m256i*>(words + 16 * h);
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(b02, b13, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(b02, b13, 0x31));
    }
}

// A group on AVX2, its words in draw order into words[0 .. 64).
__attribute__((target("avx2"))) inline void GroupWordsAvx2(std::uint64_t key,
                                                           std::uint64_t substream,
                                                           std::uint64_t group,
                                                           std::uint32_t* words) {
    for (int pass = 0; pass < 4 / kAvx2Sets; ++pass) {
        SetsAvx2<kAvx2Sets>(key, substream, group * 16 + 4 * kAvx2Sets * pass,
                            words + 16 * kAvx2Sets * pass);
    }
}

// Groups' words in draw order, G groups of four vectors of 16.
template <int G>
struct Words512 {
    __m512i v[G][4];
};

// Groups group .. group + G - 1 on AVX-512. Each counter's words ride in the low halves of
// 64-bit lanes, eight counters to a vector: a multiplication then gives the whole product in
// its lane, its high half one shift away and its low half already in place. What collects in
// the upper halves is never read: the multiplications read the low halves alone, and the other
// operations keep the halves apart. The 2G sets of eight are computed side by side: the rounds
// of one wait each for the one before (a multiplication takes several cycles), those of several
// overlap.
template <int G>
__attribute__((target("avx512f,avx2"), always_inline)) inline Words512<G> GroupWordsAvx512(
    std::uint64_t key, std::uint64_t substream, std::uint64_t group) {
    constexpr int kSets = 2 * G;
    const __m512i lanes = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
    __m512i x0[kSets], x1[kSets], x2[kSets], x3[kSets];
#pragma GCC unroll 8
    for (int h = 0; h < kSets; ++h) {
        const std::uint64_t first = group * 16 + 8 * static_cast<std::uint64_t>(h);
        x0[h] = _mm512_add_epi64(_mm512_set1_epi64(static_cast<std::uint32_t>(first)), lanes);
        x1[h] = _mm512_set1_epi64(first >> 32);
        x2[h] = _mm512_set1_epi64(static_cast<std::uint32_t>(substream));
        x3[h] = _mm512_set1_epi64(substream >> 32);
    }
    const __m512i m0 = _mm512_set1_epi64(kM0);
    const __m512i m1 = _mm512_set1_epi64(kM1);
    std::uint32_t k0 = static_cast<std::uint32_t>(key), k1 = static_cast<std::uint32_t>(key >> 32);
#pragma GCC unroll 10
    for (int r = 0; r < kRounds; ++r, k0 += kW0, k1 += kW1) {
        const __m512i key0 = _mm512_set1_epi64(k0);
        const __m512i key1 = _mm512_set1_epi64(k1);
#pragma GCC unroll 8
        for (int h = 0; h < kSets; ++h) {
            const __m512i product0 = _mm512_mul_epu32(x0[h], m0);
            const __m512i product1 = _mm512_mul_epu32(x2[h], m1);
            // 0x96: the exclusive or of all three.
            x0[h] = _mm512_ternarylogic_epi64(_mm512_srli_epi64(product1, 32), x1[h], key0, 0x96);
            x1[h] = product1;
            x2[h] = _mm512_ternarylogic_epi64(_mm512_srli_epi64(product0, 32), x3[h], key1, 0x96);
            x3[h] = product0;
        }
    }
    // The low halves of two sets side by side: word w of the group's 16 blocks.
    const __m512i low =
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    Words512<G> out;
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        const int a = 2 * g, b = 2 * g + 1;
        const __m512i w0 = _mm512_permutex2var_epi32(x0[a], low, x0[b]);
        const __m512i w1 = _mm512_permutex2var_epi32(x1[a], low, x1[b]);
        const __m512i w2 = _mm512_permutex2var_epi32(x2[a], low, x2[b]);
        const __m512i w3 = _mm512_permutex2var_epi32(x3[a], low, x3[b]);
        // Transposed 4 x 4 within each 128-bit quarter (quarter q then holds blocks 4q ..
        // 4q + 3, one in each vector), then the quarters put in order.
        const __m512i t0 = _mm512_unpacklo_epi32(w0, w1);
        const __m512i t1 = _mm512_unpackhi_epi32(w0, w1);
        const __m512i t2 = _mm512_unpacklo_epi32(w2, w3);
        const __m512i t3 = _mm512_unpackhi_epi32(w2, w3);
        const __m512i q0 = _mm512_unpacklo_epi64(t0, t2);        // blocks 0, 4, 8, 12
        const __m512i q1 = _mm512_unpackhi_epi64(t0, t2);        // 1, 5, 9, 13
        const __m512i q2 = _mm512_unpacklo_epi64(t1, t3);        // 2, 6, 10, 14
        const __m512i q3 = _mm512_unpackhi_epi64(t1, t3);        // 3, 7, 11, 15
        const __m512i ab0 = _mm512_shuffle_i32x4(q0, q1, 0x44);  // 0, 4, 1, 5
        const __m512i cd0 = _mm512_shuffle_i32x4(q2, q3, 0x44);  // 2, 6, 3, 7
        const __m512i ab1 = _mm512_shuffle_i32x4(q0, q1, 0xEE);  // 8, 12, 9, 13
        const __m512i cd1 = _mm512_shuffle_i32x4(q2, q3, 0xEE);  // 10, 14, 11, 15
        out.v[g][0] = _mm512_shuffle_i32x4(ab0, cd0, 0x88);
        out.v[g][1] = _mm512_shuffle_i32x4(ab0, cd0, 0xDD);
        out.v[g][2] = _mm512_shuffle_i32x4(ab1, cd1, 0x88);
        out.v[g][3] = _mm512_shuffle_i32x4(ab1, cd1, 0xDD);
    }
    return out;
}

// ---- Trials: which draws are successes ----
//
// A mask holds a group's successes, bit j for draw j. Each level computes `count` groups at a
// time: one in plain code and on AVX2; on AVX-512 kWide where a run has that many draws left
// to use, one otherwise.

inline void SuccessMasksScalar(std::uint64_t key, std::uint64_t substream, std::uint64_t group, int,
                               std::uint32_t threshold, std::uint64_t* masks) {
    std::uint32_t words[64];
    PhiloxGroupScalar(key, substream, group, words);
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(words[i] >= threshold) << i;
    masks[0] = mask;
}

__attribute__((target("avx2"))) inline void SuccessMasksAvx2(std::uint64_t key,
                                                             std::uint64_t substream,
                                                             std::uint64_t group, int,
                                                             std::uint32_t threshold,
                                                             std::uint64_t* masks) {
    alignas(32) std::uint32_t words[64];
    GroupWordsAvx2(key, substream, group, words);
    // Unsigned comparison through signed: flip the top bits of both sides.
    const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i limit = _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(threshold)), bias);
    std::uint64_t mask = 0;
    for (int j = 0; j < 8; ++j) {
        const __m256i w = _mm256_xor_si256(
            _mm256_load_si256(reinterpret_cast<const __m256i*>(words + 8 * j)), bias);
        const __m256i failure = _mm256_cmpgt_epi32(limit, w);
        const unsigned bits =
            ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(failure))) & 0xffu;
        mask |= static_cast<std::uint64_t>(bits) << (8 * j);
    }
    masks[0] = mask;
}

// Groups computed side by side on AVX-512: four, eight sets of eight counters, about as many as
// the 32 registers hold. Measured here (trials at p = 0.01): three or four groups draw 1.8 times
// the trials a second of one group; six spill to memory and lose most of that.
constexpr int kWide = 4;

template <int G>
__attribute__((target("avx512f,avx2"), always_inline)) inline void SuccessMasksOf(
    std::uint64_t key, std::uint64_t substream, std::uint64_t group, std::uint32_t threshold,
    std::uint64_t* masks) {
    const Words512<G> w = GroupWordsAvx512<G>(key, substream, group);
    const __m512i limit = _mm512_set1_epi32(static_cast<int>(threshold));
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        std::uint64_t mask = 0;
        for (int j = 0; j < 4; ++j) {
            mask |= static_cast<std::uint64_t>(_mm512_cmpge_epu32_mask(w.v[g][j], limit))
                    << (16 * j);
        }
        masks[g] = mask;
    }
}

__attribute__((target("avx512f,avx2"))) inline void SuccessMasksAvx512(
    std::uint64_t key, std::uint64_t substream, std::uint64_t group, int count,
    std::uint32_t threshold, std::uint64_t* masks) {
    if (count == kWide) {
        SuccessMasksOf<kWide>(key, substream, group, threshold, masks);
    } else {
        SuccessMasksOf<1>(key, substream, group, threshold, masks);
    }
}

// The trials driver, written once over a level's masks: a variate is the distance between two
// successes less one. It asks for `Wide` groups at a time while the draws it expects to need
// fill them (the mean draws a variate is 2^32 / (2^32 - threshold)), for one otherwise; which,
// changes only how fast. Returns the draw after the n-th success.
template <int Wide, class Masks>
__attribute__((always_inline)) inline std::uint64_t DrawTrialsWith(Masks masks,
                                                                   const PhiloxPlace& at,
                                                                   std::uint32_t threshold,
                                                                   int* out, int n) {
    if (n <= 0) return at.draw;
    const double drawsPerVariate = 0x1p32 / (0x1p32 - threshold);
    std::uint64_t group = at.draw / 64;
    int next = static_cast<int>(at.draw % 64);  // the first draw of the group not yet counted
    long long run = 0;                          // failures since the last success
    int i = 0;
    for (;;) {
        const int count = (n - i) * drawsPerVariate >= 64.0 * Wide ? Wide : 1;
        std::uint64_t step[Wide];
        masks(at.key, at.substream, group, count, threshold, step);
        for (int g = 0; g < count; ++g, next = 0) {
            std::uint64_t bits = step[g] & (~0ULL << next);
            while (bits != 0) {
                const int b = __builtin_ctzll(bits);
                out[i++] = static_cast<int>(run + (b - next));
                run = 0;
                next = b + 1;
                if (i == n) return (group + g) * 64 + static_cast<std::uint64_t>(b) + 1;
                bits &= bits - 1;
            }
            run += 64 - next;
        }
        group += static_cast<std::uint64_t>(count);
    }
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
    const __m256d divisor = _mm256_set1_pd(logQ);
    for (int i = 0; i < n; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
        // uint32 -> double exactly, then (2w + 1) 2^-33 as w 2^-32 + 2^-33, exact too.
        const __m256d d = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(w, bias)), two31);
        unsigned near;
        const __m128i values =
            TransformLanesAvx2(_mm256_add_pd(_mm256_mul_pd(d, cell), half), divisor, near);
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
    const __m512d divisor = _mm512_set1_pd(logQ);
    for (int i = 0; i < n; i += 8) {
        const __m512d d =
            _mm512_cvtepu32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + i)));
        unsigned near;
        const __m256i values =
            TransformLanesAvx512(_mm512_add_pd(_mm512_mul_pd(d, cell), half), divisor, near);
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

// `count` groups' words on AVX-512 (kWide or one), into words[0 .. 64 count).
__attribute__((target("avx512f,avx2"))) inline void GroupsWordsAvx512(std::uint64_t key,
                                                                      std::uint64_t substream,
                                                                      std::uint64_t group,
                                                                      int count,
                                                                      std::uint32_t* words) {
    const auto store = [words](const auto& w, int groups) __attribute__((target("avx512f"))) {
        for (int g = 0; g < groups; ++g) {
            for (int j = 0; j < 4; ++j) _mm512_storeu_si512(words + 64 * g + 16 * j, w.v[g][j]);
        }
    };
    if (count == kWide) {
        store(GroupWordsAvx512<kWide>(key, substream, group), kWide);
    } else {
        store(GroupWordsAvx512<1>(key, substream, group), 1);
    }
}

}  // namespace

void PhiloxGroupScalar(std::uint64_t key, std::uint64_t substream, std::uint64_t group,
                       std::uint32_t* words) {
    for (int pass = 0; pass < 8 / kSse2Sets; ++pass) {
        SetsSse2<kSse2Sets>(key, substream, group * 16 + 2 * kSse2Sets * pass,
                            words + 8 * kSse2Sets * pass);
    }
}

__attribute__((target("avx2"))) void PhiloxGroupAvx2(std::uint64_t key, std::uint64_t substream,
                                                     std::uint64_t group, std::uint32_t* words) {
    GroupWordsAvx2(key, substream, group, words);
}

__attribute__((target("avx512f,avx2"))) void PhiloxGroupAvx512(std::uint64_t key,
                                                               std::uint64_t substream,
                                                               std::uint64_t group,
                                                               std::uint32_t* words) {
    GroupsWordsAvx512(key, substream, group, 1, words);
}

std::uint64_t DrawPhiloxTrialsScalar(const PhiloxPlace& at, std::uint32_t t, int* out, int n) {
    return DrawTrialsWith<1>(SuccessMasksScalar, at, t, out, n);
}

__attribute__((target("avx2"))) std::uint64_t DrawPhiloxTrialsAvx2(const PhiloxPlace& at,
                                                                   std::uint32_t t, int* out,
                                                                   int n) {
    return DrawTrialsWith<1>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int count,
           std::uint32_t limit, std::uint64_t* masks) __attribute__((target("avx2"))) {
            SuccessMasksAvx2(key, substream, group, count, limit, masks);
        },
        at, t, out, n);
}

__attribute__((target("avx512f,avx2"))) std::uint64_t DrawPhiloxTrialsAvx512(const PhiloxPlace& at,
                                                                             std::uint32_t t,
                                                                             int* out, int n) {
    return DrawTrialsWith<kWide>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int count,
           std::uint32_t limit, std::uint64_t* masks) __attribute__((target("avx512f,avx2"))) {
            SuccessMasksAvx512(key, substream, group, count, limit, masks);
        },
        at, t, out, n);
}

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
