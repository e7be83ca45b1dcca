// The long-period source's trial-by-trial kernels, its class tables' kernels and its groups of
// words for the kernel set: results identical to BernullyGeom and ClassTable::Draw drawing from
// a PhiloxSubstream (philox.h). The blocks themselves are computed in philox_groups.h.
#include "numerics/engine/philox_groups.h"
#include "numerics/engine/table_lanes.h"

namespace sivrak::kernels::detail {
namespace {

using namespace philox;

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

// ---- Class tables ----

// The table driver, written once over a level's groups and uniforms: the n variates from draw
// at.draw on, two words each, `Wide` groups at a time while that many are needed, one at a time
// otherwise. A table's draws start at even words (a substream's variates from its start), and
// so never cross a group's edge; the draws of one that starts at an odd word, whose every
// 32nd variate would, are made word by word. Returns the draw after the last.
template <int Wide, class GroupWords, class Uniforms>
__attribute__((always_inline)) inline std::uint64_t DrawTableWith(GroupWords groupWords,
                                                                  Uniforms uniforms,
                                                                  const PhiloxPlace& at,
                                                                  const ClassTable& table, int* out,
                                                                  int n) {
    if (at.draw % 2 != 0) {
        PhiloxSubstream words(at.key, at.substream, at.draw);
        for (int i = 0; i < n; ++i) out[i] = table.Draw(words);
        return words.Draws();
    }
    const ClassTable::Search search = table.Searched();
    // Room for the last vector to read past the words; what it reads there is not used.
    alignas(64) std::uint32_t words[64 * Wide + 16];
    alignas(64) std::uint64_t u[32 * Wide + 8];
    std::fill(words + 64 * Wide, words + 64 * Wide + 16, 0u);
    std::uint64_t draw = at.draw;
    for (int i = 0; i < n;) {
        const int from = static_cast<int>(draw % 64);
        const int groups = 2 * (n - i) + from >= 64 * Wide ? Wide : 1;
        const int count = std::min((64 * groups - from) / 2, n - i);
        groupWords(at.key, at.substream, draw / 64, groups, words);
        uniforms(words + from, u, count);
        ClassesOf(search, u, out + i, count);
        i += count;
        draw += 2 * static_cast<std::uint64_t>(count);
    }
    return draw;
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

std::uint64_t DrawPhiloxTableScalar(const PhiloxPlace& at, const ClassTable& table, int* out,
                                    int n) {
    return DrawTableWith<1>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int,
           std::uint32_t* words) { PhiloxGroupScalar(key, substream, group, words); },
        UniformsScalar, at, table, out, n);
}

__attribute__((target("avx2"))) std::uint64_t DrawPhiloxTableAvx2(const PhiloxPlace& at,
                                                                  const ClassTable& table, int* out,
                                                                  int n) {
    return DrawTableWith<1>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int,
           std::uint32_t* words)
            __attribute__((target("avx2"))) { GroupWordsAvx2(key, substream, group, words); },
        [](const std::uint32_t* pairs, std::uint64_t* u, int count)
            __attribute__((target("avx2"))) { UniformsAvx2(pairs, u, count); },
        at, table, out, n);
}

__attribute__((target("avx512f,avx2"))) std::uint64_t DrawPhiloxTableAvx512(const PhiloxPlace& at,
                                                                            const ClassTable& table,
                                                                            int* out, int n) {
    return DrawTableWith<kWide>(
        [](std::uint64_t key, std::uint64_t substream, std::uint64_t group, int count,
           std::uint32_t* words) __attribute__((target("avx512f,avx2"))) {
            GroupsWordsAvx512(key, substream, group, count, words);
        },
        [](const std::uint32_t* pairs, std::uint64_t* u, int count)
            __attribute__((target("avx512f,avx2"))) { UniformsAvx512(pairs, u, count); },
        at, table, out, n);
}

}  // namespace sivrak::kernels::detail
