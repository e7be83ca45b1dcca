#include "view/sivrak_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/studies/grid.h"
#include "numerics/studies/monte_carlo.h"
#include "platform/text_scan.h"
#include "view/bar_chart.h"
#include "view/page_header.h"
#include "view/plot_frame.h"
#include "view/sweep_page.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The error bands: light enough that the curve, the axes and the labels stand out over them.
constexpr COLORREF kBand = RGB(255, 215, 215);
// The least room between a text at the upper right and a header line beside it.
constexpr int kTextGap = 10;
// The band under a curve page's grid labels for its horizontal axis's title: a label cell and 2.
constexpr int kAxisTitleBand = 14;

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

// A light band between two curves of fractions over the grid, lower[i] and upper[i] at point
// i, in the frame the curves are drawn in: what the page draws next lies over it.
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

// The plot of a curve page under texts that end at `textBottom`: the view's plot rectangle,
// lower where the texts reach past 62 so that the vertical axis's title keeps clear of them, less
// a band at the bottom for the horizontal axis's title.
CRect CurvePlotRect(const CRect& client, int textBottom) {
    CRect plot = CSivrakView::PlotRect(client, textBottom);
    plot.top = std::max(plot.top, textBottom - 2);
    plot.bottom -= kAxisTitleBand;
    return plot;
}

// The titles of a curve page's axes in the label font, as the sweep's page has them: `across`
// centred under the grid labels of the horizontal axis (on the page where it is wider than the
// plot), `up` over the vertical axis, its cell standing on that of the top label beside it.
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

}  // namespace

CSivrakView::~CSivrakView() = default;

CSivrakDoc* CSivrakView::GetDocument() const {
    return dynamic_cast<CSivrakDoc*>(CView::GetDocument());
}

CRect CSivrakView::PlotRect(const CRect& client) {
    return PagePlotRect(client);
}

CRect CSivrakView::PlotRect(const CRect& client, int textBottom) {
    CRect plot = PlotRect(client);
    plot.top = std::max(plot.top, textBottom - 5);
    return plot;
}

void CSivrakView::OnUpdate(CView*, long, void*) {
    const CSivrakDoc* doc = GetDocument();
    if (doc && doc->m_sample && doc->m_model) {
        const Sample& sample = *doc->m_sample;
        const int K = sample.m_classes;
        const double n = sample.m_size;
        // n P(k) of each value k, truncated toward zero.
        std::vector<double> probabilities(K);
        ClassProbabilities(*doc->m_model, K, probabilities.data(), LastClass::kValue);
        std::vector<int> expected(K);
        for (int k = 0; k < K; ++k) expected[k] = static_cast<int>(n * probabilities[k]);
        m_chart = std::make_unique<Sample>(K, sample.m_frequencies.data(), expected.data());
    }
    InvalidateRect(nullptr, true);
}

void CSivrakView::OnDraw(CDC* pDC) {
    // The page is a document: its numbers take a point whatever the user's locale (which the
    // window runs in), as in its report and CSV, on the screen, on paper and in pictures alike.
    const CNumericLocaleScope cLocale;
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

    CFont font;
    const LOGFONT description = HeaderFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);

    PageTextColumn column(pDC, client);
    AddHeaderLines(column, *doc);

    switch (doc->m_page) {
        case PAGE_BAR_CHART:
            DrawBarChartPage(pDC, *doc, column, client);
            break;
        case PAGE_PLEVELS:
            DrawPLevelsPage(pDC, *doc, column, client);
            break;
        case PAGE_POWER:
            DrawPowerPage(pDC, *doc, column, client);
            break;
        default:
            AddWarning(pDC, column, *doc);
            column.Draw();
            break;
    }

    pDC->SelectObject(previousFont);
    font.DeleteObject();
}

