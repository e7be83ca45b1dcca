#include "numerics/engine/large_values.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
constexpr std::uintptr_t kPage = std::uintptr_t{1} << 12;

}  // namespace

void SizeLargeValues(std::vector<int>& values, int n) {
    if (n <= 0) {
        values.clear();
        return;
    }
    const std::size_t count = static_cast<std::size_t>(n);
    if (values.capacity() < count && count * sizeof(int) >= kHugePage) {
        values.clear();
        values.shrink_to_fit();
        values.reserve(count);  // fresh pages, not yet touched
        const auto begin = reinterpret_cast<std::uintptr_t>(values.data());
        const std::uintptr_t end = begin + count * sizeof(int);
        // The whole huge pages within the storage, then every page made present in one call
        // rather than a fault at a time. A system without either (or with huge pages turned
        // off) refuses, and the pages come as before, one fault each.
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = end & ~(kHugePage - 1);
        if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        const std::uintptr_t pageFirst = (begin + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t pageLast = end & ~(kPage - 1);
#ifdef MADV_POPULATE_WRITE
        if (pageFirst < pageLast) {
            madvise(reinterpret_cast<void*>(pageFirst), pageLast - pageFirst, MADV_POPULATE_WRITE);
        }
#endif
    }
    values.resize(count);
}
