#include "numerics/large_values.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;

}  // namespace

void SizeLargeValues(std::vector<int>& values, int n) {
    if (n <= 0) {
        values.clear();
        return;
    }
    const std::size_t count = static_cast<std::size_t>(n);
    if (values.capacity() < count && count * sizeof(int) >= 2 * kHugePage) {
        values.clear();
        values.shrink_to_fit();
        values.reserve(count);  // fresh pages, not yet touched
        // The whole huge pages within the storage; a system without them (or with them turned
        // off) refuses, and the storage stays in small pages as before.
        const auto begin = reinterpret_cast<std::uintptr_t>(values.data());
        const std::uintptr_t end = begin + count * sizeof(int);
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = end & ~(kHugePage - 1);
        if (first < last) {
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
    }
    values.resize(count);
}
