// The sweep's page on the recording context: each curve's points where its sample sizes and
// powers put them, in the legend's colours and order; the logarithmic scale for sizes far
// apart; the level lines; error bars only when asked for; a legend that never covers the
// header.
#include "view/sweep_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/recording_dc.h"

namespace {

using Op = CRecordingDC::Op;

// Client 800 x 600: plot (0, 60, 760, 600), vertical axis at x 30, horizontal at y 585, 505
// high; the outermost sizes stand at x 45 and 745.
constexpr int kY0 = 585, kH = 505, kLeft = 45, kRight = 745;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 90, 200);

int YOf(double power) {
    return kY0 - static_cast<int>(std::lround(power * kH));
}

SweepTable Table(std::vector<int> sizes, std::vector<double> p0s, std::vector<double> alphas) {
    SweepTable table;
    table.method = "exponential";
    int k = 0;
    for (int n : sizes) {
        for (double p0 : p0s) {
            for (double alpha : alphas)
                table.rows.push_back({0.3, n, p0, alpha, 100, k++ % 101, 0});
        }
    }
    return table;
}

struct SweepPageTest : testing::Test {
    void Draw(const SweepTable& table, bool errorBars, int width = 800) {
        dc.reset();  // recording contexts observe the objects in turn, never two at once
        dc = std::make_unique<CRecordingDC>();
        DrawSweepPage(dc.get(), table, {0, 0, width, 600}, errorBars);
        EXPECT_EQ(dc->ObjectFaults(), "");
    }
    // The ends of the lines drawn in the plot (below the header) with a pen of this colour and
    // width.
    std::vector<CPoint> Lines(COLORREF color, int width) const {
        std::vector<CPoint> points;
        for (const auto& c : dc->Of(Op::LineTo)) {
            if (c.pen.lopnColor == color && c.pen.lopnWidth == width && c.y() >= 60) {
                points.push_back({c.x(), c.y()});
            }
        }
        return points;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& c : dc->Of(Op::TextOut)) texts.push_back(c.text);
        return texts;
    }
    std::unique_ptr<CRecordingDC> dc;
};

TEST_F(SweepPageTest, CurvesThroughTheirPointsInIncreasingSize) {
    // Sizes given out of order: each curve still runs from the least to the greatest.
    const SweepTable table = Table({200, 20, 110}, {0.3, 0.4}, {0.05});
    Draw(table, false);
    // Rows: n 200 (p0 0.3: 0, 0.4: 1), n 20 (2, 3), n 110 (4, 5) rejections of 100.
    EXPECT_EQ(Lines(kRed, 2),
              (std::vector<CPoint>{{kLeft, YOf(0.02)}, {395, YOf(0.04)}, {kRight, YOf(0.0)}}));
    EXPECT_EQ(Lines(kBlue, 2),
              (std::vector<CPoint>{{kLeft, YOf(0.03)}, {395, YOf(0.05)}, {kRight, YOf(0.01)}}));
    // The level as a grey line across the plot, and a marker at each point.
    EXPECT_EQ(Lines(RGB(170, 170, 170), 1), (std::vector<CPoint>{{760, YOf(0.05)}}));
    EXPECT_EQ(dc->Of(Op::Rectangle).size(), 6u);
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts[0], "Geometric distribution with p = 0.3 (exponential)");
    EXPECT_EQ(texts[1], "Power against sample size, 100 repeats at each point");
    EXPECT_EQ(texts[2], "Level: 0.05");
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 3, texts.end()),
              (std::vector<std::string>{"p0 = 0.3", "p0 = 0.4"}));
    EXPECT_TRUE(Lines(kRed, 1).empty());  // no error bars
}

TEST_F(SweepPageTest, SizesFarApartOnALogarithmicScale) {
    Draw(Table({10, 100, 1000}, {0.3}, {0.05}), false);
    const std::vector<CPoint> points = Lines(kRed, 2);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, kLeft);
    EXPECT_EQ(points[1].x, (kLeft + kRight) / 2);
    EXPECT_EQ(points[2].x, kRight);
    // Each size labelled under the axis.
    std::vector<std::string> labels;
    for (const auto& c : dc->Of(Op::DrawText)) labels.push_back(c.text);
    for (const char* n : {"10", "100", "1000"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), n), labels.end()) << n;
    }
}

// Error bars: the 95% Wilson interval of each point, in its curve's colour, under the curve.
TEST_F(SweepPageTest, ErrorBarsOnRequest) {
    SweepTable table = Table({50}, {0.3}, {0.05});
    table.rows[0].rejections = 50;  // 0.403832 to 0.596168
    Draw(table, true);
    const std::vector<CPoint> bars = Lines(kRed, 1);
    ASSERT_EQ(bars.size(), 3u);  // the bar and its two caps
    EXPECT_EQ(bars[0], (CPoint{(kLeft + kRight) / 2, YOf(0.403832)}));
    EXPECT_EQ(bars[1].y, YOf(0.596168));
}

TEST_F(SweepPageTest, LegendNamesLevelsWhenSeveralAndNeverCoversTheHeader) {
    Draw(Table({20, 50}, {0.3}, {0.01, 0.05}), false);
    std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts[2], "Levels: 0.01, 0.05");
    EXPECT_EQ(texts[3], "p0 = 0.3, alpha = 0.01");
    EXPECT_EQ(Lines(RGB(170, 170, 170), 1).size(), 2u);
    // Narrow: the legend fits in part, then not at all; it stays right of the header.
    for (int width : {800, 560, 300}) {
        Draw(Table({20, 50}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, {0.05}), false, width);
        const auto calls = dc->Of(Op::TextOut);
        int headerRight = 0;
        for (int i = 0; i < 3; ++i) {
            headerRight = std::max(
                headerRight, calls[i].x() + dc->charWidth * static_cast<int>(calls[i].text.size()));
        }
        for (std::size_t i = 3; i < calls.size(); ++i) {
            EXPECT_GE(calls[i].x(), headerRight + 20) << width << ": " << calls[i].text;
        }
        if (width == 800) {
            EXPECT_EQ(calls.size(), 3u + 9u);
        } else if (width == 300) {
            EXPECT_EQ(calls.size(), 3u);
        }
    }
}

}  // namespace
