// The long-period source's blocks in vector lanes: Philox4x32-10 computed 8 counters to a vector
// on AVX-512, 4 on AVX2, 2 in the SSE2 that every x86-64 processor has (which serves as the
// plain level's), for the kernels of both generators (philox_kernels.cpp: trials;
// philox_transform_kernels.cpp: the transform).
//
// A group is 16 blocks of one substream, 64 draws: blocks 16g .. 16g + 15. Each 64-bit lane
// holds one counter's word in its low half, so that a 32 x 32 -> 64-bit multiplication gives a
// whole product in place; the vectors hold the same word of several counters side by side, and
// shuffles put the 64 words in draw order (word j of the group is word j mod 4 of block
// 16g + j div 4). Since 16 divides 2^32, the blocks of a group share the high word of their
// block number, so each lane's counter is the group's first one plus the lane in the low word
// alone.
#pragma once

#include <Random123/philox.h>

#include <algorithm>

#include "numerics/engine/kernel_parts.h"

namespace sivrak::kernels::detail::philox {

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

// Groups computed side by side on AVX-512: four, eight sets of eight counters, about as many as
// the 32 registers hold. Measured here (trials at p = 0.01): three or four groups draw 1.8 times
// the trials a second of one group; six spill to memory and lose most of that.
constexpr int kWide = 4;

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

}  // namespace sivrak::kernels::detail::philox
