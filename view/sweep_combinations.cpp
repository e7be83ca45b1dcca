// The combinations of a sweep's parts: which rows are of one combination, and the order of
// them that the first table's rows must keep.
#include <algorithm>
#include <string>
#include <vector>

#include "view/sweep_parts.h"

namespace {

// Whether the values `get` takes from rows 0, step, 2 step, ... (count of them) are distinct.
template <class Get>
bool Distinct(const std::vector<SweepRow>& rows, std::size_t count, std::size_t step, Get get) {
    // Copying the values and sorting them puts equal ones side by side, so one look at neighbours
    // finds a duplicate. The last row read is (count - 1) * step, which must lie inside `rows`.
    std::vector<double> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) values.push_back(get(rows[i * step]));
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

}  // namespace

// The comparison is exact, with no tolerance, and the given p0 or the estimate enters through
// HypothesisKey.
bool SweepPartsSum::SameCombination(const SweepRow& a, const SweepRow& b) {
    return a.model == b.model && a.p == b.p && a.sampleSize == b.sampleSize &&
           HypothesisKey(a) == HypothesisKey(b) && a.statistic == b.statistic && a.alpha == b.alpha;
}

// The rows of the first table are a sweep's: by true model (or p), then n, then p0, then
// statistic, then alpha, each value of its list once, every combination once.
bool SweepPartsSum::CheckCombinations(std::string& error) {
    const std::vector<SweepRow>& rows = m_sums;
    const std::size_t size = rows.size();
    // Counts how many blocks of `step` rows, from the first on, begin with a row that `same`
    // matches to row 0. Each list's length is measured this way from the innermost outwards, since
    // each step is the product of the lengths before it.
    const auto run = [&](std::size_t step, auto same) {
        std::size_t count = 1;
        while (count * step < size && same(rows[count * step], rows[0])) ++count;
        return count;
    };
    const std::size_t levels = run(1, [](const SweepRow& a, const SweepRow& b) {
        return a.model == b.model && a.sampleSize == b.sampleSize &&
               HypothesisKey(a) == HypothesisKey(b) && a.statistic == b.statistic;
    });
    const std::size_t statistics = run(levels, [](const SweepRow& a, const SweepRow& b) {
        return a.model == b.model && a.sampleSize == b.sampleSize &&
               HypothesisKey(a) == HypothesisKey(b);
    });
    const std::size_t perP0 = levels * statistics;
    const std::size_t hypotheses = run(perP0, [](const SweepRow& a, const SweepRow& b) {
        return a.model == b.model && a.sampleSize == b.sampleSize;
    });
    const std::size_t perP = perP0 * hypotheses;
    const std::size_t sizes =
        run(perP, [](const SweepRow& a, const SweepRow& b) { return a.model == b.model; });
    // With 2 levels, 2 statistics, 1 hypothesis, 3 sizes and 2 models, perP0 and perP are 4,
    // `block` is 12 and 24 rows make `ps` 2. The division rounds up, so an incomplete last block
    // counts and the size test below refuses it.
    const std::size_t block = perP * sizes;
    const std::size_t ps = (size + block - 1) / block;
    const std::string refusal =
        "the rows of the table begun on line " + std::to_string(m_modelLine) +
        " are not a sweep's: one row a combination, by true p, then n, then p0, then statistic, "
        "then alpha, each value once";
    for (std::size_t j = 0; j < size; ++j) {
        // Rebuilds row j from the rows where each value first stands. In the example above, j = 17
        // takes its model from row 12, n from row 4, p0 and statistic from row 0 and alpha from
        // row 1.
        const SweepRow expected{.p = rows[j / block * block].p,
                                .sampleSize = rows[j / perP % sizes * perP].sampleSize,
                                .p0 = rows[j / perP0 % hypotheses * perP0].p0,
                                .alpha = rows[j % levels].alpha,
                                .hypothesis = rows[j / perP0 % hypotheses * perP0].hypothesis,
                                .model = rows[j / block * block].model,
                                .statistic = rows[j / levels % statistics * levels].statistic};
        if (!SameCombination(rows[j], expected)) {
            m_line = m_modelLine;
            return Fail(error, refusal + " (row " + std::to_string(j + 1) + ")");
        }
    }
    // The loop cannot notice a value listed twice, because the run lengths count it and the rows
    // still match their pattern; a repeated alpha is caught only here.
    if (size != ps * block ||
        !Distinct(rows, levels, 1, [](const SweepRow& r) { return r.alpha; }) ||
        !Distinct(rows, statistics, levels, [](const SweepRow& r) { return r.statistic; }) ||
        !Distinct(rows, hypotheses, perP0, HypothesisKey) ||
        !Distinct(rows, sizes, perP, [](const SweepRow& r) { return double(r.sampleSize); }) ||
        !Distinct(rows, ps, block, [](const SweepRow& r) { return double(r.model); })) {
        m_line = m_modelLine;
        return Fail(error, refusal);
    }
    return true;
}
