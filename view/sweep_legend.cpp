// The legend of a power sweep's page: its entries, their spacing, roomy or dense, and the note
// in their place where neither fits.
#include "view/sweep_legend.h"

#include <algorithm>
#include <string>

#include "view/plot_frame.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// How the legend's entries are spaced: the swatch of an entry's line, the room between it and
// its text, between one entry and the next, and from one row to the next.
struct LegendSpacing {
    int swatch, toText, between, row;
};
// As the legend has always been set, then denser (rows of touching cells, as lines of text
// may touch) where that leaves too little of the page for the plot.
constexpr LegendSpacing kRoomyLegend{24, 4, 14, 14};
constexpr LegendSpacing kDenseLegend{12, 3, 8, 12};

}  // namespace

int DrawLegend(CDC* pDC, const std::vector<Curve>& curves, bool severalModels,
               const std::vector<double>& levels, const std::vector<Statistic>& statistics, int top,
               int limit, const CRect& client) {
    struct Entry {
        std::string text;
        Look look;
        bool marker;
        CPoint at;
    };
    std::vector<Entry> entries;
    for (const Curve& c : curves) {
        const std::string hypothesis =
            c.hypothesis == Hypothesis::kP0Given
                ? "p0 = " + Value(c.p0)
                : std::string("p estimated (") + HypothesisWord(c.hypothesis) + ")";
        const std::string text = (severalModels ? c.label + ", " : std::string()) + hypothesis;
        const bool seen = std::any_of(entries.begin(), entries.end(),
                                      [&](const Entry& e) { return e.text == text; });
        if (!seen) {
            entries.push_back(
                {text, {c.look.color, &kStyles[0], c.look.marker}, statistics.size() < 2, {}});
        }
    }
    for (std::size_t i = 0; statistics.size() > 1 && i < statistics.size(); ++i) {
        entries.push_back({StatisticWord(statistics[i]),
                           {kBlack, &kStyles[0], static_cast<Marker>(i % kStatisticMarkers)},
                           true,
                           {}});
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
