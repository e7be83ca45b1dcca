// A sample of geometric variates and its frequency table; the same class carries the two series
// of the bar chart (observed and expected count per class).
#pragma once

#include <vector>

class RandomStream;
class Variate;

class Sample {
  public:
    // A sample of n values, not yet drawn. n is at least 0; n = 0 holds no values.
    explicit Sample(int n);
    // The bar chart's data: n classes with an observed (first) and expected (second) count
    // each; m_classes becomes the greatest count in either series, 0 when none is positive.
    Sample(int n, const int* first, const int* second);

    // Draws m_size variates from `generator` out of `stream`, in index order, and discards the
    // table.
    void Generate(const Variate* generator, RandomStream& stream);
    // Builds the frequency table of values 0 .. greatest. Needs a drawn sample of at least one
    // value, every value >= 0; an empty sample keeps m_classes 0 and no table.
    void Tabulate();

    // Sample use: n. Bar-chart use: the number of bars.
    int m_size;
    // Sample use: greatest value + 1 once tabulated, 0 before. Bar-chart use: the scale.
    int m_classes;
    // Sample use: the variates in the order drawn. Bar-chart use: the observed counts.
    std::vector<int> m_values;
    // Sample use: frequency of each value 0 .. m_classes - 1; empty (none) until tabulated.
    // Its storage is kept from one drawing to the next, so the repeated experiments allocate
    // a table only when a sample reaches a greater value than any before. Bar-chart use: the
    // expected counts.
    std::vector<int> m_frequencies;
};
