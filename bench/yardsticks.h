// The plain loops the fast code is measured against, shared by the benchmark programs.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/models/sample.h"
#include "numerics/models/variates.h"

// Variates per benchmark iteration, as one Sample::Generate of n = 1000.
inline constexpr int kYardstickBatch = 1000;

// The transform's arithmetic in a plain loop, without the class around it: one generator step,
// the scaling, std::log, a division by a constant logarithm, floor. Argument: p in thousandths.
inline void BM_PlainTransform(benchmark::State& state) {
    const double logQ = std::log(1.0 - state.range(0) / 1000.0);
    std::uint32_t s = 1;
    std::vector<int> out(kYardstickBatch);
    for (auto _ : state) {
        for (int& v : out) {
            s *= 663608941u;
            v = static_cast<int>(std::floor(std::log(s * 2.32830643654e-10) / logQ));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kYardstickBatch);
}

// Variates through Sample::Generate, one at a time (trial by trial: a double comparison a
// step). Argument: p in thousandths.
template <class G>
void BM_Variates(benchmark::State& state) {
    G generator(state.range(0) / 1000.0);
    Sample sample(kYardstickBatch);
    RandomStream stream = RandomStream::Seeded(1);
    for (auto _ : state) {
        sample.Generate(&generator, stream);
        benchmark::DoNotOptimize(sample.m_values.data());
    }
    state.SetItemsProcessed(state.iterations() * kYardstickBatch);
}
