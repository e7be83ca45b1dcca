#include "numerics/models/sample.h"

#include <algorithm>

#include "numerics/models/variates.h"

Sample::Sample(int n) : m_size(n), m_classes(0), m_values(n > 0 ? n : 0) {}

Sample::Sample(int n, const int* first, const int* second)
    : m_size(n), m_classes(0), m_values(first, first + n), m_frequencies(second, second + n) {
    for (int i = 0; i < n; ++i) {
        if (first[i] > m_classes) m_classes = first[i];
        if (second[i] > m_classes) m_classes = second[i];
    }
}

namespace {
// The generators are final, so this loop calls them directly (and can inline them) instead of
// through the virtual table once per variate.
template <class G, class Uniforms>
void DrawInto(const G& generator, Uniforms& stream, std::vector<int>& values) {
    for (int& v : values) v = generator.Draw(stream);
}
}  // namespace

void Sample::Generate(const Variate* generator, RandomStream& stream) {
    if (const auto* e = dynamic_cast<const ExpGeom*>(generator)) {
        DrawInto(*e, stream, m_values);
    } else if (const auto* b = dynamic_cast<const BernullyGeom*>(generator)) {
        DrawInto(*b, stream, m_values);
    } else {
        for (int& v : m_values) v = generator->Generate(stream);
    }
    m_frequencies.clear();
    m_classes = 0;
}

void Sample::Tabulate() {
    if (m_values.empty()) return;
    const int greatest = *std::max_element(m_values.begin(), m_values.end());
    // The table first: if it cannot be allocated, the sample stays untabulated, never with a
    // class count its table does not have.
    m_frequencies.assign(greatest + 1, 0);
    m_classes = greatest + 1;
    for (int v : m_values) ++m_frequencies[v];
}
