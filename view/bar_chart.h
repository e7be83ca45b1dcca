// The body of the bar-chart page: for each class of the last sample the expected count as a
// wide light-red bar and the observed count as a narrow blue bar in front of it, both axes,
// class numbers under the bars and counts beside the vertical axis, each labelled at a power
// of ten chosen so that the labels do not crowd.
//
// The chart's data is a Sample built by its two-series constructor (m_size bars, m_classes the
// greatest count, m_values observed, m_frequencies expected). The drawing lives here rather
// than in Sample so that numerics/ knows nothing of device contexts.
#pragma once

#include "numerics/models/sample.h"
#include "platform/dc.h"

class BarChart {
  public:
    explicit BarChart(const Sample& chart) : m_chart(chart) {}

    // Draws the whole chart in the area (the view's plot rectangle). Draws nothing when there
    // is no bar, when no count is positive, or when the area leaves no room for the bars
    // (the label steps would never be found and the scale divides by the greatest count).
    // The pen and font selected in `pDC` are the same afterwards.
    void DrawBarChart(const CRect& area, CDC* pDC) const;
    // One series in the bar rectangle: each bar `tenths` tenths of its column wide and at
    // least one unit, centred on the column, outlined and filled in `color`. The pen and
    // brush selected in `pDC` are the same afterwards.
    void DrawBars(const CRect& bars, CDC* pDC, int tenths, COLORREF color, const int* series) const;

  private:
    const Sample& m_chart;
};
