// The transform's vector logarithm on every uniform of both random sources (2^32 each: the
// classic stream's odd states times 2^-32, the long-period source's (2w + 1) 2^-33), against
// std::log, at each vector level this processor has: the largest error relative to std::log,
// as a power of two, and where it lies. Its header's bound is 2^-45 against ln u itself, which
// std::log meets to 2^-52. Takes a minute or two on two cores.
// Usage: log_error [THREADS]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "numerics/engine/processors.h"
#include "numerics/engine/vector_log.h"
#include "numerics/random/philox.h"
#include "numerics/random/stream.h"

namespace {

using namespace sivrak::kernels::detail;

struct Worst {
    double error = 0;
    double u = 0;
    void Take(double e, double at) {
        if (e > error) {
            error = e;
            u = at;
        }
    }
};

// Worst errors of [AVX-512, AVX2] x [classic, long-period] over words [first, end).
struct Result {
    Worst worst[2][2];
};

__attribute__((target("avx512f,avx2"))) void Scan(std::uint64_t first, std::uint64_t end,
                                                  bool avx512, Result& result) {
    for (std::uint64_t w = first; w < end; w += 8) {
        alignas(64) double u[2][8], got[2][2][8];
        for (int l = 0; l < 8; ++l) {
            const auto word = static_cast<std::uint32_t>(w + l);
            u[0][l] = static_cast<double>(word | 1u) * RandomStream::kScale;
            u[1][l] = PhiloxUniform(word);
        }
        for (int s = 0; s < 2; ++s) {
            if (avx512) _mm512_store_pd(got[0][s], VectorLogAvx512(_mm512_load_pd(u[s])));
            for (int h = 0; h < 8; h += 4) {
                _mm256_store_pd(got[1][s] + h, VectorLogAvx2(_mm256_load_pd(u[s] + h)));
            }
            for (int l = 0; l < 8; ++l) {
                const double expected = std::log(u[s][l]);
                for (int level = avx512 ? 0 : 1; level < 2; ++level) {
                    result.worst[level][s].Take(
                        std::fabs(got[level][s][l] - expected) / std::fabs(expected), u[s][l]);
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!__builtin_cpu_supports("avx2")) {
        std::puts("no AVX2 here: nothing to measure");
        return 0;
    }
    const bool avx512 = __builtin_cpu_supports("avx512f") != 0;
    const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                      : static_cast<unsigned>(sivrak::UsableProcessors());
    const std::uint64_t words = std::uint64_t{1} << 32;
    std::vector<Result> results(threads);
    std::vector<std::thread> team;
    for (unsigned t = 0; t < threads; ++t) {
        // Slices of whole vectors: each a multiple of 8 words.
        const std::uint64_t first = words / threads * t / 8 * 8;
        const std::uint64_t end = t + 1 == threads ? words : words / threads * (t + 1) / 8 * 8;
        team.emplace_back([&, t, first, end] { Scan(first, end, avx512, results[t]); });
    }
    for (std::thread& thread : team) thread.join();
    const char* levels[] = {"avx512", "avx2"};
    const char* sources[] = {"classic", "long-period"};
    for (int level = avx512 ? 0 : 1; level < 2; ++level) {
        for (int s = 0; s < 2; ++s) {
            Worst worst;
            for (const Result& r : results)
                worst.Take(r.worst[level][s].error, r.worst[level][s].u);
            std::printf("%-7s %-12s worst error 2^%.2f of ln u, at u = %a\n", levels[level],
                        sources[s], std::log2(worst.error), worst.u);
        }
    }
    return 0;
}
