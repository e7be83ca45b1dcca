#include "numerics/random/philox.h"

#include <Random123/philox.h>

#include "numerics/random/failure_threshold.h"

PhiloxBlock PhiloxBlockAt(std::uint64_t key, std::uint64_t substream, std::uint64_t block) {
    const r123::Philox4x32::ctr_type counter = {{
        static_cast<std::uint32_t>(block),
        static_cast<std::uint32_t>(block >> 32),
        static_cast<std::uint32_t>(substream),
        static_cast<std::uint32_t>(substream >> 32),
    }};
    const r123::Philox4x32::key_type k = {
        {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)}};
    const r123::Philox4x32::ctr_type out = r123::Philox4x32()(counter, k);
    return {out[0], out[1], out[2], out[3]};
}

std::uint32_t PhiloxFailureThreshold(double p) {
    // q as BernullyGeom::Generate computes it.
    return FirstWordNotBelow(FailureChance(p), PhiloxUniform);
}
