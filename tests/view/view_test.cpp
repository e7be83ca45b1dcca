// The result view on the recording context: the header lines of every page, the bodies the
// document's page names, the chart rebuilt at each update, the power curve's own scale, and
// the pages that lack what they need drawing their header alone.
#include <gtest/gtest.h>
#include <locale.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "page_docs.h"
#include "platform/recording_dc.h"
#include "view/page_csv.h"
#include "view/page_file.h"
#include "view/sivrak_view.h"

namespace {

using Op = CRecordingDC::Op;

struct Text {
    int x, y;
    std::string text;
    bool operator==(const Text&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Text& t) {
    return os << "(" << t.x << ", " << t.y << ") \"" << t.text << "\"";
}

struct ViewTest : testing::Test {
    ViewTest() : host(800, 600) {
        view.SetHost(&host);
        doc.AddView(&view);
    }
    // Draws the page and returns its TextOut calls; checks every object made is released.
    std::vector<Text> Draw() {
        dc.reset();  // recording contexts observe the objects in turn, never two at once
        dc = std::make_unique<CRecordingDC>();
        dc->charWidth = charWidth;
        view.OnDraw(dc.get());
        EXPECT_EQ(dc->ObjectFaults(), "");
        std::vector<Text> texts;
        for (const auto& c : dc->Of(Op::TextOut)) {
            EXPECT_EQ(c.font.lfHeight, 15);
            EXPECT_EQ(c.font.lfFaceName, "Arial");
            texts.push_back({c.x(), c.y(), c.text});
        }
        // The page draws its column of texts first, bottom up (so that no cell covers the
        // descenders of the line above); the tests read it top down.
        std::size_t column = texts.empty() ? 0 : 1;
        while (column < texts.size() && texts[column].x == texts[0].x &&
               texts[column].y < texts[column - 1].y) {
            ++column;
        }
        std::reverse(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(column));
        return texts;
    }
    std::vector<CPoint> CurvePoints(COLORREF color, int width) const {
        std::vector<CPoint> points;
        for (const auto& c : dc->Of(Op::LineTo)) {
            if (c.pen.lopnColor == color && c.pen.lopnWidth == width)
                points.push_back({c.x(), c.y()});
        }
        return points;
    }

    CSivrakDoc doc;
    CSivrakView view;
    TestHost host;
    std::unique_ptr<CRecordingDC> dc;
    int charWidth = 7;
};

const Text kLine1{10, 4, "Geometric distribution with p = 0.50 "};
const Text kLine2{10, 20, "Sample size = 20 "};

// Classes 0 to 3 observed 10, 5, 3, 2 times.
const std::vector<int> kValues = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3};

TEST_F(ViewTest, WithoutAModelNothingIsDrawn) {
    Draw();
    EXPECT_TRUE(dc->calls.empty());
}

TEST_F(ViewTest, HeaderLinesThirdOnceThereArePLevels) {
    SetModel(doc, 0.5, 20);
    EXPECT_EQ(Draw(), (std::vector<Text>{kLine1, kLine2}));
    ShowPLevels(doc, 0.3, 200);
    Inside(doc).m_page = PAGE_NONE;
    const Text line3{10, 34, "Number of repeats cycle to calculate plevels = 200"};
    EXPECT_EQ(Draw(), (std::vector<Text>{kLine1, kLine2, line3}));
    // On the bar-chart page too, with the current number of repeats.
    ShowBarChart(doc, kValues);
    Inside(doc).m_repeats = 7;
    const auto texts = Draw();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, "Number of repeats cycle to calculate plevels = 7");
}

// p and p0 with two decimals, as the pages always have, unless two decimals would not show the
// value: then with the digits it was given.
TEST_F(ViewTest, ParametersLabelledWithTheDigitsThatShowThem) {
    const struct {
        double p;
        const char* text;
    } cases[] = {
        {0.5, "0.50"},    {0.35, "0.35"},     {1, "1.00"},      {0.003, "0.003"},
        {0.337, "0.337"}, {0.0001, "0.0001"}, {0.125, "0.125"}, {0.30000000000000004, "0.30"}};
    for (const auto& c : cases) {
        SetModel(doc, c.p, 20);
        ShowPLevels(doc, c.p, 200);
        const std::vector<Text> texts = Draw();
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, "Geometric distribution with p = " + std::string(c.text) + " ");
        EXPECT_EQ(texts[3].text, "Hypothesis with p0 = " + std::string(c.text));
    }
}

