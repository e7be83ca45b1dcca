// The curve plot of the p-level and power pages: a curve of counts over the grid with its axes,
// the grid values as labels on both (as many as keep clear of each other) and tick marks; the
// light band of an error under it and the titles of the axes.
#include "view/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/studies/grid.h"
#include "platform/text_scan.h"
#include "view/plot_frame.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
// The error bands: light enough that the curve, the axes and the labels stand out over them.
constexpr COLORREF kBand = RGB(255, 215, 215);

constexpr unsigned kGridLabelBelow = DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP;
constexpr unsigned kGridLabelBeside = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;

// The plot of a curve over `count` grid points laid out for the label font selected: its frame
// and which grid values carry a label on each axis.
struct CurveLayout {
    PlotFrame frame;
    std::vector<std::string> labels;  // labels[i] for point i; none for point 0
    int xStep = 1;                    // under the points: every xStep-th grid value
    int yStep = 1;                    // beside the vertical axis: every yStep-th
};

// The label rectangles of grid point i: under the point and beside the vertical axis.
CRect LabelUnder(const PlotFrame& f, const CRect& area, int i, int count) {
    const int xi = f.x0 + static_cast<int>(f.W * i / (count - 1));
    return {xi - 2, f.y0, xi + 1, area.bottom};
}
CRect LabelBeside(const PlotFrame& f, const CRect& area, int i, int count) {
    const int yl = f.y0 - static_cast<int>(f.H * i / (count - 1));
    return {area.left, yl - 1, f.x0, yl + 1};
}

// Every grid value labelled, or every second or fourth, then every tenth or twentieth
// (for 21 points: 0.50 and 1.00, then 1.00 alone) as the room asks: the least of these steps
// whose labels keep clear of each other.
std::vector<int> GridSteps(int count) {
    std::vector<int> steps;
    for (int step : {1, 2, 4, 10, 20}) {
        if (step < count - 1 && (count - 1) % step == 0) steps.push_back(step);
    }
    steps.push_back(count - 1);
    return steps;
}

// The grid values' labels, labels[i] for point i (none for point 0): the points of the
// experiments' grid, or of one as long, made alike.
std::vector<std::string> GridLabels(int count) {
    std::vector<std::string> labels(1);
    const std::vector<double> points = GridOf(count);
    for (int i = 1; i < count; ++i) labels.push_back(Format("%.2lf", points[i]));
    return labels;
}

// The layout of a curve's plot in the area: the labels beside the vertical axis every so many
// grid values that their cells do not overlap; the band left of the axis as wide as the widest
// of them (30 units at least); the labels under the points every so many that a blank's width
// (LabelGap) separates each from the next.
CurveLayout LayOutCurve(CDC* pDC, const CRect& area, int count) {
    CurveLayout layout{PlotFrame(area), GridLabels(count)};
    const int last = static_cast<int>(layout.labels.size()) - 1;
    const auto boxOf = [&](const CRect& rect, unsigned format, int i) {
        return TextBox(rect, format, pDC->GetTextExtent(layout.labels[i]));
    };
    for (int step : GridSteps(count)) {
        layout.yStep = step;
        bool apart = true;
        for (int i = 2 * step; apart && i <= last; i += step) {
            apart =
                boxOf(LabelBeside(layout.frame, area, i, count), kGridLabelBeside, i).bottom <=
                boxOf(LabelBeside(layout.frame, area, i - step, count), kGridLabelBeside, i - step)
                    .top;
        }
        if (apart) break;
    }
    const int gap = LabelGap(pDC);
    int widest = 0;
    for (int i = layout.yStep; i <= last; i += layout.yStep) {
        widest = std::max(widest, pDC->GetTextExtent(layout.labels[i]).cx);
    }
    layout.frame = PlotFrame(area, std::max(kValueBand, widest));
    for (int step : GridSteps(count)) {
        layout.xStep = step;
        bool apart = true;
        for (int i = 2 * step; apart && i <= last; i += step) {
            apart =
                boxOf(LabelUnder(layout.frame, area, i, count), kGridLabelBelow, i).left >=
                boxOf(LabelUnder(layout.frame, area, i - step, count), kGridLabelBelow, i - step)
                        .right +
                    gap;
        }
        if (apart) break;
    }
    return layout;
}

