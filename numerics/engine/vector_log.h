// The transform's logarithm in vector lanes: ln u for the uniforms the random sources give,
// u in [2^-33, 1), within 2^-45 of |ln u| — not to the last bit, because the transform needs
// only to know that floor(ln u / ln(1 - p)) lies away from an integer, and computes again the
// lanes where it may not (transform_lanes.h). A library's logarithm correct to 1 ULP spends most
// of its time on the last bits.
//
// The method: u = 2^e m with m in [1, 2); the four leading bits j of m's fraction choose a
// point c_j of their sixteenth of [1, 2) (its middle, but c_15 = 2), and
//     ln u = (e ln 2 + ln c_j) + ln(1 + t),   t = m / c_j - 1, |t| <= 1/32,
// with ln(1 + t) = t - t^2/2 + ... - t^8/8 + t^9/9, its coefficients by Estrin's scheme.
//
// The error, relative to |ln u|, term by term:
// - Where |ln u| is smallest the sum cancels: u in [1 - 1/32, 1) has e = -1 and j = 15, and
//   there -ln 2 + ln c_15 is exactly 0 (the same double, once negated) and t = u - 1 exactly
//   (c_15 = 2 halves m), so ln u is the series alone. Any other u has |ln u| > 1/32.
// - Truncation: the series' remainder is below 1.04 |t|^10 / 10, against the series alone
//   1.04 |t|^9 / 10 / (1 - |t|) < 2^-48, against |ln u| > 1/32 below 2^-48.3.
// - t: 1 / c_j rounds (2^-53), m (1 / c_j) rounds (2^-53), the subtraction of 1 is exact
//   (Sterbenz: the product lies in [0.96, 1.04]); t is within 2^-51.9 of m / c_j - 1, and so
//   (the derivative is below 1.04) is the series of it: 2^-46.8 of |ln u| > 1/32.
// - The sum e ln 2 + ln c_j: where e = -1 it is exact (Sterbenz), leaving the roundings of
//   the two constants, 2^-53 x 1.4 against |ln u| > 1/32: 2^-47.5. Where e <= -2 (|ln u| >
//   1.35), the constants, e ln 2 and the sum round once each: 2^-53 (0.7 + 0.7 + 2 x 23)
//   against 1.35, 2^-47.5.
// - The evaluation, with coefficients within 2^-53 of 1/k: the terms past t fall by 1/32 each,
//   so the roundings come to a few units of 2^-53 of the result, under 2^-49.
// Together under 2^-45.4. tests/numerics/vector_log_test.cpp checks the bound against
// std::log at the edges and on a stride through the 2^32 uniforms of both sources;
// bench/log_error.cpp measures it on every one of them.
#pragma once

#include "numerics/engine/simd.h"