// In a font of 6 units a character, which these texts' fit in the 140 units as the window's
// fonts' do.
TEST_F(ViewTest, BarChartPageTextsKeep140FromTheRight) {
    charWidth = 6;
    SetModel(doc, 0.5, 20);
    ShowBarChart(doc, kValues);
    char statistic[64];
    std::snprintf(statistic, sizeof statistic, "Chi-square: %lf", doc.LastTest()->Statistic());
    const std::string freedom =
        "degree of freedom: " + std::to_string(doc.LastTest()->m_classes - 1);
    for (int width : {800, 1000}) {
        host.rect = {0, 0, width, 600};
        const auto texts = Draw();
        const int x = width - 140;
        EXPECT_EQ(texts, (std::vector<Text>{kLine1,
                                            kLine2,
                                            {x, 5, statistic},
                                            {x, 30, freedom},
                                            {x, 55, "p-level: 0.250000"}}));
        // The chart fills the plot rectangle (0, 60, width - 40, 600): its horizontal axis
        // runs from x0 = 30 to the plot's right edge at y0 = 585, and the texts follow it.
        const auto lines = dc->Of(Op::LineTo);
        bool axis = false;
        for (const auto& l : lines) axis |= l.from == CPoint{30, 585} && l.x() == width - 40;
        EXPECT_TRUE(axis);
        // The texts come after the chart and lie over it.
        size_t lastBar = 0, firstRightText = 0;
        for (size_t i = 0; i < dc->calls.size(); ++i) {
            if (dc->calls[i].op == Op::Rectangle) lastBar = i;
            if (dc->calls[i].op == Op::TextOut && dc->calls[i].x() == x && !firstRightText) {
                firstRightText = i;
            }
        }
        EXPECT_LT(lastBar, firstRightText);
        // The header font selected back, then released, last.
        ASSERT_GE(dc->calls.size(), 2u);
        EXPECT_EQ(dc->calls[dc->calls.size() - 2].op, Op::Select);
        EXPECT_EQ(dc->calls.back().op, Op::Delete);
    }
}

// A number too long for the 140 units moves the three texts left just enough to end 4 units
// short of the right edge (7 units a character here), as a statistic of two digits does; a page
// whose texts fit keeps them where they were.
TEST_F(ViewTest, BarChartPageTextsTooWideMoveLeft) {
    SetModel(doc, 0.5, 20);
    ShowBarChart(doc, kValues);
    struct Case {
        double statistic;
        int degrees;
        int x;
    };
    const Case cases[] = {
        {5.0, 3, 800 - 140 - 4},        // "Chi-square: 5.000000", 20 characters: 4 units left
        {5621142.31, 3, 796 - 26 * 7},  // "Chi-square: 5621142.310000"
        {1.0, 608, 796 - 22 * 7},       // "degree of freedom: 608"
        {1.0, 6080000, 796 - 26 * 7},   // "degree of freedom: 6080000"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statistic);
        Inside(doc).m_singleTest = SingleTestResult{c.statistic, c.degrees};
        const auto texts = Draw();
        ASSERT_EQ(texts.size(), 5u);
        for (int i = 2; i < 5; ++i) {
            EXPECT_EQ(texts[i].x, c.x) << texts[i].text;
            EXPECT_EQ(texts[i].y, 5 + 25 * (i - 2)) << texts[i].text;
        }
    }
}

// Where the three texts would meet a header line beside them, they go under the header lines
// instead, each on a line of its own, and the chart moves down under them: the count label at
// its top keeps 9 units below the last, as it keeps below the header lines.
TEST_F(ViewTest, BarChartPageTextsMeetingTheHeaderGoUnderIt) {
    SetModel(doc, 0.5, 20);
    ShowBarChart(doc, kValues);
    for (const int width : {420, 320}) {
        SCOPED_TRACE(width);
        host.rect = {0, 0, width, 400};
        // At 420 the texts would start at 280, the header line of 37 characters ends at 269.
        const auto texts = Draw();
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[2], (Text{10, 35, "Chi-square: 0.000000"}));
        EXPECT_EQ(texts[3], (Text{10, 50, "degree of freedom: 2"}));
        EXPECT_EQ(texts[4], (Text{10, 65, "p-level: 0.250000"}));
        int top = 1000;
        for (const auto& c : dc->Of(Op::DrawText)) top = std::min(top, c.rect.top);
        EXPECT_EQ(top + 1 - 6, 80 + 9);  // the top count label's cell
    }
    // At 500 the texts start at 360, clear of the header: at the upper right.
    host.rect = {0, 0, 500, 400};
    EXPECT_EQ(Draw()[2], (Text{360 - 4, 5, "Chi-square: 0.000000"}));
}

