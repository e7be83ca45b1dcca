// The bar chart on the recording context: bar edges and their rounding, the label steps at
// their boundaries, the shared scale, and the chart's objects released.
#include "view/bar_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_docs.h"
#include "platform/recording_dc.h"

namespace {

using Op = CRecordingDC::Op;

// A chart of n bars; observed and expected counts given, or all `fill`.
Sample Chart(std::vector<int> observed, std::vector<int> expected) {
    return Sample(static_cast<int>(observed.size()), observed.data(), expected.data());
}
Sample FlatChart(int n, int fill) {
    return Chart(std::vector<int>(n, fill), std::vector<int>(n, fill));
}

std::vector<CRect> Bars(const CRecordingDC& dc, COLORREF color) {
    std::vector<CRect> bars;
    for (const auto& c : dc.Of(Op::Rectangle)) {
        if (c.brush == color && c.pen.lopnColor == color) bars.push_back(c.rect);
    }
    return bars;
}

std::vector<std::string> Labels(const CRecordingDC& dc, unsigned format) {
    std::vector<std::string> labels;
    for (const auto& c : dc.Of(Op::DrawText)) {
        if (c.format == format) labels.push_back(c.text);
    }
    return labels;
}

constexpr COLORREF kExpected = RGB(255, 180, 180);
constexpr COLORREF kObserved = RGB(0, 0, 255);
constexpr unsigned kClassFormat = 297;  // DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP
constexpr unsigned kCountFormat = 294;  // DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP

TEST(BarChartTest, TenBarsInColumnsOfSeventy) {
    std::vector<int> observed = {5, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::vector<int> expected = {10, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const Sample chart = Chart(observed, expected);
    CRecordingDC dc;
    const CRect area = AreaFor(700, 400);
    BarChart(chart).DrawBarChart(area, &dc);
    const int y0 = 420;

    const auto wide = Bars(dc, kExpected);
    const auto narrow = Bars(dc, kObserved);
    ASSERT_EQ(wide.size(), 10u);
    ASSERT_EQ(narrow.size(), 10u);
    EXPECT_EQ(wide[0], (CRect{x0 + 4, ytop, x0 + 67, y0}));  // 10 = M reaches the top
    EXPECT_EQ(narrow[0], (CRect{x0 + 25, y0 - 200, x0 + 46, y0}));
    EXPECT_EQ(wide[9].left, x0 + 634);
    EXPECT_EQ(wide[9].right, x0 + 697);
    EXPECT_EQ(wide[9].top, wide[9].bottom);  // a count of 0: no height
    EXPECT_EQ(narrow[9], (CRect{x0 + 655, y0 - 40, x0 + 676, y0}));
    // Every expected bar before the first observed one, so the narrow bars stand in front.
    const auto rects = dc.Of(Op::Rectangle);
    EXPECT_EQ(rects[9].brush, kExpected);
    EXPECT_EQ(rects[10].brush, kObserved);

    // The class label of class 0 centred on the column's middle, standing on the area's
    // bottom; the count labels right-aligned 3 left of the axis, centred on their heights.
    const auto texts = dc.Of(Op::DrawText);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "0");
    EXPECT_EQ(texts[0].rect, (CRect{x0 + 34, y0, x0 + 36, area.bottom}));
    EXPECT_EQ(texts[0].format, kClassFormat);
    EXPECT_EQ(texts[0].font.lfHeight, 12);
    EXPECT_EQ(texts[0].font.lfFaceName, "sans serif");
    const auto counts = Labels(dc, kCountFormat);
    ASSERT_EQ(counts.size(), 10u);  // 40 units a count: every count from 1 to 10
    EXPECT_EQ(texts[10].rect, (CRect{0, y0 - 40 - 1, x0 - 3, y0 - 40 + 1}));

    // The axes and ticks in black over the bars.
    for (const auto& line : dc.Of(Op::LineTo)) {
        EXPECT_EQ(line.pen.lopnColor, RGB(0, 0, 0));
        EXPECT_EQ(line.pen.lopnWidth, 1);
    }
    EXPECT_EQ(dc.ObjectFaults(), "");
}

// The class labels are every sx classes, sx the least power of ten putting labels more than
// 15 units apart, the count labels every sy counts, more than 10 apart, in a font narrow enough
// that those labels never meet. Where they would meet, the step is doubled, made five or ten
// times as large, and so on: class labels keep a blank's width between them (7 units here),
// count labels' cells do not overlap (12 units high).
TEST(BarChartTest, LabelStepsAtTheirBoundaries) {
    struct Case {
        int W, n, H, M;
        int charWidth;
        std::vector<std::string> classes, counts;
    };
    const std::vector<Case> cases = {
        {700, 50, 400, 30, 3, {"0", "10", "20", "30", "40"}, {}},  // 14 units a column
        {750, 50, 400, 40, 3, {"0", "10", "20", "30", "40"}, {"10", "20", "30", "40"}},  // 15
        {800, 50, 400, 50, 3, {}, {"10", "20", "30", "40", "50"}},  // 16: every class; 8 a count
        // Labels 20 units apart, 21 wide from "100" on: every 200 classes.
        {200,
         1000,
         400,
         5000,
         7,
         {"0", "200", "400", "600", "800"},
         {"1000", "2000", "3000", "4000", "5000"}},
        // 22 apart: still under a blank between them; 28 apart: all of them.
        {220,
         1000,
         400,
         5000,
         7,
         {"0", "200", "400", "600", "800"},
         {"1000", "2000", "3000", "4000", "5000"}},
        {280,
         1000,
         400,
         50,
         7,
         {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900"},
         {"10", "20", "30", "40", "50"}},
        // 20 apart, labels of 35 and a blank: 40 too few, 100 enough.
        {200, 100000, 400, 50, 7, {"0", "50000"}, {"10", "20", "30", "40", "50"}},
        // Columns of 16 with two digits of 7: every second class.
        {800,
         50,
         400,
         50,
         7,
         {"0",  "2",  "4",  "6",  "8",  "10", "12", "14", "16", "18", "20", "22", "24",
          "26", "28", "30", "32", "34", "36", "38", "40", "42", "44", "46", "48"},
         {"10", "20", "30", "40", "50"}},
        // A count of 11 units, a cell is 12: every second; 1000 counts of 11 units: 2000.
        {100,
         5,
         330,
         30,
         7,
         {"0", "1", "2", "3", "4"},
         {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30"}},
        {100,
         5,
         110,
         10000,
         7,
         {"0", "1", "2", "3", "4"},
         {"2000", "4000", "6000", "8000", "10000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "/" + std::to_string(c.n) + ", " + std::to_string(c.H) +
                     "/" + std::to_string(c.M));
        CRecordingDC dc;
        dc.charWidth = c.charWidth;
        BarChart(FlatChart(c.n, c.M)).DrawBarChart(AreaFor(c.W, c.H), &dc);
        const auto classes = Labels(dc, kClassFormat);
        const auto counts = Labels(dc, kCountFormat);
        if (c.classes.empty()) {
            EXPECT_EQ(classes.size(), static_cast<size_t>(c.n));
        } else {
            EXPECT_EQ(classes, c.classes);
        }
        if (c.counts.empty()) {
            EXPECT_EQ(counts.size(), static_cast<size_t>(c.M));
        } else {
            EXPECT_EQ(counts, c.counts);
        }
    }
}

TEST(BarChartTest, CountLabelsAndTicksOnTheSharedScale) {
    CRecordingDC dc;
    BarChart(FlatChart(3, 50)).DrawBarChart(AreaFor(300, 400), &dc);
    const int y0 = 420;
    std::vector<int> labelled, ticks;
    for (const auto& c : dc.Of(Op::DrawText)) {
        if (c.format == kCountFormat) labelled.push_back((c.rect.top + c.rect.bottom) / 2);
    }
    for (const auto& c : dc.Of(Op::LineTo)) {
        if (c.from.x == x0 - 2) ticks.push_back(c.y());
    }
    const std::vector<int> expected = {y0 - 80, y0 - 160, y0 - 240, y0 - 320, ytop};
    EXPECT_EQ(labelled, expected);
    EXPECT_EQ(ticks, expected);
}

TEST(BarChartTest, NarrowColumnsGiveBarsOneUnitWide) {
    CRecordingDC dc;
    BarChart(FlatChart(100, 3)).DrawBarChart(AreaFor(20, 100), &dc);
    const auto rects = dc.Of(Op::Rectangle);
    ASSERT_EQ(rects.size(), 200u);
    for (const auto& r : rects) EXPECT_EQ(r.rect.Width(), 1);
}

// Counts past 2^31 / H: the products are wide, so the greatest count still reaches the top
// and half of it the middle.
TEST(BarChartTest, LargeCountsKeepTheirScale) {
    const int M = 3000000;
    const Sample chart = Chart({M, M / 2}, {M / 2, 0});
    CRecordingDC dc;
    BarChart(chart).DrawBarChart(AreaFor(100, 1000), &dc);
    const auto narrow = Bars(dc, kObserved);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].top, ytop);
    EXPECT_EQ(narrow[1].top, ytop + 500);
}

// No bar, no positive count, or no room: nothing is drawn and nothing is left selected.
TEST(BarChartTest, DrawsNothingWithoutBarsCountsOrRoom) {
    const Sample none(0, nullptr, nullptr);
    const Sample zeros = FlatChart(5, 0);
    const Sample some = FlatChart(5, 3);
    const struct {
        const Sample* chart;
        CRect area;
    } cases[] = {
        {&none, AreaFor(700, 400)}, {&zeros, AreaFor(700, 400)}, {&some, AreaFor(0, 400)},
        {&some, AreaFor(700, 0)},   {&some, {0, 0, 10, 10}},     {&some, {500, 500, 0, 0}},
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        BarChart(*c.chart).DrawBarChart(c.area, &dc);
        EXPECT_TRUE(dc.calls.empty());
        EXPECT_EQ(dc.ObjectFaults(), "");
    }
}

}  // namespace
