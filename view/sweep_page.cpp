#include "view/sweep_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/studies/monte_carlo.h"
#include "numerics/studies/sample_size.h"
#include "platform/text_scan.h"
#include "view/plot_frame.h"
#include "view/sivrak_view.h"

namespace {

// The curves' colours, in the order of the legend: the pages' red first, then colours told
// apart also in print.
constexpr COLORREF kPalette[] = {
    RGB(255, 0, 0),   RGB(0, 90, 200),  RGB(0, 150, 0),   RGB(230, 130, 0),   RGB(140, 60, 180),
    RGB(140, 90, 40), RGB(220, 0, 160), RGB(0, 150, 150), RGB(100, 100, 100), RGB(130, 130, 0),
};
constexpr int kColors = static_cast<int>(std::size(kPalette));
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLevelGrey = RGB(170, 170, 170);
constexpr COLORREF kTargetGrey = RGB(110, 110, 110);

// A line's pattern: lengths of drawn and left-out stretches in turn; empty for a solid line.
using Dashes = std::vector<int>;
// The levels' line styles, one for each of up to eight levels.
const Dashes kStyles[] = {{},     {9, 5},       {2, 4}, {9, 4, 2, 4}, {16, 5}, {9, 4, 2, 4, 2, 4},
                          {4, 4}, {16, 4, 4, 4}};
constexpr int kStyleCount = static_cast<int>(std::size(kStyles));

enum class Marker { kSquare, kCircle, kTriangle, kDiamond, kDown };
constexpr int kMarkerCount = 5;

// What a curve looks like: a colour and a marker for its p0 (or its pair of true p and p0) and a
// line style for its level. Past ten p0 the colours come round again with the next marker, so
// that no two curves look alike (up to fifty p0 and eight levels).
struct Look {
    COLORREF color;
    const Dashes* dashes;
    Marker marker;
};

// One curve: a true p, a hypothesis and a level, its rows in increasing sample size.
struct Curve {
    double p;
    double p0;
    double alpha;
    std::vector<const SweepRow*> points;
    Look look;
};

// The distinct values of a column of the rows, in the order they first come.
template <class Get>
std::vector<double> Distinct(const SweepTable& table, Get get) {
    std::vector<double> values;
    for (const SweepRow& row : table.rows) {
        if (std::find(values.begin(), values.end(), get(row)) == values.end()) {
            values.push_back(get(row));
        }
    }
    return values;
}

int IndexOf(const std::vector<double>& values, double value) {
    return static_cast<int>(std::find(values.begin(), values.end(), value) - values.begin());
}

std::vector<Curve> CurvesOf(const SweepTable& table) {
    const std::vector<double> ps = Distinct(table, [](const SweepRow& r) { return r.p; });
    const std::vector<double> p0s = Distinct(table, [](const SweepRow& r) { return r.p0; });
    const std::vector<double> alphas = Distinct(table, [](const SweepRow& r) { return r.alpha; });
    std::vector<Curve> curves;
    for (const SweepRow& row : table.rows) {
        auto curve = std::find_if(curves.begin(), curves.end(), [&](const Curve& c) {
            return c.p == row.p && c.p0 == row.p0 && c.alpha == row.alpha;
        });
        if (curve == curves.end()) {
            // A colour for each pair of p and p0, in the order they come.
            const int color =
                IndexOf(ps, row.p) * static_cast<int>(p0s.size()) + IndexOf(p0s, row.p0);
            const int level = IndexOf(alphas, row.alpha);
            const Look look{kPalette[color % kColors], &kStyles[level % kStyleCount],
                            static_cast<Marker>(color / kColors % kMarkerCount)};
            curve = curves.insert(curves.end(), {row.p, row.p0, row.alpha, {}, look});
        }
        curve->points.push_back(&row);
    }
    for (Curve& c : curves) {
        std::stable_sort(
            c.points.begin(), c.points.end(),
            [](const SweepRow* a, const SweepRow* b) { return a->sampleSize < b->sampleSize; });
    }
    return curves;
}

// A value as it was typed: the shortest text that gives it back (0.337 stays 0.337).
std::string Value(double v) {
    return FormatDouble15(v);
}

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

// The polyline through `points` with the pen selected, drawn and left out in turn as `dashes`
// says, the pattern running on from one segment to the next.
void DrawStyled(CDC* pDC, const std::vector<CPoint>& points, const Dashes& dashes) {
    if (points.empty()) return;
    if (dashes.empty()) {
        pDC->MoveTo(points[0].x, points[0].y);
        for (const CPoint& p : points) pDC->LineTo(p.x, p.y);
        return;
    }
    std::size_t dash = 0;
    double left = dashes[0];  // of the current stretch
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        const double length = std::hypot(dx, dy);
        double at = 0.0;
        while (at < length) {
            const double step = std::min(left, length - at);
            if (dash % 2 == 0) {
                const auto point = [&](double t) {
                    return CPoint{static_cast<int>(std::lround(points[i - 1].x + dx * t / length)),
                                  static_cast<int>(std::lround(points[i - 1].y + dy * t / length))};
                };
                const CPoint from = point(at), to = point(at + step);
                pDC->MoveTo(from.x, from.y);
                pDC->LineTo(to.x, to.y);
            }
            at += step;
            left -= step;
            if (left <= 0.0) {
                dash = (dash + 1) % dashes.size();
                left = dashes[dash];
            }
        }
    }
}

