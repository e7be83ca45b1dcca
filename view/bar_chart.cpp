#include "view/bar_chart.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "view/plot_frame.h"

namespace {

// Bar widths in tenths of a column and colours: the expected series wide and light red
// behind, the observed narrow and blue in front.
constexpr int kExpectedTenths = 9;
constexpr COLORREF kExpectedColor = RGB(255, 180, 180);
constexpr int kObservedTenths = 3;
constexpr COLORREF kObservedColor = RGB(0, 0, 255);

// The least power of ten `step` for which `span` * step / `count` units separate two labels by
// more than `minimum`: the chart's first try at a label step. Ends for a positive span: span *
// step grows tenfold each round.
std::int64_t LabelStep(std::int64_t span, std::int64_t count, std::int64_t minimum) {
    std::int64_t step = 1;
    if (span / count <= minimum) {
        do {
            step *= 10;
        } while (span * step / count <= minimum);
    }
    return step;
}

// The steps after `step` when its labels collide: twice, five times, ten times it, and so on
// (1, 2, 5, 10, 20, 50, ... of the first).
std::int64_t NextStep(std::int64_t first, std::int64_t step) {
    std::int64_t decade = first;
    while (decade * 10 <= step) decade *= 10;
    if (step == decade) return 2 * decade;
    if (step == 2 * decade) return 5 * decade;
    return 10 * decade;
}

constexpr unsigned kClassLabel = DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP;
constexpr unsigned kCountLabel = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;

// A class label's rectangle: centred on the middle of its column, to the nearest unit with
// halves upward, standing on the area's bottom.
CRect ClassLabelRect(const PlotFrame& f, const CRect& area, std::int64_t n, std::int64_t i) {
    const int xc = f.x0 + static_cast<int>((f.W * (2 * i + 1) + n) / (2 * n));
    return {xc - 1, f.y0, xc + 1, area.bottom};
}

// The count labels' step: the least power of ten that puts them more than 10 units apart, then
// twice, five or ten times that, and so on, until no label's cell overlaps the one below it
// (they may touch, as lines of text do). Their heights do not depend on the axis's place.
std::int64_t CountStep(CDC* pDC, const PlotFrame& f, std::int64_t M) {
    const int cell = pDC->GetTextExtent("0").cy;
    const std::int64_t first = LabelStep(f.H, M, 10);
    for (std::int64_t step = first;; step = NextStep(first, step)) {
        // Heights are truncated: two labels a step apart stand at least H step / M apart.
        if (step >= M || f.H * step / M >= cell) return step;
    }
}

// The class labels' step: the least power of ten that puts the columns of two labels more than
// 15 units apart, then twice, five or ten times that, and so on, until every label drawn keeps
// a blank's width (LabelGap) from the one before it, each as wide as the font makes it.
std::int64_t ClassStep(CDC* pDC, const PlotFrame& f, const CRect& area, std::int64_t n) {
    const std::int64_t first = LabelStep(f.W, n, 15);
    const int gap = LabelGap(pDC);
    for (std::int64_t step = first;; step = NextStep(first, step)) {
        if (step >= n) return step;  // class 0 alone
        bool apart = true;
        int previousRight = 0;
        for (std::int64_t i = 0; apart && i < n; i += step) {
            const CRect box = TextBox(ClassLabelRect(f, area, n, i), kClassLabel,
                                      pDC->GetTextExtent(std::to_string(i)));
            apart = i == 0 || box.left >= previousRight + gap;
            previousRight = box.right;
        }
        if (apart) return step;
    }
}

}  // namespace

void BarChart::DrawBarChart(const CRect& area, CDC* pDC) const {
    const PlotFrame narrowest(area);
    const std::int64_t n = m_chart.m_size;
    const std::int64_t M = m_chart.m_classes;
    if (n < 1 || M < 1 || !narrowest.HasRoom()) return;
    if (m_chart.m_values.size() < static_cast<std::size_t>(n) ||
        m_chart.m_frequencies.size() < static_cast<std::size_t>(n)) {
        return;
    }

    const SolidPen black(pDC, 1, RGB(0, 0, 0));
    CFont font;
    const LOGFONT description = LabelFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);

    // The count labels first: the band left of the axis grows to the widest of them, 3 units
    // clear of the axis, and the columns share what is left.
    const std::int64_t sy = CountStep(pDC, narrowest, M);
    int widest = 0;
    for (std::int64_t j = sy; j <= M; j += sy) {
        widest = std::max(widest, pDC->GetTextExtent(std::to_string(j)).cx);
    }
    const PlotFrame f(area, std::max(kValueBand, widest + 3));
    if (f.HasRoom()) {
        const std::int64_t sx = ClassStep(pDC, f, area, n);

        const CRect bars{f.x0, f.ytop, area.right, f.y0};
        DrawBars(bars, pDC, kExpectedTenths, kExpectedColor, m_chart.m_frequencies.data());
        DrawBars(bars, pDC, kObservedTenths, kObservedColor, m_chart.m_values.data());

        f.DrawAxes(pDC);

        for (std::int64_t i = 0; i < n; i += sx) {
            pDC->DrawText(std::to_string(i), ClassLabelRect(f, area, n, i), kClassLabel);
        }
        // Count labels with their ticks; none for 0.
        for (std::int64_t j = sy; j <= M; j += sy) {
            const int yj = f.y0 - static_cast<int>(f.H * j / M);
            pDC->DrawText(std::to_string(j), {area.left, yj - 1, f.x0 - 3, yj + 1}, kCountLabel);
            f.DrawVerticalTick(pDC, yj);
        }
    }

    pDC->SelectObject(previousFont);
    font.DeleteObject();
}

void BarChart::DrawBars(const CRect& bars, CDC* pDC, int tenths, COLORREF color,
                        const int* series) const {
    const std::int64_t n = m_chart.m_size;
    const std::int64_t M = m_chart.m_classes;
    if (n < 1 || M < 1) return;

    const SolidFill fill(pDC, color);
    const std::int64_t Wb = bars.right - bars.left;
    const std::int64_t height = bars.bottom - bars.top;
    for (std::int64_t i = 0; i < n; ++i) {
        // (i + 1/2 -+ tenths/20) * Wb / n, each to the nearest unit, halves upward.
        const std::int64_t L = ((20 * i + 10 - tenths) * Wb + 10 * n) / (20 * n);
        std::int64_t R = ((20 * i + 10 + tenths) * Wb + 10 * n) / (20 * n);
        if (L == R) ++R;  // at least one unit wide
        const std::int64_t h = height * series[i] / M;
        pDC->Rectangle(bars.left + static_cast<int>(L), bars.bottom - static_cast<int>(h),
                       bars.left + static_cast<int>(R), bars.bottom);
    }
}
