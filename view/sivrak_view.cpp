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
#include "view/curve_plot.h"
#include "view/data_test_page.h"
#include "view/page_header.h"
#include "view/plot_frame.h"
#include "view/sweep_page.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The least room between a text at the upper right and a header line beside it.
constexpr int kTextGap = 10;
// The band under a curve page's grid labels for its horizontal axis's title: a label cell and 2.
constexpr int kAxisTitleBand = 14;

// The plot of a curve page under texts that end at `textBottom`: the view's plot rectangle,
// lower where the texts reach past 62 so that the vertical axis's title keeps clear of them, less
// a band at the bottom for the horizontal axis's title.
CRect CurvePlotRect(const CRect& client, int textBottom) {
    CRect plot = CSivrakView::PlotRect(client, textBottom);
    plot.top = std::max(plot.top, textBottom - 2);
    plot.bottom -= kAxisTitleBand;
    return plot;
}

// The p-level page's line of its hypothesis: p0, or how p was estimated from each sample.
std::string HypothesisLine(const PageData& page) {
    if (page.hypothesis != Hypothesis::kP0Given) {
        return "Hypothesis: geometric, " + EstimateText(page.hypothesis);
    }
    return "Hypothesis with p0 = " + ParameterText(*page.p0);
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
    const PageData page = doc ? doc->ShownPage() : PageData();
    if (page.sample && page.model) {
        const Sample& sample = *page.sample;
        const int K = sample.m_classes;
        const double n = sample.m_size;
        // n P(k) of each value k, truncated toward zero.
        std::vector<double> probabilities(K);
        ClassProbabilities(*page.model, K, probabilities.data(), LastClass::kValue);
        std::vector<int> expected(K);
        for (int k = 0; k < K; ++k) expected[k] = static_cast<int>(n * probabilities[k]);
        m_chart = std::make_unique<Sample>(K, sample.m_frequencies.data(), expected.data());
    }
    InvalidateRect(nullptr, true);
}

void CSivrakView::DrawCurve(CDC* pDC, const CRect& area, CPen* curvePen, const int* values,
                            int count, int scale) {
    ::DrawCurve(pDC, area, curvePen, values, count, scale);
}

void CSivrakView::OnDraw(CDC* pDC) {
    // The page is a document: its numbers take a point whatever the user's locale (which the
    // window runs in), as in its report and CSV, on the screen, on paper and in pictures alike.
    const CNumericLocaleScope cLocale;
    const CSivrakDoc* doc = GetDocument();
    if (!doc) return;
    const PageData page = doc->ShownPage();
    if (page.dataTest) {
        CRect client;
        GetClientRect(&client);
        DrawDataTestPage(pDC, *page.dataTest, client);
        return;
    }
    if (page.sweep) {
        CRect client;
        GetClientRect(&client);
        DrawSweepPage(pDC, *page.sweep, client, m_errorBands);
        return;
    }
    if (!page.model) return;

    CRect client;
    GetClientRect(&client);

    CFont font;
    const LOGFONT description = HeaderFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);

    PageTextColumn column(pDC, client);
    AddHeaderLines(column, page);

    switch (page.kind) {
        case PAGE_BAR_CHART:
            DrawBarChartPage(pDC, page, column, client);
            break;
        case PAGE_PLEVELS:
            DrawPLevelsPage(pDC, page, column, client);
            break;
        case PAGE_POWER:
            DrawPowerPage(pDC, page, column, client);
            break;
        default:
            AddWarning(pDC, column, page);
            column.Draw();
            break;
    }

    pDC->SelectObject(previousFont);
    font.DeleteObject();
}