// A bar-chart page read from a report states the report's test without bars.
TEST_F(ViewTest, BarChartPageOfAReportHasTextsWithoutBars) {
    SetModel(doc, 0.5, 20);
    Inside(doc).m_sample = std::make_unique<Sample>(20);  // not drawn
    Inside(doc).m_singleTest = SingleTestResult{3.5, 2};
    Inside(doc).m_pLevel = 0.17;
    Inside(doc).m_page = PAGE_BAR_CHART;
    doc.UpdateAllViews(nullptr, 0, nullptr);
    charWidth = 6;
    const auto texts = Draw();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[2], (Text{660, 5, "Chi-square: 3.500000"}));
    EXPECT_EQ(texts[3], (Text{660, 30, "degree of freedom: 2"}));
    EXPECT_EQ(texts[4], (Text{660, 55, "p-level: 0.170000"}));
    EXPECT_TRUE(dc->Of(Op::Rectangle).empty());
    // And says why, centred in the plot (60 to 600): 49 characters of 6 units.
    EXPECT_EQ(texts[5], (Text{(800 - 294) / 2, 330 - 7,
                              "No bars: a report holds the test, not the sample."}));
    // On a narrow page, wrapped.
    host.rect = {0, 0, 320, 400};
    charWidth = 7;
    const auto narrow = Draw();
    ASSERT_EQ(narrow.size(), 7u);
    EXPECT_EQ(narrow[5].text, "No bars: a report holds the test, not the");
    EXPECT_EQ(narrow[6].text, "sample.");
}

TEST_F(ViewTest, UpdateBuildsTheChartFromTruncatedExpectedCounts) {
    SetModel(doc, 0.5, 100);
    std::vector<int> values(100, 0);
    // 50, 25, 12, 6, 3, 2, 1, 1 at 0 .. 7.
    const int counts[] = {50, 25, 12, 6, 3, 2, 1, 1};
    int at = 0;
    for (int k = 0; k < 8; ++k) {
        for (int c = 0; c < counts[k]; ++c) values[at++] = k;
    }
    ShowBarChart(doc, values);
    ASSERT_TRUE(view.m_chart);
    EXPECT_EQ(view.m_chart->m_size, 8);  // as many bars as the sample has classes
    EXPECT_EQ(view.m_chart->m_classes, 50);
    EXPECT_EQ(view.m_chart->m_frequencies, (std::vector<int>{50, 25, 12, 6, 3, 1, 0, 0}));
    EXPECT_EQ(view.m_chart->m_values, (std::vector<int>{50, 25, 12, 6, 3, 2, 1, 1}));
    // The running product is GeomDistribution::Probability, bit for bit.
    const double p = 0.3;
    Inside(doc).m_model = std::make_unique<ExpGeom>(p);
    view.OnUpdate(nullptr, 0, nullptr);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(view.m_chart->m_frequencies[k],
                  static_cast<int>(100.0 * doc.Model()->Probability(k)));
    }
    // The update asked for a repaint with erasing.
    EXPECT_GE(host.invalidations, 2);
    EXPECT_TRUE(host.erased);
    // The chart is a copy: changing the sample does not change it until the next update.
    Inside(doc).m_sample->m_frequencies[0] = 99;
    EXPECT_EQ(view.m_chart->m_values[0], 50);
    // An update without a sample keeps the chart.
    Inside(doc).m_sample.reset();
    view.OnUpdate(nullptr, 0, nullptr);
    ASSERT_TRUE(view.m_chart);
    EXPECT_EQ(view.m_chart->m_size, 8);
}

