#include "view/sivrak_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "numerics/monte_carlo.h"
#include "platform/text_scan.h"
#include "view/bar_chart.h"
#include "view/plot_frame.h"
#include "view/sweep_page.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The error bands: light enough that the curve, the axes and the labels stand out over them.
constexpr COLORREF kBand = RGB(255, 215, 215);

// A geometric parameter as a page labels it: with two decimals, as the pages always have, unless
// two decimals would not show it (p = 0.003 is no "0.00", p0 = 0.337 no "0.34"): then with the
// significant digits it was given.
std::string ParameterText(double p) {
    const std::string given = FormatDouble15(p);
    const std::size_t point = given.find('.');
    const bool twoDecimals = given.find('e') == std::string::npos &&
                             (point == std::string::npos || given.size() - point - 1 <= 2);
    return twoDecimals ? Format("%.2lf", p) : given;
}

// A light band between two curves of fractions over the grid, lower[i] and upper[i] at point
// i, in the frame of the plot area: what the page draws next lies over it.
void DrawBand(CDC* pDC, const CRect& area, const double* lower, const double* upper) {
    const PlotFrame f(area);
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

}  // namespace

CSivrakView::~CSivrakView() = default;

CSivrakDoc* CSivrakView::GetDocument() const {
    return dynamic_cast<CSivrakDoc*>(CView::GetDocument());
}

CRect CSivrakView::PlotRect(const CRect& client) {
    return {client.left, client.top + 60, client.right - 40, client.bottom};
}

void CSivrakView::OnUpdate(CView*, long, void*) {
    const CSivrakDoc* doc = GetDocument();
    if (doc && doc->m_sample && doc->m_model) {
        const Sample& sample = *doc->m_sample;
        const int K = sample.m_classes;
        const double n = sample.m_size;
        // n P(k), truncated toward zero, P(k) carried from one class to the next: calling
        // Probability anew for each of 200,000 classes would take 2e10 multiplications.
        std::vector<int> expected(K);
        GeometricTerms terms(doc->m_model->m_p);
        for (int k = 0; k < K; ++k) expected[k] = static_cast<int>(n * terms.Next());
        m_chart = std::make_unique<Sample>(K, sample.m_frequencies.data(), expected.data());
    }
    InvalidateRect(nullptr, true);
}

void CSivrakView::OnDraw(CDC* pDC) {
    const CSivrakDoc* doc = GetDocument();
    if (doc && doc->m_sweep) {
        CRect client;
        GetClientRect(&client);
        DrawSweepPage(pDC, *doc->m_sweep, client, m_errorBands);
        return;
    }
    if (!doc || !doc->m_model) return;

    CRect client;
    GetClientRect(&client);
    const CRect plot = PlotRect(client);

    CFont font;
    const LOGFONT description = HeaderFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);

    pDC->TextOut(10, 4,
                 "Geometric distribution with p = " + ParameterText(doc->m_model->m_p) + " ");
    pDC->TextOut(10, 20, Format("Sample size = %d ", doc->m_sampleSize));
    if (doc->m_pLevels) {
        pDC->TextOut(10, 34,
                     Format("Number of repeats cycle to calculate plevels = %d", doc->m_repeats));
    }

    switch (doc->m_page) {
        case PAGE_BAR_CHART:
            DrawBarChartPage(pDC, *doc, plot, client);
            break;
        case PAGE_PLEVELS:
            DrawPLevelsPage(pDC, *doc, plot);
            break;
        case PAGE_POWER:
            DrawPowerPage(pDC, *doc, plot);
            break;
        default:
            break;
    }

    pDC->SelectObject(previousFont);
    font.DeleteObject();
}

// A bar-chart page read back from a report has a test without bars (a report carries no
// sample), or neither.
void CSivrakView::DrawBarChartPage(CDC* pDC, const CSivrakDoc& doc, const CRect& plot,
                                   const CRect& client) {
    if (m_chart) BarChart(*m_chart).DrawBarChart(plot, pDC);
    if (!doc.m_singleTest) return;
    const std::string texts[] = {
        Format("Chi-square: %lf", doc.m_singleTest->statistic),
        Format("degree of freedom: %d", doc.m_singleTest->degreesOfFreedom),
        Format("p-level: %lf", doc.m_pLevel),
    };
    // Drawn over the chart where they meet; their left edge keeps 140 units from the right,
    // unless a long number would run past the page: then the three move left just enough.
    int x = plot.right - 100;
    int widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, pDC->GetTextExtent(text).cx);
    if (x + widest > client.right) x = std::max(client.left, client.right - widest);
    pDC->TextOut(x, 5, texts[0]);
    pDC->TextOut(x, 30, texts[1]);
    pDC->TextOut(x, 55, texts[2]);
}

