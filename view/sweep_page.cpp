#include "view/sweep_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/monte_carlo.h"
#include "view/plot_frame.h"
#include "view/sivrak_view.h"

namespace {

// The curves' colours, in the order of the legend: the pages' red first, then colours told
// apart also in print; after ten they come round again.
constexpr COLORREF kPalette[] = {
    RGB(255, 0, 0),   RGB(0, 90, 200),  RGB(0, 150, 0),   RGB(230, 130, 0),   RGB(140, 60, 180),
    RGB(140, 90, 40), RGB(220, 0, 160), RGB(0, 150, 150), RGB(100, 100, 100), RGB(130, 130, 0),
};
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLevelGrey = RGB(170, 170, 170);

// One curve: a hypothesis at a level, its rows in increasing sample size.
struct Curve {
    double p0;
    double alpha;
    std::vector<const SweepRow*> points;
};

std::vector<Curve> CurvesOf(const SweepTable& table) {
    std::vector<Curve> curves;
    for (const SweepRow& row : table.rows) {
        auto curve = std::find_if(curves.begin(), curves.end(), [&](const Curve& c) {
            return c.p0 == row.p0 && c.alpha == row.alpha;
        });
        if (curve == curves.end()) curve = curves.insert(curves.end(), {row.p0, row.alpha, {}});
        curve->points.push_back(&row);
    }
    for (Curve& c : curves) {
        std::stable_sort(
            c.points.begin(), c.points.end(),
            [](const SweepRow* a, const SweepRow* b) { return a->sampleSize < b->sampleSize; });
    }
    return curves;
}

// The distinct levels, in the order they first come.
std::vector<double> LevelsOf(const SweepTable& table) {
    std::vector<double> levels;
    for (const SweepRow& row : table.rows) {
        if (std::find(levels.begin(), levels.end(), row.alpha) == levels.end()) {
            levels.push_back(row.alpha);
        }
    }
    return levels;
}

// Where a sample size and a power lie in the plot. The outermost sizes stand 15 units inside
// the ends of the horizontal axis, so that their points and labels clear the vertical axis.
class Scale {
  public:
    Scale(const PlotFrame& f, int least, int greatest)
        : m_f(f), m_log(greatest >= 20.0 * least), m_from(Of(least)), m_to(Of(greatest)) {}

    int X(int n) const {
        const double left = m_f.x0 + 15.0, right = m_f.right - 15.0;
        const double t = m_to > m_from ? (Of(n) - m_from) / (m_to - m_from) : 0.5;
        return static_cast<int>(std::lround(left + t * (right - left)));
    }
    int Y(double power) const {
        return m_f.y0 - static_cast<int>(std::lround(power * static_cast<double>(m_f.H)));
    }

  private:
    double Of(int n) const { return m_log ? std::log(static_cast<double>(n)) : n; }
    const PlotFrame& m_f;
    bool m_log;
    double m_from, m_to;
};

// The axes, the power labels every 0.1 up the vertical axis and each distinct sample size
// under the horizontal one, skipping a label that would run into the one before.
void DrawAxes(CDC* pDC, const PlotFrame& f, const Scale& scale, const CRect& area,
              const SweepTable& table) {
    const SolidPen pen(pDC, 1, kBlack);
    for (int i = 0; i <= 10; ++i) {
        const int y = scale.Y(i / 10.0);
        pDC->DrawText(Format("%.2lf", i / 10.0), {area.left, y - 1, f.x0, y + 1},
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        f.DrawVerticalTick(pDC, y);
    }
    std::vector<int> sizes;
    for (const SweepRow& row : table.rows) sizes.push_back(row.sampleSize);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    int clearFrom = f.x0;  // the first x a label may take
    for (int n : sizes) {
        const int x = scale.X(n);
        pDC->MoveTo(x, f.y0 - 2);
        pDC->LineTo(x, f.y0 + 2);
        const std::string label = std::to_string(n);
        const int width = pDC->GetTextExtent(label).cx;
        if (x - width / 2 < clearFrom) continue;
        pDC->DrawText(label, {x - 2, f.y0, x + 1, area.bottom},
                      DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
        clearFrom = x + width - width / 2 + 4;
    }
    f.DrawAxes(pDC);
}

std::string LegendText(const Curve& curve, bool severalLevels) {
    std::string text = Format("p0 = %g", curve.p0);
    if (severalLevels) text += Format(", alpha = %g", curve.alpha);
    return text;
}

// The legend in the header band right of `from`: columns of up to four entries, each a short
// line in the curve's colour and its text, set against the right edge. Entries that find no
// room end in "..."; without room for one column there is none.
void DrawLegend(CDC* pDC, const std::vector<Curve>& curves, bool severalLevels, int from,
                int right) {
    constexpr int kRows = 4, kRowStep = 14, kSwatch = 20, kGap = 12;
    std::vector<int> widths;  // of each column
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const int w = kSwatch + 4 + pDC->GetTextExtent(LegendText(curves[i], severalLevels)).cx;
        if (i % kRows == 0) widths.push_back(0);
        widths.back() = std::max(widths.back(), w);
    }
    // As many columns as fit, with room for "..." when some are left out.
    std::size_t columns = widths.size();
    const auto total = [&](std::size_t count) {
        int sum = 0;
        for (std::size_t c = 0; c < count; ++c) sum += widths[c] + kGap;
        return sum + (count < widths.size() ? pDC->GetTextExtent("...").cx : 0);
    };
    while (columns > 0 && right - total(columns) < from) --columns;
    int x = right - total(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t r = 0; r < kRows; ++r) {
            const std::size_t i = c * kRows + r;
            if (i >= curves.size()) break;
            const int y = 4 + static_cast<int>(r) * kRowStep;
            {
                const SolidPen pen(pDC, 2, kPalette[i % std::size(kPalette)]);
                pDC->MoveTo(x, y + 7);
                pDC->LineTo(x + kSwatch, y + 7);
            }
            pDC->TextOut(x + kSwatch + 4, y, LegendText(curves[i], severalLevels));
        }
        x += widths[c] + kGap;
    }
    // Without room for one column the legend would only cover the header.
    if (columns > 0 && columns < widths.size()) pDC->TextOut(x, 4, "...");
}

}  // namespace