TEST_F(ViewTest, PLevelsPageRedCurveThenBlackUniformLine) {
    SetModel(doc, 0.5, 20);
    ShowPLevels(doc, 0.3, 200);
    const auto texts = Draw();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], (Text{10, 48, "Hypothesis with p0 = 0.30"}));
    // Plot (0, 61, 760, 586): its top keeps the vertical axis's title 2 units under the text
    // ending at 63, its bottom 14 above the page's for the horizontal axis's title. x0 = 30,
    // y0 = 571, W = 730, H = 490; scale 200.
    const auto red = CurvePoints(RGB(255, 0, 0), 2);
    const auto black = CurvePoints(RGB(0, 0, 0), 1);
    ASSERT_EQ(red.size(), 20u);
    EXPECT_EQ(red[9], (CPoint{30 + 730 * 10 / 20, 571 - 50 * 490 / 200}));  // 50 of 200
    // The uniform line's 20 segments, and the ticks and axes of both calls: 2 x (40 + 2).
    EXPECT_EQ(black.size(), 20u + 84u);
    // Both calls label both axes; then the axes' titles.
    const auto labels = dc->Of(Op::DrawText);
    ASSERT_EQ(labels.size(), 82u);
    EXPECT_EQ(labels[80].text, "level");
    EXPECT_EQ(labels[80].rect, (CRect{30, 586, 760, 600}));
    EXPECT_EQ(labels[81].text, "share of p-levels below");
    EXPECT_EQ(labels[81].rect, (CRect{2, 81 - 18, 2, 81 - 18}));
    // The red pen is released before the black one is made.
    int created = 0, deleted = 0;
    for (const auto& c : dc->calls) {
        if (c.op == Op::Create) ++created;
        if (c.op == Op::Delete) ++deleted;
    }
    EXPECT_EQ(created, deleted);
}

// The power counts are scaled by the repetitions they were counted over, not by a later
// p-level experiment's.
TEST_F(ViewTest, PowerPageScalesByItsOwnRepetitions) {
    SetModel(doc, 0.5, 20);
    ShowPLevels(doc, 0.3, 1000);
    std::vector<int> rejections(21, 50);
    ShowPower(doc, rejections, 100);
    const auto texts = Draw();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], (Text{10, 50, "Dependence power from p-alternative with plevel = 0.05:"}));
    // Plot (0, 63, 760, 586): y0 = 571, H = 488.
    const auto red = CurvePoints(RGB(255, 0, 0), 2);
    ASSERT_EQ(red.size(), 20u);
    for (const CPoint& p : red) EXPECT_EQ(p.y, 571 - 488 / 2);
    const auto labels = dc->Of(Op::DrawText);
    ASSERT_EQ(labels.size(), 42u);
    EXPECT_EQ(labels[40].text, "p0");
    EXPECT_EQ(labels[41].text, "power");
}

// With the Monte Carlo error shown, each curve page lays a light band under its curve: up the
// upper limits and back down the lower ones, before the curve is drawn; a line under the header
// lines says what the band is, and on the p-level page the Kolmogorov-Smirnov line comes before
// it. The plot moves down under them. Off, none of it is drawn.
TEST_F(ViewTest, ErrorBandsLieUnderTheCurves) {
    SetModel(doc, 0.5, 20);
    ShowPLevels(doc, 0.3, 200);  // p-levels all 0: D = 1
    ShowPower(doc, std::vector<int>(21, 50), 100);
    const auto polygonsWhen = [&](bool shown) {
        view.m_errorBands = shown;
        Draw();
        return dc->Of(Op::Polygon);
    };
    EXPECT_TRUE(polygonsWhen(false).empty());
    auto band = polygonsWhen(true);
    ASSERT_EQ(band.size(), 1u);
    const auto outs = dc->Of(Op::TextOut);
    const auto shaded = std::find_if(outs.begin(), outs.end(), [](const auto& c) {
        return c.text == "Shaded: 95% Wilson confidence interval of each power";
    });
    ASSERT_NE(shaded, outs.end());
    EXPECT_EQ(shaded->y(), 65);
    // The line ends at 80: plot (0, 78, 760, 586), x0 = 30, y0 = 571, H = 473. Wilson's
    // interval of 50 in 100 is 0.403832 to 0.596168: 191 and 282 units above the axis.
    const auto& points = band[0].points;
    ASSERT_EQ(points.size(), 2u * GRID_POINTS);
    EXPECT_EQ(points.front(), (CPoint{30, 571 - 282}));
    EXPECT_EQ(points[20], (CPoint{760, 571 - 282}));
    EXPECT_EQ(points.back(), (CPoint{30, 571 - 191}));
    EXPECT_EQ(band[0].brush, RGB(255, 215, 215));
    std::size_t polygonAt = 0, firstCurve = 0;
    for (std::size_t i = 0; i < dc->calls.size(); ++i) {
        if (dc->calls[i].op == Op::Polygon) polygonAt = i;
        if (dc->calls[i].op == Op::LineTo && !firstCurve) firstCurve = i;
    }
    EXPECT_LT(polygonAt, firstCurve);

    Inside(doc).m_page = PAGE_PLEVELS;
    view.m_errorBands = false;
    for (const Text& t : Draw()) {
        EXPECT_EQ(t.text.find("Kolmogorov"), std::string::npos);
        EXPECT_EQ(t.text.find("Shaded"), std::string::npos);
    }
    EXPECT_TRUE(dc->Of(Op::Polygon).empty());
    view.m_errorBands = true;
    const auto texts = Draw();
    ASSERT_EQ(dc->Of(Op::Polygon).size(), 1u);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[4], (Text{10, 63, "Kolmogorov-Smirnov D = 1.0000, p-value = 0"}));
    EXPECT_EQ(texts[5], (Text{10, 78, "Shaded: 95% confidence band of the distribution function"}));
    // A page too narrow for the words takes the short form, under the header lines as they
    // wrap, and wraps the band's line.
    host.rect = {0, 0, 300, 600};
    const std::vector<Text> narrow = Draw();
    EXPECT_EQ(narrow[3], (Text{10, 49, "plevels = 200"}));
    ASSERT_EQ(narrow.size(), 8u);
    EXPECT_EQ(narrow[5], (Text{10, 78, "KS D = 1.0000, p = 0"}));
    EXPECT_EQ(narrow[6], (Text{10, 93, "Shaded: 95% confidence band of the"}));
    EXPECT_EQ(narrow[7], (Text{10, 108, "distribution function"}));
}

