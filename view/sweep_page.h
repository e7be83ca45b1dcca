// The page of a power sweep: the power of the test against the sample size, one curve for each
// true p, hypothesis and level, laid out in the frame and fonts of the curve pages; and the page
// of a search for n, the same with its target. sivrak-cli draws them; the window has no sweep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numerics/power_sweep.h"
#include "platform/dc.h"

// Where a sweep on the long-period source drew from: the seed, the substream the sweep began
// at, and which part of how many its rows hold (1 of 1: the whole sweep).
struct SweepSource {
    std::int64_t seed = 0;
    std::uint64_t substream = 0;
    int part = 1;
    int parts = 1;
    bool operator==(const SweepSource&) const = default;
};

// A finished sweep (or the evaluations of a search for n) with the method its samples were drawn
// by; each row holds its own true p.
struct SweepTable {
    std::string method;  // "bernully" or "exponential", as sivrak-cli names the generators
    std::vector<SweepRow> rows;
    // What its power makes of the untestable samples, and the least count a group expects.
    UntestableRule rule = UntestableRule::kReject;
    double minExpected = kMinExpected;
    // On the long-period source, where it drew from; none on the classic source.
    std::optional<SweepSource> source;
    // The power a search for n aimed at and the n it found; none for a sweep.
    std::optional<double> target;
    std::optional<int> answer;
};

// Draws the page on `pDC` in the client rectangle `client`: three header lines (the model, what
// the points are, the levels with their line styles and a search's target), the legend under
// them with every curve (as many columns as the width holds, as many rows as they need), then
// the plot: the sample sizes along the horizontal axis (on a logarithmic scale, so titled, when
// the greatest is 20 times the least or more), the power from 0 to 1 up the vertical one, each
// level as a grey line and a search's target as grey dashes. A curve has a colour for its p0 (or
// its pair of true p and p0), a line style for its level and a marker; no two look alike. With
// `errorBars`, each point carries the 95% Wilson score interval of its power.
void DrawSweepPage(CDC* pDC, const SweepTable& table, const CRect& client, bool errorBars);
