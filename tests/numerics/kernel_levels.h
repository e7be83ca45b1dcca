// Runs a test body with the kernels of each instruction-set level this processor has.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "numerics/engine/kernels.h"

template <class Body>
void AtEachLevel(Body body) {
    using sivrak::kernels::KernelSet;
    for (const std::string& level : KernelSet::SupportedLevels()) {
        SCOPED_TRACE("kernel level " + level);
        const KernelSet* kernels = KernelSet::ForLevel(level);
        ASSERT_NE(kernels, nullptr);
        body(*kernels);
    }
}