void CSivrakView::DrawPLevelsPage(CDC* pDC, const CSivrakDoc& doc, const CRect& plot) {
    if (!doc.m_hypothesis || !doc.m_pLevelCounts || !doc.m_uniformCounts) return;
    pDC->TextOut(10, 48, "Hypothesis with p0 = " + ParameterText(doc.m_hypothesis->m_p));
    const bool errors = m_errorBands && doc.m_repeats >= 1;
    if (errors) {
        // The band around the empirical function, clipped to [0, 1].
        const double half = DkwHalfWidth(doc.m_repeats);
        double lower[GRID_POINTS], upper[GRID_POINTS];
        for (int i = 0; i < GRID_POINTS; ++i) {
            const double f = static_cast<double>(doc.m_pLevelCounts[i]) / doc.m_repeats;
            lower[i] = std::max(0.0, f - half);
            upper[i] = std::min(1.0, f + half);
        }
        DrawBand(pDC, plot, lower, upper);
    }
    // The empirical curve in red first; the uniform line in black over it, whose call draws
    // the axes, labels and ticks once more at the same places.
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, kRed);
    DrawCurve(pDC, plot, &pen, doc.m_pLevelCounts.get(), GRID_POINTS, doc.m_repeats);
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, kBlack);
    DrawCurve(pDC, plot, &pen, doc.m_uniformCounts.get(), GRID_POINTS, doc.m_repeats);
    pen.DeleteObject();
    if (errors && doc.m_pLevels) {
        // In the plot's top margin, right of the vertical axis's labels; shorter when the
        // page is too narrow for the whole words.
        const UniformFit fit = doc.PLevelsFit();
        const int x = plot.left + 40;
        std::string text =
            Format("Kolmogorov-Smirnov D = %.4f, p-value = %.3g", fit.distance, fit.pValue);
        if (x + pDC->GetTextExtent(text).cx > plot.right + 40) {
            text = Format("KS D = %.4f, p = %.3g", fit.distance, fit.pValue);
        }
        pDC->TextOut(x, plot.top + 2, text);
    }
}

// The power counts are scaled by the repetitions they were counted over, which a later
// p-level experiment may have changed in m_repeats.
void CSivrakView::DrawPowerPage(CDC* pDC, const CSivrakDoc& doc, const CRect& plot) {
    if (!doc.m_power) return;
    pDC->TextOut(10, 50,
                 Format("Dependence power from p-alternative with plevel = %.2lf:", doc.m_pLevel));
    if (m_errorBands && doc.m_powerRepeats >= 1) {
        double lower[GRID_POINTS], upper[GRID_POINTS];
        for (int k = 0; k < GRID_POINTS; ++k) {
            const Interval interval = WilsonInterval(doc.m_power[k], doc.m_powerRepeats);
            lower[k] = interval.lower;
            upper[k] = interval.upper;
        }
        DrawBand(pDC, plot, lower, upper);
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, kRed);
    DrawCurve(pDC, plot, &pen, doc.m_power.get(), GRID_POINTS, doc.m_powerRepeats);
    pen.DeleteObject();
}

void CSivrakView::DrawCurve(CDC* pDC, const CRect& area, CPen* curvePen, const int* values,
                            int count, int scale) {
    const PlotFrame f(area);
    if (!values || count < 2 || scale < 1 || !f.HasRoom()) return;

    // The loop runs on the grid value itself, accumulated by repeated addition like the grid
    // of the experiments; the half step in the limit absorbs the additions' rounding, so it
    // makes count - 1 passes. The index bound only guards the array.
    const double step = 1.0 / (count - 1);
    const double limit = 1 + step * 0.5;
    double x = step;

    CFont font;
    const LOGFONT description = LabelFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);
    CPen axisPen;
    axisPen.CreatePen(PS_SOLID, 1, kBlack);
    CPen* previousPen = pDC->SelectObject(curvePen);

    const auto yOf = [&](int i) { return f.y0 - static_cast<int>(values[i] * f.H / scale); };
    pDC->MoveTo(f.x0, yOf(0));
    for (int i = 1; x <= limit && i < count; ++i, x += step) {
        const int xi = f.x0 + static_cast<int>(f.W * i / (count - 1));
        const int yi = yOf(i);
        pDC->LineTo(xi, yi);
        const std::string label = Format("%.2lf", x);
        pDC->DrawText(label, {xi - 2, f.y0, xi + 1, area.bottom},
                      DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
        pDC->SelectObject(&axisPen);
        pDC->MoveTo(xi, f.y0 - 2);
        pDC->LineTo(xi, f.y0 + 2);
        const int yl = f.y0 - static_cast<int>(f.H * i / (count - 1));
        pDC->DrawText(label, {area.left, yl - 1, f.x0, yl + 1},
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        f.DrawVerticalTick(pDC, yl);
        pDC->MoveTo(xi, yi);
        pDC->SelectObject(curvePen);
    }

    pDC->SelectObject(&axisPen);
    f.DrawAxes(pDC);

    pDC->SelectObject(previousFont);
    font.DeleteObject();
    pDC->SelectObject(previousPen);
    axisPen.DeleteObject();
}
