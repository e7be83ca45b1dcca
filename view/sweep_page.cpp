#include "view/sweep_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/studies/monte_carlo.h"
#include "numerics/studies/sample_size.h"
#include "platform/text_scan.h"
#include "view/plot_frame.h"
#include "view/sweep_curves.h"
#include "view/sweep_legend.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLevelGrey = RGB(170, 170, 170);
constexpr COLORREF kTargetGrey = RGB(110, 110, 110);

std::string List(const std::vector<double>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + Value(values[i]);
    return text;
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
    bool Logarithmic() const { return m_log; }

  private:
    double Of(int n) const { return m_log ? std::log(static_cast<double>(n)) : n; }
    const PlotFrame& m_f;
    bool m_log;
    double m_from, m_to;
};

constexpr unsigned kPowerLabel = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;

// The power label of tick i, at i tenths, and its rectangle: right-aligned on the vertical axis,
// centred on the tick's height.
std::string PowerLabel(int i) {
    return Format("%.2lf", i / 10.0);
}
CRect PowerLabelRect(const PlotFrame& f, const CRect& area, int y) {
    return {area.left, y - 1, f.x0, y + 1};
}

// The band left of the vertical axis: 30 units, or the widest power label.
int PowerLabelBand(CDC* pDC) {
    int widest = 0;
    for (int i = 0; i <= 10; ++i) widest = std::max(widest, pDC->GetTextExtent(PowerLabel(i)).cx);
    return std::max(kValueBand, widest);
}

// The power labels every 0.1, or every 0.2 or 0.5, or at 0 and 1 alone: the first whose labels'
// cells do not overlap (they may touch, as lines of text do).
int PowerLabelStep(CDC* pDC, const PlotFrame& f, const Scale& scale, const CRect& area) {
    for (int step : {1, 2, 5}) {
        bool apart = true;
        for (int i = step; apart && i <= 10; i += step) {
            const auto box = [&](int k) {
                return TextBox(PowerLabelRect(f, area, scale.Y(k / 10.0)), kPowerLabel,
                               pDC->GetTextExtent(PowerLabel(k)));
            };
            apart = box(i).bottom <= box(i - step).top;
        }
        if (apart) return step;
    }
    return 10;
}