// A bar-chart page read back from a report has a test without bars (a report carries no
// sample), or neither: the page says why it has no bars.
void CSivrakView::DrawBarChartPage(CDC* pDC, const CSivrakDoc& doc, PageTextColumn& column,
                                   const CRect& client) {
    std::vector<std::string> texts;
    if (doc.m_singleTest) {
        texts = {Format("Chi-square: %lf", doc.m_singleTest->statistic),
                 Format("degree of freedom: %d", doc.m_singleTest->degreesOfFreedom),
                 Format("p-level: %lf", doc.m_pLevel)};
    }
    // The three at the upper right, over the chart where they meet: their left edge keeps 140
    // units from the right, unless a long number would take them within 4 units of the page's
    // edge (what a statistic of two digits leaves): then they move left just enough. Where they
    // would then meet the header lines, they go under them instead.
    constexpr int kTop[] = {5, 30, 55};
    constexpr int kRightRoom = 4;
    int x = client.right - 140;
    int widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, pDC->GetTextExtent(text).cx);
    if (x + widest > client.right - kRightRoom) {
        x = std::max(client.left, client.right - kRightRoom - widest);
    }
    bool beside = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const CRect box = TextBox(x, client.top + kTop[k], pDC->GetTextExtent(texts[k]));
        if (column.Meets(box, kTextGap)) beside = false;
    }
    if (!beside) {
        for (const std::string& text : texts) column.Add(text);
    }
    // The warning under the header lines, and under the three texts at the upper right.
    if (!doc.m_pageWarning.empty()) {
        column.AddBelow(PageWarning(pDC, doc, column.Width()),
                        beside && !texts.empty() ? kTop[2] + 15 : 0);
    }
    column.Draw();

    const CRect plot = PlotRect(client, column.Bottom());
    if (m_chart) BarChart(*m_chart).DrawBarChart(plot, pDC);
    if (beside) {
        for (std::size_t k = 0; k < texts.size(); ++k) {
            pDC->TextOut(x, client.top + kTop[k], texts[k]);
        }
    }
    if (!m_chart || m_chart->m_size < 1 || m_chart->m_classes < 1) {
        // Where the bars would be, in the middle of the plot, each line centred on the page.
        const std::vector<std::string> lines =
            WrapWords(pDC, "No bars: a report holds the test, not the sample.", column.Width());
        const int cell = pDC->GetTextExtent(lines[0]).cy;
        int y = (plot.top + plot.bottom) / 2 - cell * static_cast<int>(lines.size()) / 2;
        for (const std::string& line : lines) {
            const int width = pDC->GetTextExtent(line).cx;
            pDC->TextOut(std::max(client.left + 10, (client.left + client.right - width) / 2), y,
                         line);
            y += cell;
        }
    }
}

void CSivrakView::DrawPLevelsPage(CDC* pDC, const CSivrakDoc& doc, PageTextColumn& column,
                                  const CRect& client) {
    if (!doc.m_hypothesis || !doc.m_pLevelCounts || !doc.m_uniformCounts) {
        AddWarning(pDC, column, doc);
        column.Draw();
        return;
    }
    column.AddAt("Hypothesis with p0 = " + ParameterText(doc.m_hypothesis->m_p), 48);
    const bool errors = m_errorBands && doc.m_repeats >= 1;
    if (errors && doc.m_pLevels) {
        // Shorter when the page is too narrow for the whole words.
        const UniformFit fit = doc.PLevelsFit();
        std::string text =
            Format("Kolmogorov-Smirnov D = %.4f, p-value = %.3g", fit.distance, fit.pValue);
        if (pDC->GetTextExtent(text).cx > column.Width()) {
            text = Format("KS D = %.4f, p = %.3g", fit.distance, fit.pValue);
        }
        column.Add(text);
    }
    if (errors) column.Add("Shaded: 95% confidence band of the distribution function");
    AddWarning(pDC, column, doc);
    column.Draw();

    const CRect plot = CurvePlotRect(client, column.Bottom());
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
    {
        OwnedPen red(2, kRed);
        DrawCurve(pDC, plot, red.Get(), doc.m_pLevelCounts.get(), GRID_POINTS, doc.m_repeats);
    }
    OwnedPen black(1, kBlack);
    DrawCurve(pDC, plot, black.Get(), doc.m_uniformCounts.get(), GRID_POINTS, doc.m_repeats);
    if (doc.m_repeats >= 1) DrawAxisTitles(pDC, plot, client, "level", "share of p-levels below");
}

// The power counts are scaled by the repetitions they were counted over, which a later
// p-level experiment may have changed in m_repeats.
void CSivrakView::DrawPowerPage(CDC* pDC, const CSivrakDoc& doc, PageTextColumn& column,
                                const CRect& client) {
    if (!doc.m_power) {
        AddWarning(pDC, column, doc);
        column.Draw();
        return;
    }
    column.AddAt(Format("Dependence power from p-alternative with plevel = %.2lf:", doc.m_pLevel),
                 50);
    const bool errors = m_errorBands && doc.m_powerRepeats >= 1;
    if (errors) column.Add("Shaded: 95% Wilson confidence interval of each power");
    AddWarning(pDC, column, doc);
    column.Draw();

    const CRect plot = CurvePlotRect(client, column.Bottom());
    if (errors) {
        double lower[GRID_POINTS], upper[GRID_POINTS];
        for (int k = 0; k < GRID_POINTS; ++k) {
            const Interval interval = WilsonInterval(doc.m_power[k], doc.m_powerRepeats);
            lower[k] = interval.lower;
            upper[k] = interval.upper;
        }
        DrawBand(pDC, plot, lower, upper);
    }
    OwnedPen red(2, kRed);
    DrawCurve(pDC, plot, red.Get(), doc.m_power.get(), GRID_POINTS, doc.m_powerRepeats);
    if (doc.m_powerRepeats >= 1) DrawAxisTitles(pDC, plot, client, "p0", "power");
}

void CSivrakView::DrawCurve(CDC* pDC, const CRect& area, CPen* curvePen, const int* values,
                            int count, int scale) {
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
