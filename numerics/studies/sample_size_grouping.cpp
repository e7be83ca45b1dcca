// The n at which the grouping of p0's classes changes at its head, which the search for n
// foresees (sample_size.h): the first n at which two groups form and the changes past it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/models/variates.h"
#include "numerics/studies/sample_size.h"

namespace {

// The least n with n * share >= minExpected, the product taken as the grouping takes it (a
// double); beyond `most`, most + 1.
long long LeastSizeFor(double share, double minExpected, long long most) {
    if (!(share > 0.0)) return most + 1;
    const double estimate = std::ceil(minExpected / share);
    if (!(estimate <= static_cast<double>(most) + 1.0)) return most + 1;
    auto n = static_cast<long long>(estimate);
    while (n > 1 && static_cast<double>(n - 1) * share >= minExpected) --n;
    while (static_cast<double>(n) * share < minExpected) ++n;
    return n;
}

// The groups a sample of n with k classes forms under p0: the test's own grouping.
int GroupsOf(double p0, double minExpected, int n, int k, std::vector<double>& probabilities) {
    probabilities.resize(k);
    ClassProbabilities(ExpGeom(p0), k, probabilities.data());
    GreedyGrouping walk(n, minExpected, probabilities[0]);
    for (int j = 1; j < k; ++j) {
        double closed = 0.0;
        walk.Take(probabilities[j], closed);
    }
    return walk.Closed() + (walk.LastJoinsBefore() ? 0 : 1);
}

// Whether some sample of n can form two groups under p0. The first group closes at class j,
// the first whose classes before it (0 .. j - 1) expect minExpected, whatever the sample; the
// samples that keep most beyond it are those whose open last class begins at j (or just past,
// where the tail's rounding differs), so those decide.
bool CanFormTwoGroups(double p0, double minExpected, int n) {
    GeometricTerms terms(p0);
    double first = terms.Next();
    int j = 1;
    while (static_cast<double>(n) * first < minExpected) {
        const double next = first + terms.Next();
        if (!(next > first) || next >= 1.0) return false;  // nothing left to close a group with
        first = next;
        ++j;
    }
    std::vector<double> probabilities;
    for (int k = j + 1; k <= j + 3; ++k) {
        if (GroupsOf(p0, minExpected, n, k, probabilities) >= 2) return true;
    }
    return false;
}

}  // namespace

std::vector<int> GroupingChanges(double p0, double minExpected, int from, int to) {
    std::vector<int> changes;
    // Below the first n with two groups every sample is one group, whatever its head.
    const int first = FirstSearchedSize(p0, minExpected);
    const auto add = [&](long long n) {
        if (n >= first && n > from && n <= to) changes.push_back(static_cast<int>(n));
    };
    add(first);
    // A class gains a group of its own: class k, once n p0 (1 - p0)^k reaches minExpected.
    GeometricTerms terms(p0);
    for (;;) {
        const long long n = LeastSizeFor(terms.Next(), minExpected, to);
        if (n > to) break;
        add(n);
    }
    // The first group closes one class earlier: classes 0 .. k, once n P(X <= k) reaches
    // minExpected (the grouping's running sum, added in its order). These lie below minExpected
    // / p0, where class 0 is not yet a group of its own.
    GeometricTerms cumulative(p0);
    double sum = cumulative.Next();
    long long before = LeastSizeFor(sum, minExpected, to);
    for (;;) {
        const double next = sum + cumulative.Next();
        if (!(next > sum) || next > 1.0) break;
        sum = next;
        const long long n = LeastSizeFor(sum, minExpected, to);
        if (n <= from || n < first) break;
        if (n < before) add(n);
        before = n;
    }
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    return changes;
}

int FirstSearchedSize(double p0, double minExpected) {
    // Past min(p0, 1 - p0) n >= minExpected class 0 closes a group and the tail another, so the
    // first n lies at or below; between, the smallest n some sample groups in two, by bisection
    // (f(lo) false, f(hi) true throughout).
    const double least = std::min(p0, 1.0 - p0);
    int hi = static_cast<int>(
        std::min<long long>(LeastSizeFor(least, minExpected, std::numeric_limits<int>::max() - 1),
                            std::numeric_limits<int>::max() - 1));
    while (!CanFormTwoGroups(p0, minExpected, hi)) ++hi;  // only where rounding tips it
    int lo = 0;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (CanFormTwoGroups(p0, minExpected, mid) ? hi : lo) = mid;
    }
    return hi;
}
