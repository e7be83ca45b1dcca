// The sweep's page on the recording context: each curve's points where its sample sizes and
// powers put them; the logarithmic scale for sizes far apart; the level lines; error bars only
// when asked for; a legend with every curve whole at any width, under a header that wraps; no
// two curves alike; a search's target and answer.
#include "view/sweep_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/recording_dc.h"
#include "platform/text_scan.h"

namespace {

using Op = CRecordingDC::Op;

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 90, 200);
constexpr COLORREF kLevelGrey = RGB(170, 170, 170);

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
    void Draw(const SweepTable& table, bool errorBars, int width = 800, int height = 600) {
        dc.reset();  // recording contexts observe the objects in turn, never two at once
        dc = std::make_unique<CRecordingDC>();
        DrawSweepPage(dc.get(), table, {0, 0, width, height}, errorBars);
        EXPECT_EQ(dc->ObjectFaults(), "");
    }
    // The centre of a label drawn with DrawText (the axes' labels are drawn into narrow
    // rectangles around the point they label).
    const CRecordingDC::Call& Label(const std::string& text) const {
        static const CRecordingDC::Call none{};
        for (const auto& c : dc->calls) {
            if (c.op == Op::DrawText && c.text == text) return c;
        }
        ADD_FAILURE() << "no label " << text;
        return none;
    }
    // Where the plot puts a power, read off the labels 0.00 and 1.00 of its vertical axis.
    int YOf(double power) const {
        const int y0 = Label("0.00").rect.top + 1, y1 = Label("1.00").rect.top + 1;
        return y0 - static_cast<int>(std::lround(power * (y0 - y1)));
    }
    int XOf(int n) const { return Label(std::to_string(n)).rect.left + 2; }
    // The ends of the lines drawn in the plot (below the legend) with a pen of this colour and
    // width.
    std::vector<CPoint> Lines(COLORREF color, int width) const {
        std::vector<CPoint> points;
        for (const auto& c : dc->Of(Op::LineTo)) {
            if (c.pen.lopnColor == color && c.pen.lopnWidth == width && c.y() >= YOf(1.0)) {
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
    // The looks of the curves drawn: each one's colour, whether dashed (more than the two
    // lines a solid curve of two points draws: to its start and on to its end), and the shape
    // of its markers, read from what was drawn right after its line.
    std::set<std::tuple<COLORREF, bool, std::size_t>> Looks() const {
        std::set<std::tuple<COLORREF, bool, std::size_t>> looks;
        const std::vector<CRecordingDC::Call>& calls = dc->calls;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].op != Op::LineTo || calls[i].pen.lopnWidth != 2 || calls[i].y() < YOf(1.0))
                continue;
            const COLORREF color = calls[i].pen.lopnColor;
            int segments = 0;
            std::size_t j = i;
            for (; j < calls.size() && calls[j].op != Op::Rectangle && calls[j].op != Op::Polygon;
                 ++j) {
                segments += calls[j].op == Op::LineTo;
            }
            EXPECT_LT(j, calls.size());
            if (j == calls.size()) break;
            const std::size_t corners = calls[j].op == Op::Rectangle ? 0 : calls[j].points.size();
            looks.insert({color, segments > 2, corners});
            while (j < calls.size() && (calls[j].op == Op::Rectangle || calls[j].op == Op::Polygon))
                ++j;
            i = j;
        }
        return looks;
    }
    std::unique_ptr<CRecordingDC> dc;
};

TEST_F(SweepPageTest, CurvesThroughTheirPointsInIncreasingSize) {
    // Sizes given out of order: each curve still runs from the least to the greatest.
    Draw(Table({200, 20, 110}, {0.3, 0.4}, {0.05}), false);
    // Rows: n 200 (p0 0.3: 0, 0.4: 1), n 20 (2, 3), n 110 (4, 5) rejections of 100.
    const int x20 = XOf(20), x110 = XOf(110), x200 = XOf(200);
    EXPECT_LT(x20, x110);
    EXPECT_EQ(x110 - x20, std::lround((x200 - x20) * 90.0 / 180.0));  // a linear scale
    EXPECT_EQ(Lines(kRed, 2),
              (std::vector<CPoint>{{x20, YOf(0.02)}, {x110, YOf(0.04)}, {x200, YOf(0.0)}}));
    EXPECT_EQ(Lines(kBlue, 2),
              (std::vector<CPoint>{{x20, YOf(0.03)}, {x110, YOf(0.05)}, {x200, YOf(0.01)}}));
    // The level as a grey line across the plot, and a square marker at each point.
    const std::vector<CPoint> level = Lines(kLevelGrey, 1);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].y, YOf(0.05));
    EXPECT_EQ(dc->Of(Op::Rectangle).size(), 6u + 2u);  // and one in each legend entry
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts[0], "Geometric distribution (exponential) with p = 0.3");
    EXPECT_EQ(texts[1], "Power against sample size n, 100 repetitions at each point");
    EXPECT_EQ(texts[2], "Level 0.05");
    EXPECT_EQ(texts[3], "p0 = 0.3");
    EXPECT_EQ(texts[4], "p0 = 0.4");
    EXPECT_EQ(Label("sample size n").op, Op::DrawText);
    EXPECT_TRUE(Lines(kRed, 1).empty());  // no error bars
}

