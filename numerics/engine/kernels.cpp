// The kernel sets of each instruction set, and the one this processor runs best.
#include "numerics/engine/kernels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "numerics/engine/kernel_parts.h"

namespace sivrak::kernels {
namespace {

enum class Level { kScalar, kAvx2, kAvx512 };

Level DetectLevel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2")) return Level::kAvx512;
    if (__builtin_cpu_supports("avx2")) return Level::kAvx2;
    return Level::kScalar;
}

// The level this processor runs best, found once: a property of the machine, not a setting.
Level BestLevel() {
    static const Level best = DetectLevel();
    return best;
}

using namespace detail;

// The kernels of each level, in the order of Level.
const KernelSet kSets[] = {
    KernelSet("scalar", {DrawTransformScalar, DrawTrialsScalar, DrawRunsScalar, DrawTableScalar,
                         TabulateScalar, PhiloxGroupScalar, DrawPhiloxTransformScalar,
                         DrawPhiloxTrialsScalar, DrawPhiloxTableScalar}),
    KernelSet("avx2", {DrawTransformAvx2, DrawTrialsAvx2, DrawRunsAvx2, DrawTableAvx2, TabulateAvx2,
                       PhiloxGroupAvx2, DrawPhiloxTransformAvx2, DrawPhiloxTrialsAvx2,
                       DrawPhiloxTableAvx2}),
    KernelSet("avx512", {DrawTransformAvx512, DrawTrialsAvx512, DrawRunsAvx512, DrawTableAvx512,
                         TabulateAvx512, PhiloxGroupAvx512, DrawPhiloxTransformAvx512,
                         DrawPhiloxTrialsAvx512, DrawPhiloxTableAvx512}),
};

}  // namespace

const KernelSet& KernelSet::Best() {
    return kSets[static_cast<int>(BestLevel())];
}

const KernelSet* KernelSet::ForLevel(const std::string& name) {
    for (int l = 0; l <= static_cast<int>(BestLevel()); ++l) {
        if (name == kSets[l].m_name) return &kSets[l];
    }
    return nullptr;
}

std::vector<std::string> KernelSet::SupportedLevels() {
    std::vector<std::string> levels;
    for (int l = 0; l <= static_cast<int>(BestLevel()); ++l) levels.emplace_back(kSets[l].m_name);
    return levels;
}

std::vector<std::string> KernelSet::BuiltLevels() {
    std::vector<std::string> levels;
    for (const KernelSet& set : kSets) levels.emplace_back(set.m_name);
    return levels;
}

// At p = 1, ln(1 - p) = -inf and every quotient is 0: the lanes would all sit on an integer and
// be redone one by one, so the plain code draws them.
std::uint32_t KernelSet::DrawTransform(std::uint32_t state, double logQ, int* out, int n,
                                       long long* fallbacks) const {
    if (std::isinf(logQ)) return DrawTransformScalar(state, logQ, out, n, nullptr);
    return m_drawTransform(state, logQ, out, n, fallbacks);
}

std::uint64_t KernelSet::DrawPhiloxTransform(const PhiloxPlace& at, double logQ, int* out, int n,
                                             long long* fallbacks) const {
    if (std::isinf(logQ)) return DrawPhiloxTransformScalar(at, logQ, out, n, nullptr);
    return m_drawPhiloxTransform(at, logQ, out, n, fallbacks);
}

void KernelSet::PhiloxWords(std::uint64_t key, std::uint64_t substream, std::uint64_t firstBlock,
                            long long blocks, std::uint32_t* out) const {
    std::uint32_t words[64];
    for (long long done = 0; done < blocks;) {
        const std::uint64_t block = firstBlock + static_cast<std::uint64_t>(done);
        const int from = static_cast<int>(block % 16);
        const int count = static_cast<int>(std::min<long long>(16 - from, blocks - done));
        m_philoxGroup(key, substream, block / 16, words);
        std::copy(words + 4 * from, words + 4 * (from + count), out + 4 * done);
        done += count;
    }
}

}  // namespace sivrak::kernels