void DrawSweepPage(CDC* pDC, const SweepTable& table, const CRect& client, bool errorBars) {
    if (table.rows.empty()) return;
    const std::vector<Curve> curves = CurvesOf(table);
    const std::vector<double> levels = LevelsOf(table);

    CFont headerFont;
    const LOGFONT description = HeaderFont();
    headerFont.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&headerFont);
    std::string levelText = levels.size() == 1 ? "Level: " : "Levels: ";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levelText += (i ? ", " : "") + Format("%g", levels[i]);
    }
    const std::string header[] = {
        Format("Geometric distribution with p = %g (%s)", table.rows[0].p, table.method.c_str()),
        Format("Power against sample size, %d repeats at each point", table.rows[0].repeats),
        levelText,
    };
    int headerRight = client.left;
    for (int i = 0; i < 3; ++i) {
        pDC->TextOut(10, 4 + 15 * i, header[i]);
        headerRight = std::max(headerRight, 10 + pDC->GetTextExtent(header[i]).cx);
    }

    CFont labelFont;
    const LOGFONT labels = LabelFont();
    labelFont.CreateFontIndirect(&labels);
    pDC->SelectObject(&labelFont);
    DrawLegend(pDC, curves, levels.size() > 1, headerRight + 20, client.right - 10);

    const CRect area = CSivrakView::PlotRect(client);
    const PlotFrame f(area);
    if (f.HasRoom()) {
        int least = table.rows[0].sampleSize, greatest = least;
        for (const SweepRow& row : table.rows) {
            least = std::min(least, row.sampleSize);
            greatest = std::max(greatest, row.sampleSize);
        }
        const Scale scale(f, least, greatest);
        {
            const SolidPen pen(pDC, 1, kLevelGrey);
            for (double alpha : levels) {
                pDC->MoveTo(f.x0 + 1, scale.Y(alpha));
                pDC->LineTo(f.right, scale.Y(alpha));
            }
        }
        DrawAxes(pDC, f, scale, area, table);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const COLORREF color = kPalette[i % std::size(kPalette)];
            const auto at = [&](const SweepRow* row) {
                const RowShare share = ShareOf(*row, table.rule);
                return CPoint{
                    scale.X(row->sampleSize),
                    scale.Y(share.of > 0 ? static_cast<double>(share.counted) / share.of : 0.0)};
            };
            if (errorBars) {
                const SolidPen pen(pDC, 1, color);
                for (const SweepRow* row : curves[i].points) {
                    const RowShare share = ShareOf(*row, table.rule);
                    if (share.of < 1) continue;
                    const Interval interval = WilsonInterval(share.counted, share.of);
                    const int x = at(row).x, top = scale.Y(interval.upper);
                    const int bottom = scale.Y(interval.lower);
                    pDC->MoveTo(x, top);
                    pDC->LineTo(x, bottom);
                    pDC->MoveTo(x - 3, top);
                    pDC->LineTo(x + 4, top);
                    pDC->MoveTo(x - 3, bottom);
                    pDC->LineTo(x + 4, bottom);
                }
            }
            {
                const SolidPen pen(pDC, 2, color);
                const std::vector<const SweepRow*>& points = curves[i].points;
                pDC->MoveTo(at(points[0]).x, at(points[0]).y);
                for (const SweepRow* row : points) pDC->LineTo(at(row).x, at(row).y);
            }
            const SolidFill fill(pDC, color);
            for (const SweepRow* row : curves[i].points) {
                const CPoint p = at(row);
                pDC->Rectangle(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
            }
        }
    }
    pDC->SelectObject(previousFont);
    labelFont.DeleteObject();
    headerFont.DeleteObject();
}
