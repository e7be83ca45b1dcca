// The curve plot on the recording context: point positions and their truncation, the twenty
// labels on each axis, which pen draws what, and the objects released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_docs.h"
#include "platform/recording_dc.h"
#include "view/sivrak_view.h"

namespace {

using Op = CRecordingDC::Op;

// The curve's segments: the LineTo calls drawn with the red pen of width 2.
std::vector<CPoint> CurvePoints(const CRecordingDC& dc) {
    std::vector<CPoint> points;
    for (const auto& c : dc.Of(Op::LineTo)) {
        if (c.pen.lopnWidth == 2) points.push_back({c.x(), c.y()});
    }
    return points;
}

struct CurveTest : testing::Test {
    CurveTest() { red.CreatePen(PS_SOLID, 2, RGB(255, 0, 0)); }
    // Draws and then releases the caller's pen, which the plot must leave alone.
    void Draw(const CRect& area, const std::vector<int>& values, int scale) {
        view.DrawCurve(&dc, area, &red, values.data(), static_cast<int>(values.size()), scale);
        EXPECT_NE(red.GetSafeHandle(), 0u) << "the curve pen is the caller's";
        red.DeleteObject();
        EXPECT_EQ(dc.ObjectFaults(), "");
    }
    CRecordingDC dc;
    CPen red;
    CSivrakView view;
};

TEST_F(CurveTest, PointsLabelsAndTicksOnTheGrid) {
    std::vector<int> values(21, 0);
    values[0] = 7;
    values[1] = 33;
    values[2] = 1;
    values[20] = 100;
    Draw(AreaFor(700, 400), values, 100);
    const int y0 = 420;

    const auto moves = dc.Of(Op::MoveTo);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].rect, (CRect{x0, y0 - 28, x0, y0 - 28}));  // point 0 on the axis
    const auto points = CurvePoints(dc);
    ASSERT_EQ(points.size(), 20u);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(points[i - 1].x, x0 + 35 * i);
    EXPECT_EQ(points[0].y, y0 - 132);
    EXPECT_EQ(points[1].y, y0 - 4);
    EXPECT_EQ(points[2].y, y0);
    EXPECT_EQ(points[19].y, ytop);  // the scale reaches the top

    // Twenty labels under the points and twenty beside the vertical axis, 0.05 to 1.00.
    const auto texts = dc.Of(Op::DrawText);
    ASSERT_EQ(texts.size(), 40u);
    for (int i = 1; i <= 20; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "%.2f", i * 0.05);
        const auto& under = texts[2 * (i - 1)];
        const auto& beside = texts[2 * (i - 1) + 1];
        EXPECT_EQ(under.text, label);
        EXPECT_EQ(beside.text, label);
        const int xi = x0 + 35 * i;
        EXPECT_EQ(under.rect, (CRect{xi - 2, y0, xi + 1, 435}));
        EXPECT_EQ(under.format, 297u);
        const int yl = y0 - 20 * i;
        EXPECT_EQ(beside.rect, (CRect{0, yl - 1, x0, yl + 1}));
        EXPECT_EQ(beside.format, 294u);
        EXPECT_EQ(beside.font.lfFaceName, "sans serif");
    }
    EXPECT_EQ(texts[39].rect.top + 1, ytop);  // 1.00 at the top

    // Everything but the curve is drawn with a black pen of width 1, the axes last.
    int black = 0;
    for (const auto& c : dc.Of(Op::LineTo)) {
        if (c.pen.lopnWidth == 1 && c.pen.lopnColor == RGB(0, 0, 0)) ++black;
    }
    EXPECT_EQ(black, 2 * 20 + 2);
    const auto lines = dc.Of(Op::LineTo);
    EXPECT_EQ(lines.back().rect, (CRect{730, y0, 730, y0}));
}

TEST_F(CurveTest, HeightsTruncateTowardZero) {
    Draw(AreaFor(200, 100), {0, 1, 2, 3}, 3);
    const auto points = CurvePoints(dc);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].y, 120 - 33);
    EXPECT_EQ(points[1].y, 120 - 66);
    EXPECT_EQ(points[2].y, ytop);
}

// Two million repetitions on a plot 1000 high: the product of a count and the height passes
// 2^31 and is taken wide.
TEST_F(CurveTest, LargeScalesKeepTheirHeights) {
    const int scale = 3000000;
    Draw(AreaFor(100, 1000), {0, scale / 2, scale}, scale);
    const auto points = CurvePoints(dc);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].y, ytop + 500);
    EXPECT_EQ(points[1].y, ytop);
}

// No scale to divide by, fewer than two points or no room: nothing drawn.
TEST_F(CurveTest, DrawsNothingWithoutScalePointsOrRoom) {
    const std::vector<int> values(21, 5);
    const struct {
        CRect area;
        int count;
        int scale;
    } cases[] = {
        {AreaFor(700, 400), 21, 0}, {AreaFor(700, 400), 21, -3}, {AreaFor(700, 400), 1, 10},
        {AreaFor(0, 400), 21, 10},  {AreaFor(700, -5), 21, 10},  {{0, 0, 20, 20}, 21, 10},
    };
    for (const auto& c : cases) {
        CRecordingDC local;
        view.DrawCurve(&local, c.area, &red, values.data(), c.count, c.scale);
        EXPECT_TRUE(local.Of(Op::LineTo).empty());
        EXPECT_TRUE(local.Of(Op::DrawText).empty());
        EXPECT_TRUE(local.HasDefaultsSelected());
    }
    red.DeleteObject();
}

}  // namespace
