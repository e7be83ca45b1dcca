// A power sweep's curves gathered from its rows, and the drawing of their styled lines and markers.
#include "view/sweep_curves.h"

#include <cmath>

#include "platform/text_scan.h"

namespace {

// A value that is absent gives values.size(), so callers look up only values that Distinct
// collected from the same table.
int IndexOf(const std::vector<double>& values, double value) {
    return static_cast<int>(std::find(values.begin(), values.end(), value) - values.begin());
}

}  // namespace

// The curves keep pointers into table.rows, so the table must outlive them and its rows must not
// move meanwhile.
std::vector<Curve> CurvesOf(const SweepTable& table) {
    const std::vector<double> models = Distinct(table, [](const SweepRow& r) { return r.model; });
    const std::vector<double> p0s = Distinct(table, HypothesisKey);
    const std::vector<double> alphas = Distinct(table, [](const SweepRow& r) { return r.alpha; });
    std::vector<Curve> curves;
    for (const SweepRow& row : table.rows) {
        // Rows of one curve need not be adjacent in the table, so each row searches all the curves
        // gathered so far; everything but the sample size must agree.
        auto curve = std::find_if(curves.begin(), curves.end(), [&](const Curve& c) {
            return c.model == row.model && c.p == row.p && c.p0 == HypothesisKey(row) &&
                   c.statistic == row.statistic && c.alpha == row.alpha;
        });
        if (curve == curves.end()) {
            // A colour for each pair of true model and p0, in the order they come.
            const int color = IndexOf(models, row.model) * static_cast<int>(p0s.size()) +
                              IndexOf(p0s, HypothesisKey(row));
            // The level alone picks the style, so curves of equal alpha share it whatever their
            // colour; a ninth level would be solid again.
            const int level = IndexOf(alphas, row.alpha);
            // With one statistic, the marker changes each time the ten colours are used up: with 5
            // values of p0, the third model's third p0 has colour number 2 * 5 + 2 = 12, giving
            // palette entry 2 and marker 1, the circle.
            const int marker = table.statistics.size() > 1 ? row.statistic % kStatisticMarkers
                                                           : color / kColors % kMarkerCount;
            const Look look{kPalette[color % kColors], &kStyles[level % kStyleCount],
                            static_cast<Marker>(marker)};
            const std::string model = SweepRowModel(table, row);
            const std::string label = IsGeometricText(model) ? "p = " + Value(row.p) : model;
            // Insertion may move the vector's storage, so the iterator is taken anew from insert
            // before the row is added through it.
            curve = curves.insert(curves.end(), {row.p,
                                                 row.model,
                                                 label,
                                                 HypothesisKey(row),
                                                 row.hypothesis,
                                                 row.alpha,
                                                 row.statistic,
                                                 {},
                                                 look});
        }
        curve->points.push_back(&row);
    }
    for (Curve& c : curves) {
        // Only the pointers are reordered, and rows of equal sample size keep their table order.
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

// The polyline through `points` with the pen selected, drawn and left out in turn as `dashes`
// says, the pattern running on from one segment to the next.
void DrawStyled(CDC* pDC, const std::vector<CPoint>& points, const Dashes& dashes) {
    // Guards the reads of points[0] below; an empty `dashes` must likewise be handled before
    // dashes[0] is read.
    if (points.empty()) return;
    if (dashes.empty()) {
        pDC->MoveTo(points[0].x, points[0].y);
        for (const CPoint& p : points) pDC->LineTo(p.x, p.y);
        return;
    }
    // `dash` and `left` live outside the loop over segments, which carries the pattern round
    // corners. With {9, 5} and two segments of 12, the first draws 9 and skips 3; the second skips
    // the remaining 2, draws 9 and skips 1.
    std::size_t dash = 0;
    double left = dashes[0];  // of the current stretch
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        const double length = std::hypot(dx, dy);
        double at = 0.0;
        // Two equal neighbouring points give length 0 and skip this loop, so the divisions by
        // `length` below never meet zero.
        while (at < length) {
            // A step ends at whichever comes first, the end of the stretch or the end of the
            // segment.
            const double step = std::min(left, length - at);
            // Even entries are drawn and odd ones left out, so a pattern needs an even number of
            // entries to keep alternating when it wraps round, as those in kStyles have.
            if (dash % 2 == 0) {
                // Both ends are computed from the segment's start and only then rounded, so
                // rounding errors do not add up along the line.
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
    // Offsets are in the device context's units, with y growing downwards; each shape stays within
    // 4 units of the centre.
    const int x = at.x, y = at.y;
    switch (marker) {
        case Marker::kSquare:
            // GDI leaves out a rectangle's right and bottom edges, so +3 against -2 keeps the
            // square centred.
            pDC->Rectangle(x - 2, y - 2, x + 3, y + 3);
            return;
        case Marker::kCircle: {
            // An octagon stands in for the circle, its corners 3 units out along one axis and 1
            // along the other.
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
        case Marker::kPlus: {
            // The outline of a cross with arms 2 units wide, traced corner by corner, so that the
            // brush fills it like the other shapes.
            const CPoint p[] = {{x - 1, y - 4}, {x + 1, y - 4}, {x + 1, y - 1}, {x + 4, y - 1},
                                {x + 4, y + 1}, {x + 1, y + 1}, {x + 1, y + 4}, {x - 1, y + 4},
                                {x - 1, y + 1}, {x - 4, y + 1}, {x - 4, y - 1}, {x - 1, y - 1}};
            pDC->Polygon(p, 12);
            return;
        }
    }
}