namespace sivrak::kernels::detail {

// The bound above, on |L - ln u| / |ln u|.
constexpr double kVectorLogError = 0x1p-45;

// ln 2 rounded to the nearest double; also the table's ln c_15.
constexpr double kLn2 = 0x1.62e42fefa39efp-1;

// c_j, 1 / c_j and ln c_j, in the order the lanes index them: constants, so that no file
// that includes this header runs code before main for them. ln c_j is rounded to the nearest
// double (computed to 60 digits; glibc's std::log gives the same doubles).
constexpr double VectorLogPoint(int j) {
    return j == 15 ? 2.0 : 1.0 + (j + 0.5) / 16.0;
}

struct VectorLogTable {
    alignas(64) double inverse[16];
    alignas(64) double logarithm[16];
};

constexpr VectorLogTable kVectorLogTable = {
    {1.0 / VectorLogPoint(0), 1.0 / VectorLogPoint(1), 1.0 / VectorLogPoint(2),
     1.0 / VectorLogPoint(3), 1.0 / VectorLogPoint(4), 1.0 / VectorLogPoint(5),
     1.0 / VectorLogPoint(6), 1.0 / VectorLogPoint(7), 1.0 / VectorLogPoint(8),
     1.0 / VectorLogPoint(9), 1.0 / VectorLogPoint(10), 1.0 / VectorLogPoint(11),
     1.0 / VectorLogPoint(12), 1.0 / VectorLogPoint(13), 1.0 / VectorLogPoint(14),
     1.0 / VectorLogPoint(15)},
    {0x1.f829b0e783300p-6, 0x1.6f0d28ae56b4cp-4, 0x1.29552f81ff523p-3, 0x1.9525a9cf456b4p-3,
     0x1.fb9186d5e3e2bp-3, 0x1.2e8e2bae11d31p-2, 0x1.5d1bdbf5809cap-2, 0x1.89a3386c1425bp-2,
     0x1.b44f77bcc8f63p-2, 0x1.dd46a04c1c4a1p-2, 0x1.02552a5a5d0ffp-1, 0x1.154c3d2f4d5eap-1,
     0x1.2795e1289b11bp-1, 0x1.393e0d3562a1ap-1, 0x1.4a4f85db03ebbp-1, kLn2},
};

// ln u in eight lanes (AVX-512: the exponent and mantissa in one instruction each, the table
// in two registers, fused multiply-adds).
__attribute__((target("avx512f"))) inline __m512d VectorLogAvx512(__m512d u) {
    const VectorLogTable& table = kVectorLogTable;
    const __m512d e = _mm512_getexp_pd(u);
    const __m512d m = _mm512_getmant_pd(u, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_src);
    // Bits 48..51 of u, the fraction's leading four: the index's low four bits are all
    // permutex2var reads.
    const __m512i j = _mm512_srli_epi64(_mm512_castpd_si512(u), 48);
    const __m512d inverse =
        _mm512_permutex2var_pd(_mm512_load_pd(table.inverse), j, _mm512_load_pd(table.inverse + 8));
    const __m512d logC = _mm512_permutex2var_pd(_mm512_load_pd(table.logarithm), j,
                                                _mm512_load_pd(table.logarithm + 8));
    const __m512d t = _mm512_sub_pd(_mm512_mul_pd(m, inverse), _mm512_set1_pd(1.0));
    // s = -1/2 + t/3 - ... + t^7/9 by Estrin's scheme: pairs, then pairs of pairs, so that
    // the lanes wait on three multiply-adds in a row rather than eight.
    const __m512d t2 = _mm512_mul_pd(t, t);
    const __m512d t4 = _mm512_mul_pd(t2, t2);
    const __m512d p01 = _mm512_fmadd_pd(_mm512_set1_pd(1.0 / 3), t, _mm512_set1_pd(-1.0 / 2));
    const __m512d p23 = _mm512_fmadd_pd(_mm512_set1_pd(1.0 / 5), t, _mm512_set1_pd(-1.0 / 4));
    const __m512d p45 = _mm512_fmadd_pd(_mm512_set1_pd(1.0 / 7), t, _mm512_set1_pd(-1.0 / 6));
    const __m512d p67 = _mm512_fmadd_pd(_mm512_set1_pd(1.0 / 9), t, _mm512_set1_pd(-1.0 / 8));
    const __m512d s =
        _mm512_fmadd_pd(_mm512_fmadd_pd(p67, t2, p45), t4, _mm512_fmadd_pd(p23, t2, p01));
    const __m512d series = _mm512_fmadd_pd(t2, s, t);
    return _mm512_add_pd(_mm512_fmadd_pd(e, _mm512_set1_pd(kLn2), logC), series);
}

// Entry j & 15 of a table of 16 doubles, in each of four lanes, without gathering (a gather
// of four lanes costs as much as the rest of the logarithm here): the table in four registers
// of four, each lane's pick from all four (a permutation of 32-bit halves across the
// register), and the register chosen by bits 2 and 3 of j (blends by their sign bits).
struct TableIndex {
    __attribute__((target("avx2"))) explicit TableIndex(__m256i j) {
        // Halves 2 (j & 3) and 2 (j & 3) + 1 of a register: the double j & 3.
        const __m256i pair = _mm256_slli_epi64(_mm256_and_si256(j, _mm256_set1_epi64x(3)), 1);
        halves = _mm256_or_si256(
            pair, _mm256_slli_epi64(_mm256_add_epi64(pair, _mm256_set1_epi64x(1)), 32));
        bit2 = _mm256_castsi256_pd(_mm256_slli_epi64(j, 61));
        bit3 = _mm256_castsi256_pd(_mm256_slli_epi64(j, 60));
    }
    __attribute__((target("avx2"))) __m256d Look(const double* table) const {
        __m256d quarter[4];
        for (int q = 0; q < 4; ++q) {
            quarter[q] = _mm256_castps_pd(
                _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_load_pd(table + 4 * q)), halves));
        }
        return _mm256_blendv_pd(_mm256_blendv_pd(quarter[0], quarter[1], bit2),
                                _mm256_blendv_pd(quarter[2], quarter[3], bit2), bit3);
    }
    __m256i halves;
    __m256d bit2, bit3;
};

// The same in four lanes (AVX2: the exponent and mantissa from the bits, the table looked up
// by permutations, separate multiplications and additions, as AVX2 does not promise fused
// ones).
__attribute__((target("avx2"))) inline __m256d VectorLogAvx2(__m256d u) {
    const VectorLogTable& table = kVectorLogTable;
    const __m256i bits = _mm256_castpd_si256(u);
    // The biased exponent as the low bits of 2^52 + it, a double from which 2^52 + 1023 leaves
    // e exactly.
    const __m256d biased = _mm256_castsi256_pd(
        _mm256_or_si256(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(0x4330000000000000)));
    const __m256d e = _mm256_sub_pd(biased, _mm256_set1_pd(0x1p52 + 1023.0));
    const __m256d m = _mm256_castsi256_pd(
        _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFF)),
                        _mm256_set1_epi64x(0x3FF0000000000000)));
    const __m256i j = _mm256_srli_epi64(bits, 48);
    const TableIndex at(j);
    const __m256d inverse = at.Look(table.inverse);
    const __m256d logC = at.Look(table.logarithm);
    const __m256d t = _mm256_sub_pd(_mm256_mul_pd(m, inverse), _mm256_set1_pd(1.0));
    const __m256d t2 = _mm256_mul_pd(t, t);
    const __m256d t4 = _mm256_mul_pd(t2, t2);
    const auto pair = [&](double high, double low) __attribute__((target("avx2"))) {
        return _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(high), t), _mm256_set1_pd(low));
    };
    const __m256d p01 = pair(1.0 / 3, -1.0 / 2);
    const __m256d p23 = pair(1.0 / 5, -1.0 / 4);
    const __m256d p45 = pair(1.0 / 7, -1.0 / 6);
    const __m256d p67 = pair(1.0 / 9, -1.0 / 8);
    const __m256d s = _mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(p67, t2), p45), t4),
                                    _mm256_add_pd(_mm256_mul_pd(p23, t2), p01));
    const __m256d series = _mm256_add_pd(_mm256_mul_pd(t2, s), t);
    return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(e, _mm256_set1_pd(kLn2)), logC), series);
}

}  // namespace sivrak::kernels::detail
