// Dialog units and the layout of a template's controls for the font at hand.
#include "platform/qt/dialog_layout.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <limits>
#include <vector>

namespace {
// The letters whose mean width is a font's average character width in dialog units.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// a * b / c rounded to the nearest integer, as dialog units are converted.
int MulDiv(int a, int b, int c) {
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    baseX = (metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) + 26) / 52;
    baseY = metrics.height();
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    const int left = MulDiv(x, baseX, 4);
    const int top = MulDiv(y, baseY, 8);
    return {left, top, MulDiv(x + width, baseX, 4) - left, MulDiv(y + height, baseY, 8) - top};
}

namespace {

// A control's near and far edge along one direction.
struct Span {
    int near, far;
};

Span Along(const QRect& r, Qt::Orientation o) {
    return o == Qt::Horizontal ? Span{r.left(), r.left() + r.width()}
                               : Span{r.top(), r.top() + r.height()};
}

bool Overlap(Span a, Span b) {
    return a.near < b.far && b.near < a.far;
}

// Lays the controls out along one direction; returns the dialog's far edge. Every rule has the
// form "edge `to` lies at least `gap` beyond edge `from`": the template meets them all except
// where a control needs more room, and pushing the edges forward until none is broken gives the
// layout nearest the template. The edges are the controls' near (2i) and far (2i + 1) ones and
// the dialog's far edge (last).
int FitAlong(std::vector<ControlPlace>& places, int dialogEnd, Qt::Orientation o) {
    struct Rule {
        std::size_t from, to;
        int gap;
    };
    const Qt::Orientation across = o == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
    const std::size_t n = places.size();
    const std::size_t dialogEdge = 2 * n;
    std::vector<int> edge(2 * n + 1);
    std::vector<Rule> rules;
    for (std::size_t i = 0; i < n; ++i) {
        const Span s = Along(places[i].area, o);
        const int needed =
            o == Qt::Horizontal ? places[i].needed.width() : places[i].needed.height();
        edge[2 * i] = s.near;
        edge[2 * i + 1] = s.far;
        rules.push_back({2 * i, 2 * i + 1, std::max(s.far - s.near, needed)});
        rules.push_back({2 * i + 1, dialogEdge, dialogEnd - s.far});
    }
    edge[dialogEdge] = dialogEnd;

    const auto contains = [&](std::size_t outer, std::size_t inner) {
        return outer != inner && places[outer].isFrame &&
               places[outer].area.contains(places[inner].area);
    };
    for (std::size_t f = 0; f < n; ++f) {
        if (!places[f].isFrame) continue;
        const Span frame = Along(places[f].area, o);
        const QMargins& inset = places[f].inset;
        const int insetNear = o == Qt::Horizontal ? inset.left() : inset.top();
        const int insetFar = o == Qt::Horizontal ? inset.right() : inset.bottom();
        int nearest = std::numeric_limits<int>::max();
        for (std::size_t c = 0; c < n; ++c) {
            if (contains(f, c)) nearest = std::min(nearest, Along(places[c].area, o).near);
        }
        // The contents move as a block, so that their own arrangement stays.
        const int shift = std::max(0, frame.near + insetNear - nearest);
        for (std::size_t c = 0; c < n; ++c) {
            if (!contains(f, c)) continue;
            const Span inner = Along(places[c].area, o);
            rules.push_back({2 * f, 2 * c, inner.near - frame.near + shift});
            rules.push_back({2 * c + 1, 2 * f + 1, std::max(frame.far - inner.far, insetFar)});
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || contains(i, j) || contains(j, i)) continue;
            const Span a = Along(places[i].area, o);
            const Span b = Along(places[j].area, o);
            if (a.near == b.near) rules.push_back({2 * i, 2 * j, 0});
            if (a.far <= b.near &&
                Overlap(Along(places[i].area, across), Along(places[j].area, across))) {
                rules.push_back({2 * i + 1, 2 * j, b.near - a.far});
            }
        }
    }

    // Each pass settles at least one more edge; a template whose rules contradict each other
    // stops after as many passes as there are edges.
    for (std::size_t pass = 0; pass < edge.size(); ++pass) {
        bool moved = false;
        for (const Rule& r : rules) {
            if (edge[r.to] < edge[r.from] + r.gap) {
                edge[r.to] = edge[r.from] + r.gap;
                moved = true;
            }
        }
        if (!moved) break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        QRect& r = places[i].area;
        const int size = edge[2 * i + 1] - edge[2 * i];
        if (o == Qt::Horizontal) {
            r = QRect(edge[2 * i], r.top(), size, r.height());
        } else {
            r = QRect(r.left(), edge[2 * i], r.width(), size);
        }
    }
    return edge[dialogEdge];
}

}  // namespace

QSize FitControls(std::vector<ControlPlace>& places, QSize dialog) {
    // Across first: the rows below are then taken with the widths the controls have.
    const int width = FitAlong(places, dialog.width(), Qt::Horizontal);
    const int height = FitAlong(places, dialog.height(), Qt::Vertical);
    return {width, height};
}