// The axes, the power labels every 0.1 (fewer where the plot is too low for them) up the vertical
// axis and each distinct sample size under the horizontal one, skipping a label that would run into
// the one before; the axes' titles: "power" at the top of the vertical one, the sample size under
// the labels of the horizontal one, with its scale when logarithmic.
void DrawAxes(CDC* pDC, const PlotFrame& f, const Scale& scale, const CRect& area,
              const CRect& client, const SweepTable& table) {
    const SolidPen pen(pDC, 1, kBlack);
    const int step = PowerLabelStep(pDC, f, scale, area);
    for (int i = 0; i <= 10; ++i) {
        const int y = scale.Y(i / 10.0);
        if (i % step == 0) {
            pDC->DrawText(PowerLabel(i), PowerLabelRect(f, area, y), kPowerLabel);
        }
        f.DrawVerticalTick(pDC, y);
    }
    pDC->TextOut(area.left + 2, f.ytop - 17, "power");
    std::vector<int> sizes;
    for (const SweepRow& row : table.rows) sizes.push_back(row.sampleSize);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    // The first x a label may take: right of the label 0.00, whose cell reaches below the
    // axis, then 4 units right of the label before.
    int clearFrom = f.x0;
    constexpr unsigned kSizeLabel = DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP;
    for (int n : sizes) {
        const int x = scale.X(n);
        pDC->MoveTo(x, f.y0 - 2);
        pDC->LineTo(x, f.y0 + 2);
        const std::string label = std::to_string(n);
        const CRect rect{x - 2, f.y0, x + 1, area.bottom};
        const CRect box = TextBox(rect, kSizeLabel, pDC->GetTextExtent(label));
        if (box.left < clearFrom) continue;
        pDC->DrawText(label, rect, kSizeLabel);
        clearFrom = box.right + 4;
    }
    const std::string title =
        scale.Logarithmic() ? "sample size n (logarithmic scale)" : "sample size n";
    // Centred under the plot, or on the page when it is wider than the plot.
    const bool wider = pDC->GetTextExtent(title).cx > f.right - f.x0;
    pDC->DrawText(
        title,
        {wider ? client.left : f.x0, area.bottom, wider ? client.right : f.right, client.bottom},
        DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    f.DrawAxes(pDC);
}

// The header lines (the model, what the points are, the levels and a search's target, then the
// warning of a sweep past the classic source's period), each wrapped to the width. Returns the
// bottom of the last.
// The line that names the true models: the geometric law's method and its p as ever, or where
// the table holds others, each model's text in the order they come.
std::string ModelsLine(const SweepTable& table, const std::vector<double>& ps) {
    std::vector<std::string> models;
    for (const SweepRow& row : table.rows) {
        const std::string model = SweepRowModel(table, row);
        if (std::find(models.begin(), models.end(), model) == models.end()) {
            models.push_back(model);
        }
    }
    if (std::all_of(models.begin(), models.end(), IsGeometricText)) {
        return "Geometric distribution (" + table.method + ") with p = " + List(ps);
    }
    std::string line = "True models: ";
    for (std::size_t m = 0; m < models.size(); ++m) {
        line += (m > 0 ? ", " : "") + models[m];
        if (IsGeometricText(models[m])) line += " (" + table.method + ")";
    }
    return line;
}

int DrawHeader(CDC* pDC, const SweepTable& table, const std::vector<double>& ps,
               const std::vector<double>& levels, const CRect& client) {
    // A search on the size-corrected power draws that power.
    const CorrectedRow* first = CorrectedRowOf(table, table.rows[0]);
    const bool corrected = table.target && first && first->rejections >= 0;
    std::string what = std::string(corrected ? "Size-corrected power" : "Power") +
                       " against sample size n, " + std::to_string(table.rows[0].repeats) +
                       " repetitions at each point";
    if (table.rule == UntestableRule::kAccept) what += "; untestable samples accepted";
    if (table.rule == UntestableRule::kExclude) what += "; untestable samples left out";
    if (table.settings.minExpected != kMinExpected) {
        what += "; groups expect " + Value(table.settings.minExpected) + " at least";
    }
    if (table.settings.tails == ChiSquareTails::kExact) what += "; exact chi-square tails";
    if (table.asymptoticCurves)
        what += "; thin lines: the asymptotic power (noncentral chi-square)";
    std::string levelText = (levels.size() == 1 ? "Level " : "Levels ") + List(levels);
    if (table.target) levelText += "; target power " + Value(*table.target) + " (grey dashes)";
    if (table.answer) {
        levelText += "; answer n = " + std::to_string(*table.answer);
        if (table.rows.front().hypothesis == Hypothesis::kP0Given) {
            levelText += "; dotted: where the grouping changes (the power may drop just past it)";
        }
    }
    if (table.statistics.size() == 1 && !(table.statistics.front() == Statistic{})) {
        what += "; statistic " + StatisticWord(table.statistics.front());
    }
    std::vector<std::string> texts = {ModelsLine(table, ps), what, levelText};
    if (!table.warning.empty()) texts.push_back(table.warning);
    int y = 4;
    for (const std::string& text : texts) {
        for (const std::string& line : WrapWords(pDC, text, client.right - client.left - 20)) {
            pDC->TextOut(client.left + 10, y, line);
            y += 15;
        }
    }
    return y;
}

// A search's target across the plot, the n it found, and the n at which the grouping of its
// hypothesis changes (GroupingChanges), where the power may drop.
void DrawSearch(CDC* pDC, const SweepTable& table, const PlotFrame& f, const Scale& scale,
                int least, int greatest, const CRect& client) {
    const SolidPen pen(pDC, 1, kTargetGrey);
    const int target = scale.Y(*table.target);
    DrawStyled(pDC, {{f.x0 + 1, target}, {f.right, target}}, kStyles[1]);
    // A sample's grouping follows its own estimate where p is estimated: no line for those.
    const bool given = table.rows[0].hypothesis == Hypothesis::kP0Given;
    for (int n :
         given ? GroupingChanges(table.rows[0].p0, table.settings.minExpected, least - 1, greatest)
               : std::vector<int>{}) {
        DrawStyled(pDC, {{scale.X(n), f.y0 - 1}, {scale.X(n), f.ytop}}, kStyles[2]);
    }
    if (table.answer) {
        const int x = scale.X(*table.answer);
        DrawStyled(pDC, {{x, f.y0 - 1}, {x, f.ytop}}, kStyles[1]);
        // Right of its line, or left of it where the page ends too soon.
        const std::string text = "n = " + std::to_string(*table.answer);
        const int width = pDC->GetTextExtent(text).cx;
        pDC->TextOut(x + 4 + width <= client.right - 4 ? x + 4 : x - 4 - width, f.ytop + 2, text);
    }
}

void DrawCurves(CDC* pDC, const SweepTable& table, const std::vector<Curve>& curves,
                const Scale& scale, bool errorBars) {
    // A search's rows by the power it ran on, a sweep's by the power at the nominal level.
    const auto shareOf = [&](const SweepRow& row) {
        return table.target ? SearchedShareOf(row, CorrectedRowOf(table, row), table.rule)
                            : ShareOf(row, table.rule);
    };
    const auto power = [&](const SweepRow& row) {
        const RowShare share = shareOf(row);
        return share.of > 0 ? static_cast<double>(share.counted) / share.of : 0.0;
    };
    for (const Curve& curve : curves) {
        std::vector<CPoint> points;
        for (const SweepRow* row : curve.points) {
            points.push_back({scale.X(row->sampleSize), scale.Y(power(*row))});
        }
        if (errorBars) {
            const SolidPen pen(pDC, 1, curve.look.color);
            for (std::size_t i = 0; i < points.size(); ++i) {
                const RowShare share = shareOf(*curve.points[i]);
                if (share.of < 1) continue;
                const Interval interval = WilsonInterval(share.counted, share.of);
                const int x = points[i].x, top = scale.Y(interval.upper);
                const int bottom = scale.Y(interval.lower);
                pDC->MoveTo(x, top);
                pDC->LineTo(x, bottom);
                pDC->MoveTo(x - 3, top);
                pDC->LineTo(x + 4, top);
                pDC->MoveTo(x - 3, bottom);
                pDC->LineTo(x + 4, bottom);
            }
        }
        if (table.asymptoticCurves) {
            // Thin, in the curve's colour and style, through the rows that have one.
            std::vector<CPoint> asymptotic;
            for (const SweepRow* row : curve.points) {
                if (row->asymptoticPower < 0.0) continue;
                asymptotic.push_back({scale.X(row->sampleSize), scale.Y(row->asymptoticPower)});
            }
            const SolidPen pen(pDC, 1, curve.look.color);
            DrawStyled(pDC, asymptotic, *curve.look.dashes);
        }
        {
            const SolidPen pen(pDC, 2, curve.look.color);
            DrawStyled(pDC, points, *curve.look.dashes);
        }
        const SolidFill fill(pDC, curve.look.color);
        for (const CPoint& p : points) DrawMarker(pDC, p, curve.look.marker);
    }
}

}  // namespace

