// Frequency tables of samples: the counts of each value, written once per instruction set, with
// results identical to Sample::Tabulate.
#include <algorithm>

#include "numerics/engine/kernel_parts.h"

namespace sivrak::kernels::detail {
namespace {

// ---- The greatest value ----

int GreatestScalar(const int* v, int n) {
    int greatest = v[0];
    for (int i = 1; i < n; ++i) greatest = std::max(greatest, v[i]);
    return greatest;
}

__attribute__((target("avx2"))) int GreatestAvx2(const int* v, int n) {
    __m256i m = _mm256_set1_epi32(v[0]);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        m = _mm256_max_epi32(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)));
    }
    alignas(32) int lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), m);
    int greatest = lanes[0];
    for (int l = 1; l < 8; ++l) greatest = std::max(greatest, lanes[l]);
    for (; i < n; ++i) greatest = std::max(greatest, v[i]);
    return greatest;
}

__attribute__((target("avx512f,avx2"))) int GreatestAvx512(const int* v, int n) {
    __m512i m = _mm512_set1_epi32(v[0]);
    int i = 0;
    for (; i + 16 <= n; i += 16) m = _mm512_max_epi32(m, _mm512_loadu_si512(v + i));
    int greatest = _mm512_reduce_max_epi32(m);
    for (; i < n; ++i) greatest = std::max(greatest, v[i]);
    return greatest;
}

// ---- Frequency tables ----
//
// Samples hold long runs of equal small values (half of them 0 at p = 0.5), and counting
// them into one table makes each increment wait for the one before. Two ways around it.

// Four tables, one for every fourth value, summed afterwards: four increments run at once.
void CountValuesScalar(const int* v, int n, int greatest, int* freq, std::vector<int>& tables) {
    const int classes = greatest + 1;
    if (4LL * classes > n) {  // a sparse table: summing four would cost more than it saves
        for (int i = 0; i < n; ++i) ++freq[v[i]];
        return;
    }
    tables.assign(4 * static_cast<std::size_t>(classes), 0);
    int* t0 = tables.data();
    int* t1 = t0 + classes;
    int* t2 = t1 + classes;
    int* t3 = t2 + classes;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        ++t0[v[i]];
        ++t1[v[i + 1]];
        ++t2[v[i + 2]];
        ++t3[v[i + 3]];
    }
    for (; i < n; ++i) ++t0[v[i]];
    for (int k = 0; k < classes; ++k) freq[k] += t0[k] + t1[k] + t2[k] + t3[k];
}

// The table of v[0..n) once its greatest value is known, into the first entries of freq.
int CountFrom(int greatest, const int* v, int n, std::vector<int>& freq, std::vector<int>& tables) {
    const int classes = greatest + 1;
    if (static_cast<int>(freq.size()) < classes) freq.resize(classes);
    std::fill(freq.begin(), freq.begin() + classes, 0);
    CountValuesScalar(v, n, greatest, freq.data(), tables);
    return classes;
}

// Up to 32 classes, the counts live in registers: each of Groups accumulators holds eight
// byte counters in every 64-bit lane, counter k of accumulator g for the value 8 g + k, and a
// value adds 1 << 8 (v - 8 g) to it (a shift of 64 or more, and so any other value, adds 0).
// A lane takes one value in eight, so its bytes are emptied into int counts every 255 rounds.
// The byte counters of one accumulator as eight int counts. Byte k of lane l is at byte
// 8 l + k: widened to 16 bits (a sum of eight lanes is at most 8 x 255), the four 128-bit
// quarters summed hold the pairs of lanes, and the two halves of that the eight classes.
__attribute__((target("avx512f,avx2"))) inline __m256i EmptyCounters(__m512i acc) {
    const __m256i low = _mm512_castsi512_si256(acc);
    const __m256i high = _mm512_extracti64x4_epi64(acc, 1);
    const __m256i pairs =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(low)),
                                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(low, 1))),
                         _mm256_add_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(high)),
                                          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(high, 1))));
    return _mm256_cvtepu16_epi32(
        _mm_add_epi16(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1)));
}

// 1 << (shift - 64 g): the increment of accumulator g (0 for a value outside its eight).
template <int G>
__attribute__((target("avx512f,avx2"), always_inline)) inline __m512i Increment(__m512i shift) {
    return _mm512_sllv_epi64(_mm512_set1_epi64(1),
                             _mm512_sub_epi64(shift, _mm512_set1_epi64(64 * G)));
}

// Adds eight values, one to each lane, to the byte counters of Groups accumulators.
template <int Groups>
__attribute__((target("avx512f,avx2"), always_inline)) inline void CountInto(__m512i x, __m512i& a0,
                                                                             __m512i& a1,
                                                                             __m512i& a2,
                                                                             __m512i& a3) {
    const __m512i shift = _mm512_slli_epi64(x, 3);
    a0 = _mm512_add_epi64(a0, Increment<0>(shift));
    if constexpr (Groups > 1) a1 = _mm512_add_epi64(a1, Increment<1>(shift));
    if constexpr (Groups > 2) a2 = _mm512_add_epi64(a2, Increment<2>(shift));
    if constexpr (Groups > 3) a3 = _mm512_add_epi64(a3, Increment<3>(shift));
}

