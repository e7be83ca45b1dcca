// The curve plot of the p-level and power pages: the curve of counts over the grid with its
// frame and labels, the light band of an error between two curves and the titles of the axes.
#pragma once

#include <string>

#include "platform/dc.h"

// One curve of counts over the grid 0, 0.05, ..., 1 (`count` points; values[i] for point
// i), scaled so that `scale` reaches the top of the plot, with both axes, the grid values
// as labels on both and tick marks. The curve is drawn with `curvePen`, which stays the
// caller's; the axes and ticks black. Draws nothing without at least two points and a
// scale of at least 1, or when the area leaves no room for the plot.
void DrawCurve(CDC* pDC, const CRect& area, CPen* curvePen, const int* values, int count,
               int scale);

// A light band between two curves of fractions over the grid, lower[i] and upper[i] at point
// i (GRID_POINTS each), in the frame the curves are drawn in: what the page draws next lies
// over it.
void DrawBand(CDC* pDC, const CRect& area, const double* lower, const double* upper);

// The titles of a curve page's axes in the label font, as the sweep's page has them: `across`
// centred under the grid labels of the horizontal axis (on the page where it is wider than the
// plot), `up` over the vertical axis, its cell standing on that of the top label beside it.
void DrawAxisTitles(CDC* pDC, const CRect& plot, const CRect& client, const std::string& across,
                    const std::string& up);
