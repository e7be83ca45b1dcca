// Where a transform variate's time goes, step by step, on the vector levels this processor has:
// each benchmark stops after one more step of the kernel's inner loop (the classic stream's
// lanes, then the uniform, the logarithm, the division or the multiplication by 1 / ln(1 - p),
// the floor with its near-integer check and the store), and then tabulation and the chi-square
// test of the stored sample. The differences between neighbours are the steps' costs, in
// nanoseconds a variate; bench/README.md turns them into cycles at the processor's clock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "numerics/engine/kernel_parts.h"
#include "numerics/engine/kernels.h"
#include "numerics/engine/transform_lanes.h"
#include "numerics/gof/chisquare.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"
#include "numerics/random/stream.h"

// sleef.h declares its AVX2 and AVX-512 functions only in code compiled for those
// instructions throughout; here they are declared as sleef.h would for them.
extern "C" {
__attribute__((target("avx2"))) __m256d Sleef_logd4_u10avx2(__m256d);
__attribute__((target("avx512f"))) __m512d Sleef_logd8_u10avx512f(__m512d);
}

namespace {

using namespace sivrak::kernels::detail;

constexpr int kVariates = 4096;
constexpr double kP = 0.5;

// kSleefLog: the stream's lanes, the uniform and SLEEF's logarithm correct to 1 ULP, which the
// kernels used before their own (vector_log.h).
enum Step { kStates, kUniform, kSleefLog, kLog, kDivide, kMultiply, kFloorAndStore };

std::uint32_t Power(std::uint32_t m, int k) {
    std::uint32_t r = 1;
    for (int i = 0; i < k; ++i) r *= m;
    return r;
}

template <Step S>
__attribute__((target("avx512f,avx2"))) void BM_StepsAvx512(benchmark::State& state) {
    if (!sivrak::kernels::KernelSet::ForLevel("avx512")) {
        state.SkipWithError("no AVX-512 here");
        return;
    }
    const double logQ = std::log(1.0 - kP);
    const __m512d divisor = _mm512_set1_pd(logQ);
    const __m512d reciprocal = _mm512_set1_pd(1.0 / logQ);
    const __m512d scale = _mm512_set1_pd(RandomStream::kScale);
    const __m256i step = _mm256_set1_epi32(static_cast<int>(Power(RandomStream::kMultiplier, 8)));
    alignas(64) std::uint32_t first[8];
    std::uint32_t s = 12345;
    for (std::uint32_t& f : first) f = s *= RandomStream::kMultiplier;
    std::vector<int> out(kVariates);
    for (auto _ : state) {
        __m256i states = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
        __m512d sum = _mm512_setzero_pd();
        __m256i sumInt = _mm256_setzero_si256();
        for (int i = 0; i < kVariates; i += 8) {
            states = _mm256_mullo_epi32(states, step);
            if constexpr (S == kStates) {
                sumInt = _mm256_add_epi32(sumInt, states);
                continue;
            }
            const __m512d u = _mm512_mul_pd(_mm512_cvtepu32_pd(states), scale);
            if constexpr (S == kUniform) {
                sum = _mm512_add_pd(sum, u);
                continue;
            }
            if constexpr (S == kSleefLog) {
                sum = _mm512_add_pd(sum, Sleef_logd8_u10avx512f(u));
            } else if constexpr (S == kLog) {
                sum = _mm512_add_pd(sum, VectorLogAvx512(u));
            } else if constexpr (S == kDivide) {
                sum = _mm512_add_pd(sum, _mm512_div_pd(VectorLogAvx512(u), divisor));
            } else if constexpr (S == kMultiply) {
                sum = _mm512_add_pd(sum, _mm512_mul_pd(VectorLogAvx512(u), reciprocal));
            } else {
                // The kernel's own lanes: the logarithm, the multiplication, the floor, the
                // near-integer check and the conversion.
                unsigned near = 0;
                StoreLanes(TransformLanesAvx512(u, reciprocal, near), out.data() + i, 8);
                sumInt = _mm256_add_epi32(sumInt, _mm256_set1_epi32(static_cast<int>(near)));
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(sumInt);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVariates);
}
BENCHMARK(BM_StepsAvx512<kStates>);
BENCHMARK(BM_StepsAvx512<kUniform>);
BENCHMARK(BM_StepsAvx512<kSleefLog>);
BENCHMARK(BM_StepsAvx512<kLog>);
BENCHMARK(BM_StepsAvx512<kDivide>);
BENCHMARK(BM_StepsAvx512<kMultiply>);
BENCHMARK(BM_StepsAvx512<kFloorAndStore>);

template <Step S>
__attribute__((target("avx2"))) void BM_StepsAvx2(benchmark::State& state) {
    if (!sivrak::kernels::KernelSet::ForLevel("avx2")) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    const double logQ = std::log(1.0 - kP);
    const __m256d divisor = _mm256_set1_pd(logQ);
    const __m256d reciprocal = _mm256_set1_pd(1.0 / logQ);
    const __m256d scale = _mm256_set1_pd(RandomStream::kScale);
    const __m128i step = _mm_set1_epi32(static_cast<int>(Power(RandomStream::kMultiplier, 4)));
    alignas(16) std::uint32_t first[4];
    std::uint32_t s = 12345;
    for (std::uint32_t& f : first) f = s *= RandomStream::kMultiplier;
    std::vector<int> out(kVariates);
    for (auto _ : state) {
        __m128i states = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
        __m256d sum = _mm256_setzero_pd();
        __m128i sumInt = _mm_setzero_si128();
        for (int i = 0; i < kVariates; i += 4) {
            states = _mm_mullo_epi32(states, step);
            if constexpr (S == kStates) {
                sumInt = _mm_add_epi32(sumInt, states);
                continue;
            }
            // Unsigned 32-bit lanes to double: the low 31 bits, plus 2^31 where the top one is set.
            const __m256d low =
                _mm256_cvtepi32_pd(_mm_and_si128(states, _mm_set1_epi32(0x7fffffff)));
            const __m256d top = _mm256_and_pd(
                _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_srai_epi32(states, 31))),
                _mm256_set1_pd(2147483648.0));
            const __m256d u = _mm256_mul_pd(_mm256_add_pd(low, top), scale);
            if constexpr (S == kUniform) {
                sum = _mm256_add_pd(sum, u);
                continue;
            }
            if constexpr (S == kSleefLog) {
                sum = _mm256_add_pd(sum, Sleef_logd4_u10avx2(u));
            } else if constexpr (S == kLog) {
                sum = _mm256_add_pd(sum, VectorLogAvx2(u));
            } else if constexpr (S == kDivide) {
                sum = _mm256_add_pd(sum, _mm256_div_pd(VectorLogAvx2(u), divisor));
            } else if constexpr (S == kMultiply) {
                sum = _mm256_add_pd(sum, _mm256_mul_pd(VectorLogAvx2(u), reciprocal));
            } else {
                // The kernel's own lanes: the logarithm, the multiplication, the floor, the
                // near-integer check and the conversion.
                unsigned near = 0;
                StoreLanes(TransformLanesAvx2(u, reciprocal, near), out.data() + i, 4);
                sumInt = _mm_add_epi32(sumInt, _mm_set1_epi32(static_cast<int>(near)));
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(sumInt);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVariates);
}
BENCHMARK(BM_StepsAvx2<kStates>);
BENCHMARK(BM_StepsAvx2<kUniform>);
BENCHMARK(BM_StepsAvx2<kSleefLog>);
BENCHMARK(BM_StepsAvx2<kLog>);
BENCHMARK(BM_StepsAvx2<kDivide>);
BENCHMARK(BM_StepsAvx2<kMultiply>);
BENCHMARK(BM_StepsAvx2<kFloorAndStore>);

// The kernel as the engine calls it, then the engine's tabulation of its sample, then the
// plain test against p0 = p with its grouping and statistic (the engine's scorer shares the
// grouping among the samples of a hypothesis and costs less): samples of 100, as the
// benchmarks of the experiments.
void BM_KernelTabulateTest(benchmark::State& state) {
    const int upTo = static_cast<int>(state.range(0));  // 0 kernel, 1 + tabulation, 2 + test
    const auto& kernels = sivrak::kernels::KernelSet::Best();
    const double logQ = std::log(1.0 - kP);
    const ExpGeom hypothesis(kP);
    constexpr int kN = 100;
    Sample sample(kN);
    std::vector<int> scratch;
    std::uint32_t s = 12345;
    std::unique_ptr<ChiSquareTest> test;
    double sum = 0.0;
    for (auto _ : state) {
        s = kernels.DrawTransform(s, logQ, sample.m_values.data(), kN);
        if (upTo >= 1) {
            sample.m_classes = kernels.Tabulate(sample.m_values.data(), kN, sample.m_classes,
                                                sample.m_frequencies, scratch);
        }
        if (upTo >= 2) {
            if (!test) test = std::make_unique<ChiSquareTest>(&hypothesis, &sample);
            test->Reset(&hypothesis, &sample);
            test->Group();
            sum += test->Statistic();
        }
        benchmark::DoNotOptimize(sample.m_values.data());
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_KernelTabulateTest)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
