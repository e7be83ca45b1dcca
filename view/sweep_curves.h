// A power sweep's curves, one for each true p, hypothesis and level, and how they look: a colour
// and a marker for the p0 (or the pair of true p and p0), a line style for the level; and the
// drawing of a styled line and of a marker, which the plot and the legend share.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "document/sweep_table.h"
#include "platform/dc.h"

// The curves' colours, in the order of the legend: the pages' red first, then colours told
// apart also in print.
constexpr COLORREF kPalette[] = {
    RGB(255, 0, 0),   RGB(0, 90, 200),  RGB(0, 150, 0),   RGB(230, 130, 0),   RGB(140, 60, 180),
    RGB(140, 90, 40), RGB(220, 0, 160), RGB(0, 150, 150), RGB(100, 100, 100), RGB(130, 130, 0),
};
constexpr int kColors = static_cast<int>(std::size(kPalette));

// A line's pattern: lengths of drawn and left-out stretches in turn; empty for a solid line.
using Dashes = std::vector<int>;
// The levels' line styles, one for each of up to eight levels.
inline const Dashes kStyles[] = {
    {}, {9, 5}, {2, 4}, {9, 4, 2, 4}, {16, 5}, {9, 4, 2, 4, 2, 4}, {4, 4}, {16, 4, 4, 4}};
constexpr int kStyleCount = static_cast<int>(std::size(kStyles));

enum class Marker { kSquare, kCircle, kTriangle, kDiamond, kDown, kPlus };
constexpr int kMarkerCount = 5;  // that the p0 take in turn past the colours
// A table of several statistics gives each its marker, of all six shapes.
constexpr int kStatisticMarkers = 6;

// What a curve looks like: a colour and a marker for its p0 (or its pair of true p and p0) and a
// line style for its level. Past ten p0 the colours come round again with the next marker, so
// that no two curves look alike (up to fifty p0 and eight levels). In a table of several
// statistics the marker is the statistic's instead (no two alike up to ten p0, six statistics
// and eight levels).
struct Look {
    COLORREF color;
    const Dashes* dashes;
    Marker marker;
};

// One curve: a true p, a hypothesis, a statistic and a level, its rows in increasing sample
// size.
struct Curve {
    double p;
    int model;          // the row's true model, as SweepRow::model
    std::string label;  // how the legend names the model: "p = 0.3" for the geometric law
    double p0;          // the rows' HypothesisKey: p0, or an estimate's
    Hypothesis hypothesis;
    double alpha;
    int statistic;
    std::vector<const SweepRow*> points;
    Look look;
};
// The distinct values of a column of the rows, in the order they first come.
template <class Get>
std::vector<double> Distinct(const SweepTable& table, Get get) {
    std::vector<double> values;
    for (const SweepRow& row : table.rows) {
        if (std::find(values.begin(), values.end(), get(row)) == values.end()) {
            values.push_back(get(row));
        }
    }
    return values;
}

// The curves of the rows, in the order they first come, each with its points in increasing
// sample size.
std::vector<Curve> CurvesOf(const SweepTable& table);

// A value as it was typed: the shortest text that gives it back (0.337 stays 0.337).
std::string Value(double v);

// The polyline through `points` with the pen selected, drawn and left out in turn as `dashes`
// says, the pattern running on from one segment to the next.
void DrawStyled(CDC* pDC, const std::vector<CPoint>& points, const Dashes& dashes);

// A marker centred on `at`, filled with its colour (the brush selected).
void DrawMarker(CDC* pDC, CPoint at, Marker marker);
