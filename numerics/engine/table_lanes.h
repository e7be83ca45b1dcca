// The class tables' variates from blocks of words (class_table.h), for the kernels of both
// sources: the 53-bit uniforms of a block's words in vector lanes, then the table's search one
// uniform after another. Each step is exactly Uniform53 and ClassTable::ClassOf; only the order
// of the work differs, so the kernels give the classes the tables' own Draw gives word by word.
#pragma once

#include <cstdint>

#include "numerics/engine/simd.h"
#include "numerics/models/class_table.h"

namespace sivrak::kernels::detail {

// The uniforms of pairs[0 .. 2 n), two words a uniform in draw order, into u[0 .. n).
inline void UniformsScalar(const std::uint32_t* pairs, std::uint64_t* u, int n) {
    for (int i = 0; i < n; ++i) u[i] = Uniform53(pairs[2 * i], pairs[2 * i + 1]);
}

// The vector lanes read two words in draw order as one 64-bit lane, x = w1 + w2 2^32 (x86 is
// little-endian), and make Uniform53(w1, w2) of it without parting them: (x & 0xffffffe0) << 21
// is (w1 >> 5) 2^26, the low word's top 27 bits in bits 26 .. 52, and x >> 38 is w2 >> 6 in bits
// 0 .. 25; the two share no bit, so their or is their sum.
inline constexpr long long kFirstWordBits = 0xffffffe0;

// The uniforms of a vector of four pairs, and of eight.
__attribute__((target("avx2"))) inline __m256i UniformLanesAvx2(__m256i x) {
    return _mm256_or_si256(
        _mm256_slli_epi64(_mm256_and_si256(x, _mm256_set1_epi64x(kFirstWordBits)), 21),
        _mm256_srli_epi64(x, 38));
}
__attribute__((target("avx512f,avx2"))) inline __m512i UniformLanesAvx512(__m512i x) {
    return _mm512_or_si512(
        _mm512_slli_epi64(_mm512_and_si512(x, _mm512_set1_epi64(kFirstWordBits)), 21),
        _mm512_srli_epi64(x, 38));
}

// n uniforms, 4 a vector; reads pairs up to 8 words past 2 n, writes u up to 4 past n.
__attribute__((target("avx2"))) inline void UniformsAvx2(const std::uint32_t* pairs,
                                                         std::uint64_t* u, int n) {
    for (int i = 0; i < n; i += 4) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + 2 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(u + i), UniformLanesAvx2(x));
    }
}

// n uniforms, 8 a vector; reads pairs up to 16 words past 2 n, writes u up to 8 past n.
__attribute__((target("avx512f,avx2"))) inline void UniformsAvx512(const std::uint32_t* pairs,
                                                                   std::uint64_t* u, int n) {
    for (int i = 0; i < n; i += 8) {
        _mm512_storeu_si512(u + i, UniformLanesAvx512(_mm512_loadu_si512(pairs + 2 * i)));
    }
}

// The classes of u[0 .. n) into out[0 .. n).
__attribute__((always_inline)) inline void ClassesOf(const ClassTable::Search& table,
                                                     const std::uint64_t* u, int* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = table.ClassOf(u[i]);
}

}  // namespace sivrak::kernels::detail