void DrawSweepPage(CDC* pDC, const SweepTable& table, const CRect& client, bool errorBars) {
    if (table.rows.empty()) return;
    const std::vector<Curve> curves = CurvesOf(table);
    const std::vector<double> ps = Distinct(table, [](const SweepRow& r) { return r.p; });
    const std::vector<double> levels = Distinct(table, [](const SweepRow& r) { return r.alpha; });

    CFont headerFont;
    const LOGFONT description = HeaderFont();
    headerFont.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&headerFont);
    const int headerBottom = DrawHeader(pDC, table, ps, levels, client);

    CFont labelFont;
    const LOGFONT labels = LabelFont();
    labelFont.CreateFontIndirect(&labels);
    pDC->SelectObject(&labelFont);
    // The plot keeps at least half the page: the legend ends 4 units above that half.
    const int legendLimit = client.bottom - (client.bottom - client.top) / 2 - 4;
    const std::vector<double> models = Distinct(table, [](const SweepRow& r) { return r.model; });
    const int legendBottom = DrawLegend(pDC, curves, models.size() > 1, levels, table.statistics,
                                        headerBottom + 3, legendLimit, client);

    // The plot below the legend, as the other pages lay theirs out below their header, with a
    // band under it for the horizontal axis's title and room above it for the vertical one's.
    const CRect pageArea = PagePlotRect(client);
    const CRect area{pageArea.left, std::max(pageArea.top, legendBottom + 4), pageArea.right,
                     pageArea.bottom - 14};
    const PlotFrame f(area, PowerLabelBand(pDC));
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
        if (table.target) DrawSearch(pDC, table, f, scale, least, greatest, client);
        DrawAxes(pDC, f, scale, area, client, table);
        DrawCurves(pDC, table, curves, scale, errorBars);
    }
    pDC->SelectObject(previousFont);
    labelFont.DeleteObject();
    headerFont.DeleteObject();
}