TEST_F(SweepPageTest, SizesFarApartOnALogarithmicScale) {
    Draw(Table({10, 100, 1000}, {0.3}, {0.05}), false);
    EXPECT_EQ(XOf(100), (XOf(10) + XOf(1000)) / 2);
    const std::vector<CPoint> points = Lines(kRed, 2);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].x, XOf(100));
    EXPECT_EQ(Label("sample size n (logarithmic scale)").op, Op::DrawText);
}

// Error bars: the 95% Wilson interval of each point, in its curve's colour, under the curve.
TEST_F(SweepPageTest, ErrorBarsOnRequest) {
    SweepTable table = Table({50}, {0.3}, {0.05});
    table.rows[0].rejections = 50;  // 0.403832 to 0.596168
    Draw(table, true);
    const std::vector<CPoint> bars = Lines(kRed, 1);
    ASSERT_EQ(bars.size(), 3u);  // the bar and its two caps
    EXPECT_EQ(bars[0], (CPoint{XOf(50), YOf(0.403832)}));
    EXPECT_EQ(bars[1].y, YOf(0.596168));
}

// On request, each curve's asymptotic power as a thin line of its colour through the rows that
// have one; the header says so. Without the request the page draws none of it.
TEST_F(SweepPageTest, AsymptoticPowerAsAThinLineOnRequest) {
    SweepTable table = Table({20, 110, 200}, {0.3}, {0.05});
    table.rows[0].asymptoticPower = -1.0;  // none at n = 20: one group
    table.rows[1].asymptoticPower = 0.25;
    table.rows[2].asymptoticPower = 0.5;
    Draw(table, false);
    EXPECT_TRUE(Lines(kRed, 1).empty());
    table.asymptoticCurves = true;
    Draw(table, false);
    EXPECT_EQ(Lines(kRed, 1), (std::vector<CPoint>{{XOf(110), YOf(0.25)}, {XOf(200), YOf(0.5)}}));
    EXPECT_EQ(Lines(kRed, 2).size(), 3u);  // the simulated curve as before
    std::string header;                    // wrapped over its lines
    for (const std::string& text : Texts()) header += text + " ";
    EXPECT_NE(header.find("thin lines: the asymptotic power (noncentral"), std::string::npos);
}

// Every legend entry whole, whatever the width: the header wraps above it, the entries take as
// many rows as they need, and nothing runs past the right edge or under the header.
TEST_F(SweepPageTest, LegendWholeAtEveryWidthUnderAWrappedHeader) {
    std::vector<double> p0s;
    for (int i = 1; i <= 12; ++i) p0s.push_back(i / 20.0);
    for (int width : {1400, 800, 300}) {
        SCOPED_TRACE(width);
        Draw(Table({20, 50}, p0s, {0.01, 0.05}), false, width);
        const std::vector<std::string> texts = Texts();
        for (double p0 : p0s) {
            const std::string entry = "p0 = " + FormatDouble15(p0);
            EXPECT_NE(std::find(texts.begin(), texts.end(), entry), texts.end()) << entry;
        }
        for (const char* entry : {"alpha = 0.01", "alpha = 0.05"}) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), entry), texts.end()) << entry;
        }
        int headerBottom = 0;
        for (const auto& c : dc->Of(Op::TextOut)) {
            EXPECT_LE(c.x() + dc->charWidth * static_cast<int>(c.text.size()), width) << c.text;
            EXPECT_EQ(c.text.find("..."), std::string::npos) << c.text;
            if (c.text.rfind("p0 = ", 0) != 0 && c.text.rfind("alpha", 0) != 0) {
                if (c.y() < YOf(1.0)) headerBottom = std::max(headerBottom, c.y() + 15);
            } else {
                EXPECT_GE(c.y(), headerBottom) << c.text;
                EXPECT_LT(c.y(), YOf(1.0)) << c.text;
            }
        }
    }
    // At 300 the header itself wraps: the model's line no longer fits on one.
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(),
                        "Power against sample size n, 100 repetitions at each point"),
              texts.end());
}

// Past ten p0 the colours come round again, but with another marker; each level has its own
// line style: of twelve p0 at two levels, no two curves look alike.
TEST_F(SweepPageTest, NoTwoCurvesAlike) {
    std::vector<double> p0s;
    for (int i = 1; i <= 12; ++i) p0s.push_back(i / 20.0);
    Draw(Table({20, 50}, p0s, {0.01, 0.05}), false);
    EXPECT_EQ(Looks().size(), 24u);
}