// The table of v[0..n) in the counters of Groups accumulators, written whole into freq[0..32)
// (0 past the table): the table's size, or 0 when a value lies beyond the counters, with the
// greatest value in `greatest`.
template <int Groups>
__attribute__((target("avx512f,avx2"))) inline int CountSmallAvx512(const int* v, int n, int* freq,
                                                                    int& greatest) {
    __m256i c0 = _mm256_setzero_si256(), c1 = c0, c2 = c0, c3 = c0;
    __m512i top = _mm512_setzero_si512();
    int i = 0;
    while (i < n) {
        // At most 255 rounds: then the bytes are emptied before they could overflow.
        const int end = std::min(n, i + 255 * 8);
        __m512i a0 = _mm512_setzero_si512(), a1 = a0, a2 = a0, a3 = a0;
        for (; i + 8 <= end; i += 8) {
            const __m512i x =
                _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i)));
            top = _mm512_max_epu64(top, x);
            CountInto<Groups>(x, a0, a1, a2, a3);
        }
        if (i < end) {  // the last few values, the lanes past them loaded as 2^20 (counted nowhere)
            const __mmask16 lanes = static_cast<__mmask16>((1u << (end - i)) - 1);
            const __m512i x = _mm512_cvtepu32_epi64(_mm512_castsi512_si256(
                _mm512_mask_loadu_epi32(_mm512_set1_epi32(1 << 20), lanes, v + i)));
            top = _mm512_mask_max_epu64(top, static_cast<__mmask8>(lanes), top, x);
            CountInto<Groups>(x, a0, a1, a2, a3);
            i = end;
        }
        c0 = _mm256_add_epi32(c0, EmptyCounters(a0));
        if constexpr (Groups > 1) c1 = _mm256_add_epi32(c1, EmptyCounters(a1));
        if constexpr (Groups > 2) c2 = _mm256_add_epi32(c2, EmptyCounters(a2));
        if constexpr (Groups > 3) c3 = _mm256_add_epi32(c3, EmptyCounters(a3));
    }
    if (_mm512_cmpge_epu64_mask(top, _mm512_set1_epi64(8 * Groups)) != 0) {
        greatest = static_cast<int>(_mm512_reduce_max_epu64(top));
        return 0;
    }
    // Whole stores: the scorer reads the counts straight away, and a load is served from a
    // store in flight only when that store wrote all of it, unmasked.
    __m256i* to = reinterpret_cast<__m256i*>(freq);
    _mm256_storeu_si256(to, c0);
    _mm256_storeu_si256(to + 1, c1);
    _mm256_storeu_si256(to + 2, c2);
    _mm256_storeu_si256(to + 3, c3);
    // The table ends at the last class counted: no reduction of the greatest value to wait for.
    const __m512i low = _mm512_inserti64x4(_mm512_castsi256_si512(c0), c1, 1);
    const __m512i high = _mm512_inserti64x4(_mm512_castsi256_si512(c2), c3, 1);
    const unsigned counted = _mm512_test_epi32_mask(low, low) |
                             static_cast<unsigned>(_mm512_test_epi32_mask(high, high)) << 16;
    return 32 - __builtin_clz(counted);
}

}  // namespace

// Up to 32 classes in the register counters, as many as the guess and a few more, so that the
// counters cost no more than the table asks; the greatest value comes out of the same pass.
// Beyond: four tables.
__attribute__((target("avx512f,avx2"))) int TabulateAvx512(const int* v, int n, int guess,
                                                           std::vector<int>& freq,
                                                           std::vector<int>& tables) {
    int greatest = 0;
    if (guess < 32) {
        if (freq.size() < 32) freq.resize(32);
        int classes;
        switch ((guess + 3) / 8) {  // room for 4 more classes than the guess
            case 0:
                classes = CountSmallAvx512<1>(v, n, freq.data(), greatest);
                break;
            case 1:
                classes = CountSmallAvx512<2>(v, n, freq.data(), greatest);
                break;
            case 2:
                classes = CountSmallAvx512<3>(v, n, freq.data(), greatest);
                break;
            default:
                classes = CountSmallAvx512<4>(v, n, freq.data(), greatest);
                break;
        }
        if (classes == 0 && greatest < 32) {
            classes = CountSmallAvx512<4>(v, n, freq.data(), greatest);
        }
        if (classes > 0) return classes;
    } else {
        greatest = GreatestAvx512(v, n);
    }
    return CountFrom(greatest, v, n, freq, tables);
}

// Below AVX-512: the greatest value, then the counts.
int TabulateScalar(const int* v, int n, int, std::vector<int>& freq, std::vector<int>& tables) {
    return CountFrom(GreatestScalar(v, n), v, n, freq, tables);
}

int TabulateAvx2(const int* v, int n, int, std::vector<int>& freq, std::vector<int>& tables) {
    return CountFrom(GreatestAvx2(v, n), v, n, freq, tables);
}

}  // namespace sivrak::kernels::detail