// LayOutCurve with the label font selected for the measuring, as the curve selects it.
CurveLayout LayOutCurveInLabelFont(CDC* pDC, const CRect& area, int count) {
    CFont font;
    const LOGFONT description = LabelFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);
    CurveLayout layout = LayOutCurve(pDC, area, count);
    pDC->SelectObject(previousFont);
    font.DeleteObject();
    return layout;
}

}  // namespace

void DrawBand(CDC* pDC, const CRect& area, const double* lower, const double* upper) {
    if (!PlotFrame(area).HasRoom()) return;
    const PlotFrame f = LayOutCurveInLabelFont(pDC, area, GRID_POINTS).frame;
    if (!f.HasRoom()) return;
    const auto at = [&](int i, double fraction) {
        return CPoint{f.x0 + static_cast<int>(f.W * i / (GRID_POINTS - 1)),
                      f.y0 - static_cast<int>(std::lround(fraction * static_cast<double>(f.H)))};
    };
    std::vector<CPoint> outline;
    for (int i = 0; i < GRID_POINTS; ++i) outline.push_back(at(i, upper[i]));
    for (int i = GRID_POINTS - 1; i >= 0; --i) outline.push_back(at(i, lower[i]));
    const SolidFill fill(pDC, kBand);
    pDC->Polygon(outline.data(), static_cast<int>(outline.size()));
}

void DrawAxisTitles(CDC* pDC, const CRect& plot, const CRect& client, const std::string& across,
                    const std::string& up) {
    CFont font;
    const LOGFONT description = LabelFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);
    const PlotFrame f = LayOutCurve(pDC, plot, GRID_POINTS).frame;
    if (f.HasRoom()) {
        const bool wider = pDC->GetTextExtent(across).cx > f.right - f.x0;
        pDC->DrawText(across,
                      {wider ? client.left : f.x0, plot.bottom, wider ? client.right : f.right,
                       client.bottom},
                      DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
        const int x = plot.left + 2, y = f.ytop - 18;
        pDC->DrawText(up, {x, y, x, y}, DT_SINGLELINE | DT_NOCLIP);
    }
    pDC->SelectObject(previousFont);
    font.DeleteObject();
}

void DrawCurve(CDC* pDC, const CRect& area, CPen* curvePen, const int* values, int count,
               int scale) {
    if (!values || count < 2 || scale < 1 || !PlotFrame(area).HasRoom()) return;

    CFont font;
    const LOGFONT description = LabelFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);
    const CurveLayout layout = LayOutCurve(pDC, area, count);
    const PlotFrame& f = layout.frame;
    if (!f.HasRoom()) {
        pDC->SelectObject(previousFont);
        font.DeleteObject();
        return;
    }
    OwnedPen axisPen(1, kBlack);
    CPen* previousPen = pDC->SelectObject(curvePen);

    // The points of the grid values that the labels name, in the order the loop of repeated
    // additions made them (GridLabels); every point has its tick marks.
    const auto yOf = [&](int i) { return f.y0 - static_cast<int>(values[i] * f.H / scale); };
    pDC->MoveTo(f.x0, yOf(0));
    for (int i = 1; i < static_cast<int>(layout.labels.size()); ++i) {
        const int xi = f.x0 + static_cast<int>(f.W * i / (count - 1));
        const int yi = yOf(i);
        pDC->LineTo(xi, yi);
        const std::string& label = layout.labels[i];
        if (i % layout.xStep == 0) {
            pDC->DrawText(label, LabelUnder(f, area, i, count), kGridLabelBelow);
        }
        pDC->SelectObject(axisPen.Get());
        pDC->MoveTo(xi, f.y0 - 2);
        pDC->LineTo(xi, f.y0 + 2);
        const int yl = f.y0 - static_cast<int>(f.H * i / (count - 1));
        if (i % layout.yStep == 0) {
            pDC->DrawText(label, LabelBeside(f, area, i, count), kGridLabelBeside);
        }
        f.DrawVerticalTick(pDC, yl);
        pDC->MoveTo(xi, yi);
        pDC->SelectObject(curvePen);
    }

    pDC->SelectObject(axisPen.Get());
    f.DrawAxes(pDC);

    pDC->SelectObject(previousFont);
    font.DeleteObject();
    pDC->SelectObject(previousPen);
}
