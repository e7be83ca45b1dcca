// The transform's vector logarithm against std::log, within the bound its header derives, on
// the uniforms both random sources give: their edges, the edges of the table's sixteenths and
// of the binades, and a stride through all 2^32 of each.
#include "numerics/engine/vector_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/random/philox.h"
#include "numerics/random/stream.h"

namespace {

using namespace sivrak::kernels::detail;

__attribute__((target("avx512f"))) void LogsAvx512(const double* u, double* out) {
    _mm512_storeu_pd(out, VectorLogAvx512(_mm512_loadu_pd(u)));
}

__attribute__((target("avx2"))) void LogsAvx2(const double* u, double* out) {
    for (int half = 0; half < 8; half += 4) {
        _mm256_storeu_pd(out + half, VectorLogAvx2(_mm256_loadu_pd(u + half)));
    }
}

// The uniforms to check, eight at a time at each level this processor has; returns the
// largest error against std::log, relative to it.
double Check(const std::vector<double>& uniforms) {
    double worst = 0;
    struct Level {
        const char* name;
        bool here;
        void (*logs)(const double*, double*);
    };
    const Level levels[] = {{"avx512", __builtin_cpu_supports("avx512f") != 0, LogsAvx512},
                            {"avx2", __builtin_cpu_supports("avx2") != 0, LogsAvx2}};
    // std::log is within 1 ULP of ln u itself.
    const double bound = kVectorLogError + 0x1p-52;
    for (const Level& level : levels) {
        if (!level.here) continue;
        for (std::size_t i = 0; i < uniforms.size(); i += 8) {
            double u[8], got[8];
            for (int l = 0; l < 8; ++l) u[l] = uniforms[std::min(i + l, uniforms.size() - 1)];
            level.logs(u, got);
            for (int l = 0; l < 8; ++l) {
                const double expected = std::log(u[l]);
                const double error = std::fabs(got[l] - expected) / std::fabs(expected);
                worst = std::max(worst, error);
                if (error > bound) {  // the first one only: a stride holds millions
                    ADD_FAILURE() << level.name << ": error " << error
                                  << " at u = " << std::hexfloat << u[l];
                    return error;
                }
            }
        }
    }
    return worst;
}

double Classic(std::uint32_t state) {
    return static_cast<double>(state) * RandomStream::kScale;
}

// The table's constants are the points' logarithms as std::log rounds them.
TEST(VectorLog, TableHoldsTheLogarithmsOfItsPoints) {
    for (int j = 0; j < 16; ++j) {
        EXPECT_EQ(kVectorLogTable.logarithm[j], std::log(VectorLogPoint(j))) << j;
    }
}

TEST(VectorLog, WithinItsBoundAtTheEdges) {
    std::vector<double> u;
    for (std::uint32_t w : {0u, 1u, 2u, 3u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        u.push_back(Classic(w | 1u));  // the classic stream's states are odd
        u.push_back(PhiloxUniform(w));
    }
    // Each sixteenth of each binade from 2^-33 to 1: its first uniforms and its last, on the
    // grids of both sources (steps of 2^-32 and 2^-33). Where the sum e ln 2 + ln c cancels
    // (u just below 1, the last sixteenth) this is where the error is largest.
    for (int e = -33; e <= -1; ++e) {
        for (int j = 0; j <= 16; ++j) {
            const double edge = std::ldexp(1.0 + j / 16.0, e);
            for (double grid : {0x1p-32, 0x1p-33}) {
                const double k = std::floor(edge / grid);
                for (double d = -3; d <= 3; ++d) {
                    const double v = (k + d) * grid;
                    if (v >= 0x1p-33 && v < 1.0) u.push_back(v);
                }
            }
        }
    }
    Check(u);
}

TEST(VectorLog, WithinItsBoundThroughEveryWord) {
    std::vector<double> u;
    for (std::uint64_t w = 1; w < (std::uint64_t{1} << 32); w += 4099) {
        u.push_back(Classic(static_cast<std::uint32_t>(w) | 1u));
        u.push_back(PhiloxUniform(static_cast<std::uint32_t>(w)));
    }
    const double worst = Check(u);
    RecordProperty("worst_log2", std::to_string(std::log2(worst)));
}

}  // namespace