// What a report read back can leave: a page without the members it needs, or a number of
// repetitions below 1. The header is drawn and the body left out (a bar-chart page saying it has
// no bars); nothing divides by zero.
TEST_F(ViewTest, PagesWithoutWhatTheyNeedDrawTheirHeader) {
    SetModel(doc, 0.5, 20);
    struct Case {
        const char* name;
        void (*setUp)(CSivrakDoc&);
        size_t texts;
    };
    const Case cases[] = {
        {"bar chart, no test", [](CSivrakDoc& d) { Inside(d).m_page = PAGE_BAR_CHART; }, 3},
        {"bar chart, sample never drawn",
         [](CSivrakDoc& d) {
             ShowBarChart(d, kValues);
             Inside(d).m_sample = std::make_unique<Sample>(20);  // as a report read back leaves it
             d.UpdateAllViews(nullptr, 0, nullptr);
         },
         6},
        {"p-levels, no counts", [](CSivrakDoc& d) { Inside(d).m_page = PAGE_PLEVELS; }, 2},
        {"power, no counts", [](CSivrakDoc& d) { Inside(d).m_page = PAGE_POWER; }, 2},
        {"p-levels, no repetitions",
         [](CSivrakDoc& d) {
             ShowPLevels(d, 0.3, 10);
             Inside(d).m_repeats = 0;
         },
         4},
        {"power, negative repetitions",
         [](CSivrakDoc& d) {
             ShowPower(d, std::vector<int>(21, 1), 10);
             Inside(d).m_powerRepeats = -2;
         },
         3},
    };
    for (const Case& c : cases) {
        CSivrakDoc local;
        CSivrakView localView;
        localView.SetHost(&host);
        local.AddView(&localView);
        SetModel(local, 0.5, 20);
        c.setUp(local);
        dc.reset();  // recording contexts observe the objects in turn, never two at once
        dc = std::make_unique<CRecordingDC>();
        localView.OnDraw(dc.get());
        EXPECT_EQ(dc->ObjectFaults(), "") << c.name;
        EXPECT_EQ(dc->Of(Op::TextOut).size(), c.texts) << c.name;
        EXPECT_TRUE(dc->Of(Op::LineTo).empty()) << c.name;
        EXPECT_TRUE(dc->Of(Op::Rectangle).empty()) << c.name;
    }
}

