// The one view of the experiment document: it lays out the page the document names (a few
// header lines every page shares, then the bar chart, the p-level curves or the power curve),
// or the document's power sweep while it shows one, on any device context: the window, a
// printer, or an exported file.
#pragma once

#include <memory>
#include <string>

#include "document/sivrak_doc.h"
#include "numerics/models/sample.h"
#include "platform/dc.h"
#include "platform/document.h"

class PageTextColumn;

class CSivrakView : public CView {
  public:
    CSivrakView() = default;
    ~CSivrakView() override;

    CSivrakDoc* GetDocument() const;

    // Rebuilds the chart from the page's sample, if it has one, and asks for a repaint.
    void OnUpdate(CView* sender, long hint, void* object) override;
    // Draws the page the document shows (ShownPage), laid out from the client rectangle of the
    // view's window; the sweep's with its error bars when the curve pages show their Monte
    // Carlo error.
    void OnDraw(CDC* pDC) override;

    // The page's curve of counts over the grid (curve_plot.h's DrawCurve).
    void DrawCurve(CDC* pDC, const CRect& area, CPen* curvePen, const int* values, int count,
                   int scale);

    // The plot rectangle handed to the page bodies for a client rectangle: the header lines
    // take 60 units at the top, the right-hand texts of the bar-chart page 40 at the right.
    static CRect PlotRect(const CRect& client);
    // The same under texts that end at `textBottom`: lower where they reach past 65, so that
    // the plot's top label keeps 9 units under them, as it does under the header lines.
    static CRect PlotRect(const CRect& client, int textBottom);

    // The bar chart's data, a copy of the document's sample and its expected counts made at
    // the last update that found a sample; null before.
    std::unique_ptr<Sample> m_chart;

    // Whether the curve pages show their Monte Carlo error: the power page the 95% Wilson
    // interval of each rejection rate, the p-level page the 95% Dvoretzky-Kiefer-Wolfowitz
    // band of the empirical distribution function and the Kolmogorov-Smirnov distance of the
    // p-levels from the uniform law. Off, the pages are drawn as they always were.
    bool m_errorBands = false;

  private:
    // The pages' bodies, drawn from the page alone, each adding its texts under the header
    // lines in `column` before it draws them and lays out its plot under them.
    void DrawBarChartPage(CDC* pDC, const PageData& page, PageTextColumn& column,
                          const CRect& client);
    void DrawPLevelsPage(CDC* pDC, const PageData& page, PageTextColumn& column,
                         const CRect& client);
    void DrawPowerPage(CDC* pDC, const PageData& page, PageTextColumn& column, const CRect& client);
};
