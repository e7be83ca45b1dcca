// The page of a power sweep: the power of the test against the sample size, one curve for each
// true p, hypothesis and level, laid out in the frame and fonts of the curve pages; and the page
// of a search for n, the same with its target.
#pragma once

#include "document/sweep_table.h"
#include "platform/dc.h"

// Draws the page on `pDC` in the client rectangle `client`: three header lines (the model, what
// the points are, the levels with their line styles and a search's target), the legend under
// them with every curve (as many columns as the width holds, as many rows as they need; denser
// rows, or else a note that points to the CSV, where that would leave less than half the page
// for the plot), then
// the plot: the sample sizes along the horizontal axis (on a logarithmic scale, so titled, when
// the greatest is 20 times the least or more), the power from 0 to 1 up the vertical one, each
// level as a grey line and a search's target as grey dashes. A curve has a colour for its p0 (or
// its pair of true p and p0), a line style for its level and a marker; no two look alike. With
// `errorBars`, each point carries the 95% Wilson score interval of its power.
void DrawSweepPage(CDC* pDC, const SweepTable& table, const CRect& client, bool errorBars);