// A bar-chart page read back from a report has a test without bars (a report carries no
// sample), or neither: the page says why it has no bars.
void CSivrakView::DrawBarChartPage(CDC* pDC, const PageData& page, PageTextColumn& column,
                                   const CRect& client) {
    std::vector<std::string> texts;
    if (page.singleTest) {
        texts = {Format("Chi-square: %lf", page.singleTest->statistic),
                 Format("degree of freedom: %d", page.singleTest->degreesOfFreedom),
                 Format("p-level: %lf", page.pLevel)};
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
    AddTailsLine(column, page);
    bool beside = true;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const CRect box = TextBox(x, client.top + kTop[k], pDC->GetTextExtent(texts[k]));
        if (column.Meets(box, kTextGap)) beside = false;
    }
    if (!beside) {
        for (const std::string& text : texts) column.Add(text);
    }
    // The warning under the header lines, and under the three texts at the upper right.
    if (!page.warning.empty()) {
        column.AddBelow(PageWarning(pDC, page.warning, column.Width()),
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

void CSivrakView::DrawPLevelsPage(CDC* pDC, const PageData& page, PageTextColumn& column,
                                  const CRect& client) {
    if (!page.p0 || !page.pLevelCounts || !page.uniformCounts) {
        AddWarning(pDC, column, page);
        column.Draw();
        return;
    }
    column.AddAt(HypothesisLine(page), 48);
    const bool errors = m_errorBands && page.repeats >= 1;
    if (errors && page.pLevels) {
        // Shorter when the page is too narrow for the whole words.
        const UniformFit fit = page.fit();
        std::string text =
            Format("Kolmogorov-Smirnov D = %.4f, p-value = %.3g", fit.distance, fit.pValue);
        if (pDC->GetTextExtent(text).cx > column.Width()) {
            text = Format("KS D = %.4f, p = %.3g", fit.distance, fit.pValue);
        }
        column.Add(text);
    }
    if (errors) column.Add("Shaded: 95% confidence band of the distribution function");
    AddWarning(pDC, column, page);
    column.Draw();

    const CRect plot = CurvePlotRect(client, column.Bottom());
    if (errors) {
        // The band around the empirical function, clipped to [0, 1].
        const double half = DkwHalfWidth(page.repeats);
        double lower[GRID_POINTS], upper[GRID_POINTS];
        for (int i = 0; i < GRID_POINTS; ++i) {
            const double f = static_cast<double>(page.pLevelCounts[i]) / page.repeats;
            lower[i] = std::max(0.0, f - half);
            upper[i] = std::min(1.0, f + half);
        }
        DrawBand(pDC, plot, lower, upper);
    }
    // The empirical curve in red first; the uniform line in black over it, whose call draws
    // the axes, labels and ticks once more at the same places.
    {
        OwnedPen red(2, kRed);
        DrawCurve(pDC, plot, red.Get(), page.pLevelCounts, GRID_POINTS, page.repeats);
    }
    OwnedPen black(1, kBlack);
    DrawCurve(pDC, plot, black.Get(), page.uniformCounts, GRID_POINTS, page.repeats);
    if (page.repeats >= 1) DrawAxisTitles(pDC, plot, client, "level", "share of p-levels below");
}

// The power counts are scaled by the repetitions they were counted over, which a later
// p-level experiment may have changed in the page's repeats.
void CSivrakView::DrawPowerPage(CDC* pDC, const PageData& page, PageTextColumn& column,
                                const CRect& client) {
    if (!page.power) {
        AddWarning(pDC, column, page);
        column.Draw();
        return;
    }
    column.AddAt(Format("Dependence power from p-alternative with plevel = %.2lf:", page.pLevel),
                 50);
    const bool errors = m_errorBands && page.powerRepeats >= 1;
    if (errors) column.Add("Shaded: 95% Wilson confidence interval of each power");
    AddWarning(pDC, column, page);
    column.Draw();

    const CRect plot = CurvePlotRect(client, column.Bottom());
    if (errors) {
        double lower[GRID_POINTS], upper[GRID_POINTS];
        for (int k = 0; k < GRID_POINTS; ++k) {
            const Interval interval = WilsonInterval(page.power[k], page.powerRepeats);
            lower[k] = interval.lower;
            upper[k] = interval.upper;
        }
        DrawBand(pDC, plot, lower, upper);
    }
    OwnedPen red(2, kRed);
    DrawCurve(pDC, plot, red.Get(), page.power, GRID_POINTS, page.powerRepeats);
    if (page.powerRepeats >= 1) DrawAxisTitles(pDC, plot, client, "p0", "power");
}