TEST_F(ViewTest, AWindowTooSmallForThePlotDrawsTheHeader) {
    SetModel(doc, 0.5, 20);
    ShowBarChart(doc, kValues);
    for (const CRect& client : {CRect{0, 0, 70, 600}, CRect{0, 0, 800, 95}, CRect{}}) {
        host.rect = client;
        const auto texts = Draw();
        ASSERT_GE(texts.size(), 5u);
        EXPECT_EQ(texts[0].text.rfind("Geometric", 0), 0u);
        EXPECT_TRUE(dc->Of(Op::Rectangle).empty());
    }
    ShowPLevels(doc, 0.3, 10);
    host.rect = {0, 0, 800, 95};
    Draw();
    EXPECT_TRUE(dc->Of(Op::LineTo).empty());
}

// The warning of an experiment that outgrew the classic source's period: under the page's other
// texts, wrapped to the width (on the bar-chart page under the statistics at the upper right as
// well), the plot under it; and the first line of the page's numbers, as a comment.
TEST_F(ViewTest, APagesPeriodWarningStandsInItsHeaderAndFirstInItsCsv) {
    const std::string warning =
        "This experiment draws about 2e+09 random numbers, more than the random stream's period "
        "of 1073741824: its samples repeat and are not independent.";
    const auto rows = [&](const std::vector<Text>& texts) {
        std::vector<Text> found;
        for (const Text& t : texts) {
            if (warning.find(t.text) != std::string::npos && t.text.size() > 10) found.push_back(t);
        }
        return found;
    };
    SetModel(doc, 0.5, 20);
    ShowPLevels(doc, 0.3, 200);
    Inside(doc).m_pageWarning = warning;
    // 146 characters of 7 units in lines of 780: two rows under the hypothesis's line.
    std::vector<Text> lines = rows(Draw());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y, 63);
    EXPECT_EQ(lines[1].y, 78);
    EXPECT_EQ(lines[0].text + " " + lines[1].text, warning);
    // The plot under it: the vertical axis's title and the top label under it keep clear of
    // the warning's last row.
    for (const auto& c : dc->Of(Op::DrawText)) {
        EXPECT_GE(c.format == 294u ? c.rect.top + 1 - 6 : c.rect.top, 93) << c.text;
    }

    std::string csv, error;
    ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error));
    EXPECT_EQ(csv.rfind("# " + warning + "\n# p-levels: 200;", 0), 0u) << csv;

    ShowBarChart(doc, kValues);
    Inside(doc).m_pageWarning = warning;
    lines = rows(Draw());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y, 70);  // under "p-level:" at 55
    ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error));
    EXPECT_EQ(csv.rfind("# " + warning + "\n# Pearson's chi-square test:", 0), 0u) << csv;

    // Without a warning neither has the line.
    Inside(doc).m_pageWarning.clear();
    EXPECT_TRUE(rows(Draw()).empty());
    ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error));
    EXPECT_EQ(csv.rfind("# Pearson's", 0), 0u);
}

// A locale whose numbers have a decimal comma: German, made with localedef where the system has
// none installed; null where neither is possible.
locale_t CommaLocale() {
    if (locale_t l = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr)) return l;
    const std::string dir = testing::TempDir() + "sivrak-locales";
    const std::string make = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                             "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return nullptr;
    setenv("LOCPATH", dir.c_str(), 1);
#ifdef __SANITIZE_ADDRESS__
    // glibc keeps the path it read from LOCPATH for good: no leak of ours.
    __lsan::ScopedDisabler glibcKeepsThePath;
#endif
    locale_t l = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    unsetenv("LOCPATH");
    return l;
}

// The window runs in the user's locale, which Qt sets from the environment; a page is a
// document and writes its numbers with a point whatever that locale is, as its report and CSV
// do.
TEST_F(ViewTest, PagesWriteTheirNumbersWithAPointInAnyLocale) {
    const locale_t comma = CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    const locale_t before = uselocale(comma);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the locale is in force for the drawing

    const std::regex decimalComma("[0-9],[0-9]");
    SetModel(doc, 0.3, 100);
    ShowPLevels(doc, 0.3, 200);
    std::vector<Text> texts = Draw();
    ShowBarChart(doc, kValues);
    for (const Text& t : Draw()) texts.push_back(t);
    const std::string fileName = PageFileName(doc.ShownPage());
    uselocale(before);
    freelocale(comma);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, "Geometric distribution with p = 0.30 ");
    for (const Text& t : texts) EXPECT_FALSE(std::regex_search(t.text, decimalComma)) << t;
    EXPECT_EQ(fileName.substr(0, 13), "sample-p0.30-");
}

}  // namespace