// A marker centred on `at`, filled with its colour (the brush selected).
void DrawMarker(CDC* pDC, CPoint at, Marker marker) {
    const int x = at.x, y = at.y;
    switch (marker) {
        case Marker::kSquare:
            pDC->Rectangle(x - 2, y - 2, x + 3, y + 3);
            return;
        case Marker::kCircle: {
            const CPoint p[] = {{x - 1, y - 3}, {x + 1, y - 3}, {x + 3, y - 1}, {x + 3, y + 1},
                                {x + 1, y + 3}, {x - 1, y + 3}, {x - 3, y + 1}, {x - 3, y - 1}};
            pDC->Polygon(p, 8);
            return;
        }
        case Marker::kTriangle: {
            const CPoint p[] = {{x, y - 4}, {x + 4, y + 3}, {x - 4, y + 3}};
            pDC->Polygon(p, 3);
            return;
        }
        case Marker::kDiamond: {
            const CPoint p[] = {{x, y - 4}, {x + 4, y}, {x, y + 4}, {x - 4, y}};
            pDC->Polygon(p, 4);
            return;
        }
        case Marker::kDown: {
            const CPoint p[] = {{x - 4, y - 3}, {x + 4, y - 3}, {x, y + 4}};
            pDC->Polygon(p, 3);
            return;
        }
    }
}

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
int DrawHeader(CDC* pDC, const SweepTable& table, const std::vector<double>& ps,
               const std::vector<double>& levels, const CRect& client) {
    std::string what = "Power against sample size n, " + std::to_string(table.rows[0].repeats) +
                       " repetitions at each point";
    if (table.rule == UntestableRule::kAccept) what += "; untestable samples accepted";
    if (table.rule == UntestableRule::kExclude) what += "; untestable samples left out";
    if (table.minExpected != kMinExpected) {
        what += "; groups expect " + Value(table.minExpected) + " at least";
    }
    std::string levelText = (levels.size() == 1 ? "Level " : "Levels ") + List(levels);
    if (table.target) levelText += "; target power " + Value(*table.target) + " (grey dashes)";
    if (table.answer) {
        levelText += "; answer n = " + std::to_string(*table.answer) +
                     "; dotted: where the grouping changes (the power may drop just past it)";
    }
    std::vector<std::string> texts = {
        "Geometric distribution (" + table.method + ") with p = " + List(ps), what, levelText};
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

// How the legend's entries are spaced: the swatch of an entry's line, the room between it and
// its text, between one entry and the next, and from one row to the next.
struct LegendSpacing {
    int swatch, toText, between, row;
};
// As the legend has always been set, then denser (rows of touching cells, as lines of text
// may touch) where that leaves too little of the page for the plot.
constexpr LegendSpacing kRoomyLegend{24, 4, 14, 14};
constexpr LegendSpacing kDenseLegend{12, 3, 8, 12};

// The legend under the header, every entry whole: each p0 (or pair of true p and p0) with its
// colour and marker, then, where there are several, each level with its line style; entries in
// rows across the width, as many rows as they need. The legend ends no lower than `limit`, so
// that at least half the page is left for the plot: in denser rows if need be, else as a note
// that gives the number of curves and points to the CSV, which names each. Returns its bottom.
int DrawLegend(CDC* pDC, const std::vector<Curve>& curves, bool severalPs,
               const std::vector<double>& levels, int top, int limit, const CRect& client) {
    struct Entry {
        std::string text;
        Look look;
        bool marker;
        CPoint at;
    };
    std::vector<Entry> entries;
    for (const Curve& c : curves) {
        const std::string text =
            (severalPs ? "p = " + Value(c.p) + ", " : std::string()) + "p0 = " + Value(c.p0);
        const bool seen = std::any_of(entries.begin(), entries.end(),
                                      [&](const Entry& e) { return e.text == text; });
        if (!seen) entries.push_back({text, {c.look.color, &kStyles[0], c.look.marker}, true, {}});
    }
    for (std::size_t i = 0; levels.size() > 1 && i < levels.size(); ++i) {
        entries.push_back({"alpha = " + Value(levels[i]),
                           {kBlack, &kStyles[i % kStyleCount], Marker{}},
                           false,
                           {}});
    }
    const int left = client.left + 10, right = client.right - 10;
    // Places the entries in rows with the spacing; returns the legend's bottom.
    const auto place = [&](const LegendSpacing& spacing) {
        int x = left, y = top;
        for (Entry& e : entries) {
            const int width = spacing.swatch + spacing.toText + pDC->GetTextExtent(e.text).cx;
            if (x > left && x + width > right) {
                x = left;
                y += spacing.row;
            }
            e.at = {x, y};
            x += width + spacing.between;
        }
        return y + spacing.row;
    };
    const LegendSpacing* spacing = nullptr;
    int bottom = 0;
    for (const LegendSpacing* s : {&kRoomyLegend, &kDenseLegend}) {
        bottom = place(*s);
        if (bottom <= limit) {
            spacing = s;
            break;
        }
    }
    if (!spacing) {
        pDC->TextOut(left, top,
                     "legend: " + std::to_string(curves.size()) + " curves, see the CSV");
        return top + kRoomyLegend.row;
    }
    for (const Entry& e : entries) {
        const int x = e.at.x, y = e.at.y;
        {
            const SolidPen pen(pDC, 2, e.look.color);
            DrawStyled(pDC, {{x, y + 6}, {x + spacing->swatch, y + 6}}, *e.look.dashes);
        }
        if (e.marker) {
            const SolidFill fill(pDC, e.look.color);
            DrawMarker(pDC, {x + spacing->swatch / 2, y + 6}, e.look.marker);
        }
        pDC->TextOut(x + spacing->swatch + spacing->toText, y, e.text);
    }
    return bottom;
}

// A search's target across the plot, the n it found, and the n at which the grouping of its
// hypothesis changes (GroupingChanges), where the power may drop.
void DrawSearch(CDC* pDC, const SweepTable& table, const PlotFrame& f, const Scale& scale,
                int least, int greatest, const CRect& client) {
    const SolidPen pen(pDC, 1, kTargetGrey);
    const int target = scale.Y(*table.target);
    DrawStyled(pDC, {{f.x0 + 1, target}, {f.right, target}}, kStyles[1]);
    for (int n : GroupingChanges(table.rows[0].p0, table.minExpected, least - 1, greatest)) {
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
    const auto power = [&](const SweepRow& row) {
        const RowShare share = ShareOf(row, table.rule);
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
                const RowShare share = ShareOf(*curve.points[i], table.rule);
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
    const int legendBottom =
        DrawLegend(pDC, curves, ps.size() > 1, levels, headerBottom + 3, legendLimit, client);

    // The plot below the legend, as the other pages lay theirs out below their header, with a
    // band under it for the horizontal axis's title and room above it for the vertical one's.
    const CRect pageArea = CSivrakView::PlotRect(client);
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
