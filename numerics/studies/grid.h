// The grid of the p-level and power curves: 21 points, 0, 0.05, ..., 1, each made from the one
// before by adding 0.05 (the double nearest to it) in double precision, never as 0.05 * i. They
// are the running sums as double precision gives them, not exact multiples: the third is
// 0.15000000000000002, the tenth 0.49999999999999994, the twentieth 1.0000000000000002. The
// p-level experiment counts below points 1 to 20; the power experiment tests points 0 to 20.
#pragma once

#include <array>
#include <vector>

inline constexpr int GRID_POINTS = 21;
inline constexpr double kGridStep = 0.05;  // 1.0 / (GRID_POINTS - 1), the same double

// `count` points over [0, 1]: 0, then each the one before plus 1 / (count - 1) in double
// precision. The curves of other lengths the view can draw are labelled by the same rule.
constexpr void FillGrid(double* points, int count) {
    const double step = 1.0 / (count - 1);
    double g = 0.0;
    for (int i = 0; i < count; ++i, g += step) points[i] = g;
}

namespace sivrak::detail {
constexpr std::array<double, GRID_POINTS> MakeGrid() {
    std::array<double, GRID_POINTS> grid{};
    FillGrid(grid.data(), GRID_POINTS);
    return grid;
}
}  // namespace sivrak::detail

// kGrid[i] is point i; the compiler adds as the processor would, in IEEE double precision.
inline constexpr std::array<double, GRID_POINTS> kGrid = sivrak::detail::MakeGrid();
static_assert(kGridStep == 1.0 / (GRID_POINTS - 1));

// A grid of `count` points (at least 2), as FillGrid makes it.
inline std::vector<double> GridOf(int count) {
    std::vector<double> points(count);
    FillGrid(points.data(), count);
    return points;
}

// The hypothesis a typed p0 stands for: the grid point when p0 lies within 1e-12 of one, so
// that a table asked for at 0.15 tests the very hypothesis the power curve tests there
// (0.15000000000000002), and p0 itself elsewhere. No two grid points lie that near.
constexpr double SnapToGrid(double p0) {
    for (double point : kGrid) {
        if (p0 - point <= 1e-12 && point - p0 <= 1e-12) return point;
    }
    return p0;
}