// A table of several statistics (as combine may give one) draws a curve for each, a marker
// shape a statistic, and the legend names them: two p0 by three statistics, six curves.
TEST_F(SweepPageTest, EachStatisticItsOwnCurves) {
    SweepTable table = Table({20, 50}, {0.3, 0.4}, {0.05});
    table.statistics = {Statistic{}, *StatisticNamed("neyman"), *StatisticNamed("0.5")};
    std::vector<SweepRow> rows;
    for (const SweepRow& row : table.rows) {
        for (int s = 0; s < 3; ++s) {
            rows.push_back(row);
            rows.back().statistic = s;
            rows.back().rejections = (row.rejections + 30 * s) % 101;
        }
    }
    table.rows = rows;
    Draw(table, false);
    EXPECT_EQ(Looks().size(), 6u);
    const std::vector<std::string> texts = Texts();
    for (const char* word : {"pearson", "neyman", "0.5"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), word), texts.end()) << word;
    }
}

// Models other than the geometric law have no p (their rows' p is 0): each model is its own
// curve, named by its text in the header and the legend.
TEST_F(SweepPageTest, EachTrueModelItsOwnCurve) {
    SweepTable table = Table({20, 50}, {0.3}, {0.05});
    table.models = {"negbin(2,0.4)", "poisson(1.5)"};
    std::vector<SweepRow> rows;
    for (int m = 0; m < 2; ++m) {
        for (SweepRow row : table.rows) {
            row.p = 0.0;
            row.model = m;
            rows.push_back(row);
        }
    }
    table.rows = rows;
    Draw(table, false);
    EXPECT_EQ(Looks().size(), 2u);
    std::string page;
    for (const std::string& text : Texts()) page += text + "|";
    for (const char* text : {"True models: negbin(2,0.4), poisson(1.5)|",
                             "negbin(2,0.4), p0 = 0.3|", "poisson(1.5), p0 = 0.3|"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text << " in " << page;
    }
}

TEST_F(SweepPageTest, SearchShowsTargetAnswerAndGroupingChanges) {
    SweepTable table = Table({17, 34, 68, 136, 153, 157, 272}, {0.3}, {0.05});
    table.rule = UntestableRule::kAccept;
    table.target = 0.8;
    table.answer = 157;
    Draw(table, false);
    const std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts[1],
              "Power against sample size n, 100 repetitions at each point; untestable samples "
              "accepted");
    EXPECT_EQ(texts[2].rfind("Level 0.05; target power 0.8 (grey dashes); answer n = 157", 0), 0u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "n = 157"), texts.end());
    // The target as grey dashes across the plot; the answer as a vertical dashed line.
    const COLORREF grey = RGB(110, 110, 110);
    const auto label = std::find_if(dc->calls.begin(), dc->calls.end(),
                                    [](const auto& c) { return c.text == "n = 157"; });
    ASSERT_NE(label, dc->calls.end());
    const int answerX = label->x() - 4;
    int onTarget = 0, onAnswer = 0;
    for (const auto& c : dc->Of(Op::LineTo)) {
        if (c.pen.lopnColor != grey) continue;
        onTarget += c.y() == YOf(0.8) && c.from.y == YOf(0.8);
        onAnswer += c.x() == answerX && c.from.x == answerX;
    }
    EXPECT_GT(onTarget, 10);
    EXPECT_GT(onAnswer, 5);

    // A search on the size-corrected power draws that power and says so; a sweep's rows with
    // it still draw the power at the nominal level.
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        table.corrected.push_back({0.05, 3.0, static_cast<int>(100 - r)});
    }
    Draw(table, false);
    EXPECT_EQ(Texts()[1].rfind("Size-corrected power against sample size n, 100 repetitions", 0),
              0u);
    EXPECT_EQ(Lines(kRed, 2).front(), (CPoint{XOf(17), YOf(1.0)}));
    table.target.reset();
    table.answer.reset();
    Draw(table, false);
    EXPECT_EQ(Texts()[1].rfind("Power against", 0), 0u);
    EXPECT_EQ(Lines(kRed, 2).front(), (CPoint{XOf(17), YOf(0.0)}));
}

// A sweep that drew past the classic source's period says so in its header, after its levels,
// and its legend and plot follow under it.
TEST_F(SweepPageTest, APeriodWarningEndsTheHeader) {
    SweepTable table = Table({20, 50}, {0.3, 0.4}, {0.05});
    table.warning =
        "This experiment draws about 2e+09 random numbers, more than the random "
        "stream's period of 1073741824: its samples repeat and are not independent.";
    Draw(table, false, 1400);
    const std::vector<std::string> texts = Texts();
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[2], "Level 0.05");
    EXPECT_EQ(texts[3], table.warning);
    EXPECT_EQ(texts[4], "p0 = 0.3");
    EXPECT_EQ(dc->Of(Op::TextOut)[4].y(), 4 + 4 * 15 + 3);
}

}  // namespace
