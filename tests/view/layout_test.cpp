// Every text on every page whole and apart, on the recording context: for a table of models,
// sample sizes, client sizes from the least the window allows (320x240) up, and fonts of several
// widths, no text leaves the page and no two texts' boxes overlap; and the rules that keep them
// so: the labels thinned to every second, fifth, tenth ... class or count and every second or
// fourth grid value, the band left of the vertical axis as wide as its widest label, the
// statistics moved or put under the header lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "page_docs.h"
#include "platform/recording_dc.h"
#include "view/sivrak_view.h"
#include "view/sweep_page.h"

namespace {

using Op = CRecordingDC::Op;

constexpr unsigned kBelow = DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP;
constexpr unsigned kBeside = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
// The curve pages' title over the vertical axis.
constexpr unsigned kTitleUp = DT_SINGLELINE | DT_NOCLIP;

// A text as it lies on the page: its box from where TextOut or DrawText put it and the extent
// the context measures (DrawText with DT_NOCLIP aligns the text on its rectangle, not in it).
struct Placed {
    std::string text;
    CRect box;
    unsigned format = 0;  // 0 for TextOut
    int height;           // the font's cell
    bool operator==(const Placed& o) const { return text == o.text && box == o.box; }
};

std::vector<Placed> TextsOf(const CRecordingDC& dc) {
    std::vector<Placed> texts;
    for (const auto& c : dc.calls) {
        if (c.op != Op::TextOut && c.op != Op::DrawText) continue;
        const CSize extent{dc.charWidth * static_cast<int>(c.text.size()), c.font.lfHeight};
        CPoint at{c.x(), c.y()};
        if (c.op == Op::DrawText) at = TextOrigin(c.rect, c.format, extent);
        const Placed t{c.text,
                       {at.x, at.y, at.x + extent.cx, at.y + extent.cy},
                       c.op == Op::DrawText ? c.format : 0u,
                       c.font.lfHeight};
        // The p-level page draws its axes' labels twice, at the same places: one text.
        if (std::find(texts.begin(), texts.end(), t) == texts.end()) texts.push_back(t);
    }
    return texts;
}

std::string Show(const Placed& t) {
    std::ostringstream os;
    os << "\"" << t.text << "\" (" << t.box.left << ", " << t.box.top << ", " << t.box.right << ", "
       << t.box.bottom << ")";
    return os.str();
}

// Two cells that the pages have always drawn one row into each other, kept so that the pages
// stay as they were: the header lines, 15 high, at 20, 34 and 48 (only their leading meets);
// and the sweep's title "power" over its top label.
bool Excused(const Placed& a, const Placed& b) {
    const int shared = std::min(a.box.bottom, b.box.bottom) - std::max(a.box.top, b.box.top);
    if (shared != 1) return false;
    const bool headers = a.format == 0 && b.format == 0 && a.height == 15 && b.height == 15 &&
                         a.box.left == b.box.left;
    const bool title =
        (a.text == "power" && b.text == "1.00") || (b.text == "power" && a.text == "1.00");
    return headers || title;
}

// What is wrong with the texts on a page of the client size: a text outside it, or two whose
// boxes overlap. Empty when nothing.
std::string Faults(const std::vector<Placed>& texts, const CRect& client) {
    std::string faults;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const CRect& r = texts[i].box;
        if (r.left < client.left || r.top < client.top || r.right > client.right ||
            r.bottom > client.bottom) {
            faults += "off the page: " + Show(texts[i]) + "\n";
        }
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const CRect& s = texts[j].box;
            const bool overlap =
                r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
            if (overlap && !Excused(texts[i], texts[j])) {
                faults += "overlapping: " + Show(texts[i]) + " and " + Show(texts[j]) + "\n";
            }
        }
    }
    return faults;
}

bool Has(const std::vector<Placed>& texts, const std::string& text, unsigned format) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const Placed& t) { return t.text == text && t.format == format; });
}

// The greatest of n variates at p, about: the class a sample of n reaches.
int GreatestClass(double p, int n) {
    return static_cast<int>(std::ceil(std::log(static_cast<double>(n)) / -std::log1p(-p)));
}

// The bar chart's document as "Generate Sample" leaves it for a sample of n at p, its table
// made up rather than drawn (ten million variates would take long): each class's count its
// expected count, the greatest class reached once; a statistic about its degrees of freedom.
void ShowMadeUpBarChart(CSivrakDoc& doc, double p, int n) {
    const int classes = GreatestClass(p, n) + 1;
    const CSivrakDocInternals in = Inside(doc);
    in.m_sampleSize = n;
    in.m_sample = std::make_unique<Sample>(0);
    in.m_sample->m_size = n;
    in.m_sample->m_classes = classes;
    in.m_sample->m_frequencies.assign(classes, 0);
    double term = p;
    int groups = 0;
    for (int k = 0; k < classes; ++k, term *= 1 - p) {
        in.m_sample->m_frequencies[k] = static_cast<int>(n * term);
        groups += n * term >= 5;
    }
    in.m_sample->m_frequencies.back() = std::max(1, in.m_sample->m_frequencies.back());
    in.m_singleTest = SingleTestResult{groups * 1.0123 + 0.456789, std::max(1, groups - 1)};
    in.m_pLevel = 0.271064;
    in.m_page = PAGE_BAR_CHART;
    doc.UpdateAllViews(nullptr, 0, nullptr);
}

// A sweep of four sample sizes up to n, against p0 = p and a p0 near it, at two levels, as a
// sweep or as the evaluations of a search for n with its answer at the greatest.
SweepTable MadeUpSweep(double p, int n, bool search) {
    SweepTable table;
    table.method = "exponential";
    const std::vector<int> sizes = {std::max(10, n / 8), std::max(11, n / 4), std::max(12, n / 2),
                                    std::max(13, n)};
    const std::vector<double> p0s = {p, p == 0.9 ? 0.85 : p * 1.5};
    int k = 0;
    for (int size : sizes) {
        for (double p0 : p0s) {
            for (double alpha : {0.01, 0.05}) {
                table.rows.push_back({p, size, p0, alpha, 1000, (k++ * 97) % 1001, k % 3});
            }
        }
    }
    if (search) {
        table.rows.resize(sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            table.rows[i] = {p, sizes[i], p0s[1], 0.05, 1000, static_cast<int>(200 * (i + 1)), 0};
        }
        table.target = 0.8;
        table.answer = sizes.back();
    }
    return table;
}

// A sweep of 3 true p, 4 p0 and 3 levels: 36 curves, 15 legend entries.
SweepTable ManyCurvesSweep(double p, int n) {
    SweepTable table;
    table.method = "exponential";
    int k = 0;
    for (int size : {std::max(10, n / 4), std::max(11, n)}) {
        int model = 0;  // each true p its own model, as a sweep over them has it
        for (double truth : {p, p * 0.9, p * 0.8}) {
            for (double p0 : {p * 0.7, p * 0.75, p * 0.85, p * 0.95}) {
                for (double alpha : {0.01, 0.05, 0.1}) {
                    table.rows.push_back({truth, size, p0, alpha, 1000, (k++ * 97) % 1001, 0});
                    table.rows.back().model = model;
                }
            }
            ++model;
        }
    }
    return table;
}

enum class Page {
    kBarChart,
    kReport,
    kPLevels,
    kPLevelsBands,
    kPower,
    kPowerBands,
    kSweep,
    kSearch,
    kManyCurves
};
const char* Name(Page page) {
    const char* names[] = {"bar chart",
                           "bar chart of a report",
                           "p-levels",
                           "p-levels with bands",
                           "power",
                           "power with bands",
                           "sweep",
                           "search for n",
                           "sweep of 36 curves"};
    return names[static_cast<int>(page)];
}

constexpr double kWarnedP = 0.0001;
constexpr const char* kPeriodWarning =
    "This experiment draws about 1.1e+09 random numbers, more than the random stream's period of "
    "1073741824: its samples repeat and are not independent.";

// The recording context without the shapes: the texts are what these tests look at, and a
// chart of 160,000 classes draws 320,000 bars.
class TextRecordingDC : public CRecordingDC {
  protected:
    void DrawLine(CPoint, CPoint) override {}
    void DrawRectangle(const CRect&) override {}
    void DrawPolygon(const std::vector<CPoint>&) override {}
    void OnMoveTo(CPoint) override {}
};

struct Drawn {
    std::vector<Placed> texts;
    std::string objectFaults;
};

// The page of a study of samples of n at p, in a client of the size, text `charWidth` wide a
// character.
Drawn DrawPage(Page page, double p, int n, const CRect& client, int charWidth) {
    CSivrakDoc doc;
    CSivrakView view;
    TestHost host(client.right, client.bottom);
    view.SetHost(&host);
    doc.AddView(&view);
    SetModel(doc, p, n);
    switch (page) {
        case Page::kBarChart:
            ShowMadeUpBarChart(doc, p, n);
            break;
        case Page::kReport:
            // A report read back: the test and the p-levels, no sample.
            ShowMadeUpBarChart(doc, p, n);
            ShowPLevels(doc, p, 100000);
            // As Sample(n) leaves it, without its n values.
            Inside(doc).m_sample = std::make_unique<Sample>(0);
            Inside(doc).m_sample->m_size = n;
            Inside(doc).m_page = PAGE_BAR_CHART;
            doc.UpdateAllViews(nullptr, 0, nullptr);
            break;
        case Page::kPLevels:
        case Page::kPLevelsBands:
            ShowPLevels(doc, p, 100000);
            break;
        case Page::kPower:
        case Page::kPowerBands:
            ShowPLevels(doc, p, 100000);
            ShowPower(doc, std::vector<int>(GRID_POINTS, 51234), 100000);
            break;
        default:
            break;
    }
    view.m_errorBands = page == Page::kPLevelsBands || page == Page::kPowerBands;
    // The pages of the smallest p with the warning of a study past the classic source's period.
    if (p == kWarnedP) Inside(doc).m_pageWarning = kPeriodWarning;
    TextRecordingDC dc;
    dc.charWidth = charWidth;
    if (page == Page::kManyCurves) {
        DrawSweepPage(&dc, ManyCurvesSweep(p, n), client, true);
    } else if (page == Page::kSweep || page == Page::kSearch) {
        DrawSweepPage(&dc, MadeUpSweep(p, n, page == Page::kSearch), client, true);
    } else {
        view.OnDraw(&dc);
    }
    return {TextsOf(dc), dc.ObjectFaults()};
}

// The labels of one kind, in the order drawn.
std::vector<std::string> Labels(const std::vector<Placed>& texts, unsigned format, int height) {
    std::vector<std::string> labels;
    for (const Placed& t : texts) {
        if (t.format == format && t.height == height) labels.push_back(t.text);
    }
    return labels;
}

// The legend's texts of a sweep's page: its entries, or the note that stands for them.
bool InLegend(const Placed& t) {
    for (const char* start : {"p0 = ", "p = ", "alpha = ", "legend: "}) {
        if (t.format == 0 && t.height == 12 && t.text.rfind(start, 0) == 0) return true;
    }
    return false;
}

// The legend of a sweep's page: every entry, or the note in their place; ending in the upper
// half of the page (4 units above it), unless it is the note under a header that took that half.
std::string LegendFaults(const std::vector<Placed>& texts, const CRect& client, int entries) {
    int count = 0, bottom = client.top;
    bool note = false;
    for (const Placed& t : texts) {
        if (!InLegend(t)) continue;
        ++count;
        note |= t.text.rfind("legend: ", 0) == 0;
        bottom = std::max(bottom, t.box.bottom);
    }
    std::string faults;
    if (note ? count != 1 : count != entries) {
        faults += "a legend of " + std::to_string(count) + " texts\n";
    }
    // The note stands 3 units under the header, whatever the header took.
    int headerBottom = client.top;
    for (const Placed& t : texts) {
        if (t.format == 0 && t.height == 15) headerBottom = std::max(headerBottom, t.box.bottom);
    }
    const int half = client.bottom - client.Height() / 2 - 4;
    if (bottom > half && !(note && bottom - 12 == headerBottom + 3)) {
        faults += "the legend ends at " + std::to_string(bottom) + ", past the half of the page\n";
    }
    return faults;
}

// What is missing of what the page must show, empty when nothing: its plot's labels and its
// axes' titles, the line that names the band, the report's word on its bars, the sweep's
// legend or its note. A layout must not make room by leaving these out.
std::string Missing(Page page, const std::vector<Placed>& texts) {
    const auto starting = [&](const std::string& words) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Placed& t) { return t.text.rfind(words, 0) == 0; });
    };
    std::string missing;
    switch (page) {
        case Page::kBarChart:
            if (!Has(texts, "0", kBelow)) missing += "no class label 0\n";
            if (Labels(texts, kBeside, 12).empty()) missing += "no count label\n";
            break;
        case Page::kReport:
            if (!starting("No bars")) missing += "nothing says why there are no bars\n";
            break;
        case Page::kPLevelsBands:
        case Page::kPowerBands:
            if (!starting("Shaded")) missing += "nothing says what the band is\n";
            if (page == Page::kPLevelsBands && !starting("Kolmogorov") && !starting("KS")) {
                missing += "no Kolmogorov-Smirnov line\n";
            }
            [[fallthrough]];
        case Page::kPLevels:
        case Page::kPower:
            if (!Has(texts, "1.00", kBelow)) missing += "no label 1.00 under the axis\n";
            if (page == Page::kPLevels || page == Page::kPLevelsBands) {
                if (!Has(texts, "level", kBelow)) missing += "no title \"level\"\n";
                if (!Has(texts, "share of p-levels below", kTitleUp)) {
                    missing += "no title \"share of p-levels below\"\n";
                }
            } else {
                if (!Has(texts, "p0", kBelow)) missing += "no title \"p0\"\n";
                if (!Has(texts, "power", kTitleUp)) missing += "no title \"power\"\n";
            }
            [[fallthrough]];
        case Page::kSweep:
        case Page::kSearch:
        case Page::kManyCurves:
            if (!Has(texts, "1.00", kBeside)) missing += "no label 1.00 beside the axis\n";
            break;
    }
    return missing;
}

TEST(LayoutTest, EveryTextWholeAndApartOnEveryPageAtEverySize) {
    const Page pages[] = {Page::kBarChart,     Page::kReport, Page::kPLevels,
                          Page::kPLevelsBands, Page::kPower,  Page::kPowerBands,
                          Page::kSweep,        Page::kSearch, Page::kManyCurves};
    const double ps[] = {0.0001, 0.001, 0.01, 0.1, 0.5, 0.9};
    const int ns[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const CRect clients[] = {
        {0, 0, 320, 240}, {0, 0, 420, 320}, {0, 0, 500, 400}, {0, 0, 800, 600}, {0, 0, 1400, 900}};
    // Characters narrower and wider than the window's fonts (about 6.5 units a digit in the
    // labels' 12, 7.4 in the header's 15).
    const int charWidths[] = {5, 7, 10};
    int failures = 0;
    for (const Page page : pages) {
        for (const double p : ps) {
            for (const int n : ns) {
                // The bar chart's classes grow with n as well: all of them; the other pages
                // change with n only in their texts.
                const bool everyN = page == Page::kBarChart || page == Page::kSweep ||
                                    page == Page::kSearch || page == Page::kManyCurves || n == 10 ||
                                    n == 10000000;
                if (!everyN) continue;
                for (const CRect& client : clients) {
                    for (const int charWidth : charWidths) {
                        const Drawn drawn = DrawPage(page, p, n, client, charWidth);
                        std::string faults = Faults(drawn.texts, client) + drawn.objectFaults +
                                             Missing(page, drawn.texts);
                        if (p == kWarnedP && page < Page::kSweep) {
                            // Every word of the warning, in the header's font, top down.
                            std::vector<Placed> parts;
                            for (const Placed& t : drawn.texts) {
                                if (t.height == 15 && t.format == 0 &&
                                    (std::string(kPeriodWarning).find(t.text) !=
                                         std::string::npos ||
                                     t.text.rfind("Samples repeat", 0) == 0 ||
                                     t.text == "period")) {
                                    parts.push_back(t);
                                }
                            }
                            std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
                                return a.box.top < b.box.top;
                            });
                            std::string words;
                            for (const Placed& t : parts) {
                                words += (words.empty() ? "" : " ") + t.text;
                            }
                            if (words != kPeriodWarning &&
                                words != "Samples repeat: past the random stream's period") {
                                faults += "the warning reads: " + words;
                            }
                        }
                        if (page == Page::kSweep || page == Page::kManyCurves) {
                            faults +=
                                LegendFaults(drawn.texts, client, page == Page::kSweep ? 4 : 15);
                        }
                        if (!faults.empty() && ++failures <= 10) {
                            ADD_FAILURE() << Name(page) << ", p = " << p << ", n = " << n << ", "
                                          << client.right << "x" << client.bottom << ", "
                                          << charWidth << " a character:\n"
                                          << faults;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Class labels thin out to every second, fifth, tenth ... step of the first try, so that each
// keeps a blank's width from the next: at 500x400, the classes of a sample of 100,000 at
// p = 0.0001 (to about 115,000) are labelled every 20,000, and 100,000 among them; wider, every
// 10,000.
TEST(LayoutTest, ClassLabelsThinOutWholeNumbersApart) {
    const struct {
        int width, height;
        std::vector<std::string> classes;
    } cases[] = {
        {500, 400, {"0", "20000", "40000", "60000", "80000", "100000"}},
        {320, 240, {"0", "50000", "100000"}},
        {1400,
         900,
         {"0", "10000", "20000", "30000", "40000", "50000", "60000", "70000", "80000", "90000",
          "100000", "110000"}},
    };
    for (const auto& c : cases) {
        const Drawn drawn = DrawPage(Page::kBarChart, 0.0001, 100000, {0, 0, c.width, c.height}, 7);
        EXPECT_EQ(Labels(drawn.texts, kBelow, 12), c.classes) << c.width << "x" << c.height;
    }
}

// Count labels: every second, fifth, tenth ... step of the least power of ten more than 10
// units apart, until their cells stand clear of each other; the band left of the axis as wide
// as the widest of them and 3 units, so that no digit falls off the page.
TEST(LayoutTest, CountLabelsThinOutAndTheMarginGrowsToTheWidest) {
    struct Case {
        int width, height;
        std::vector<std::string> counts;
        int axis;
    };
    // p = 0.5, n = 50000: the greatest count 25000. The plot (0, 60, width - 40, height) has
    // H = height - 95. Five digits of 7 units and 3: the axis at 38.
    std::vector<std::string> thousands, twoThousands;
    for (int j = 1000; j <= 25000; j += 1000) thousands.push_back(std::to_string(j));
    for (int j = 2000; j <= 25000; j += 2000) twoThousands.push_back(std::to_string(j));
    const Case cases[] = {
        {800, 600, thousands, 38},           // H = 505: 1000 counts are 20 units
        {500, 400, thousands, 38},           // H = 305: 12.2, just a cell
        {500, 380, twoThousands, 38},        // H = 285: 11.4; 2000 are 22.8
        {320, 240, {"10000", "20000"}, 38},  // H = 145: 5.8; the next power of ten, 58
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CSivrakDoc doc;
        CSivrakView view;
        TestHost host(c.width, c.height);
        view.SetHost(&host);
        doc.AddView(&view);
        SetModel(doc, 0.5, 50000);
        ShowMadeUpBarChart(doc, 0.5, 50000);
        CRecordingDC dc;
        view.OnDraw(&dc);
        const std::vector<Placed> texts = TextsOf(dc);
        EXPECT_EQ(Labels(texts, kBeside, 12), c.counts);
        // The horizontal axis starts at the vertical one.
        int axis = -1;
        for (const auto& l : dc.Of(Op::LineTo)) {
            if (l.from.y == l.y() && l.x() == c.width - 40) axis = l.from.x;
        }
        EXPECT_EQ(axis, c.axis);
        for (const Placed& t : texts) EXPECT_GE(t.box.left, 0) << t.text;
    }
}

// The curve pages label every grid value where there is room, else every second or fourth (or
// tenth), on each axis for itself.
TEST(LayoutTest, GridLabelsThinOutToEverySecondOrFourth) {
    const auto every = [](int step) {
        std::vector<std::string> labels;
        for (int i = step; i <= 20; i += step) {
            char text[8];
            std::snprintf(text, sizeof text, "%.2f", i / 20.0);
            labels.push_back(text);
        }
        return labels;
    };
    const struct {
        int width, height, under, beside;
    } cases[] = {
        // Labels 28 wide and a blank of 7: 35 units a grid value under the points; cells 12
        // high beside the axis.
        {800, 600, 1, 1},   // W = 730: 36.5 apart; H = 505: 25
        {420, 320, 2, 2},   // W = 350: 17.5, twice 35; H = 225: 11.25, twice 22.5
        {320, 240, 4, 2},   // W = 250: 12.5, four times 50; H = 145: 7.25, twice 14.5
        {1400, 300, 1, 2},  // H = 205: 10.25, twice 20.5
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        CPen pen;
        pen.CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        const std::vector<int> values(GRID_POINTS, 50);
        CSivrakView().DrawCurve(&dc, CSivrakView::PlotRect({0, 0, c.width, c.height}), &pen,
                                values.data(), GRID_POINTS, 100);
        const std::vector<Placed> texts = TextsOf(dc);
        EXPECT_EQ(Labels(texts, kBelow, 12), every(c.under)) << c.width << "x" << c.height;
        EXPECT_EQ(Labels(texts, kBeside, 12), every(c.beside)) << c.width << "x" << c.height;
    }
}

// The legend of 36 curves leaves half the page to the plot: roomy rows where they fit (800x600),
// denser ones where those would reach past the half (500x300), and where even those would, the
// note in their place (320x240, as small as the window's page gets).
TEST(LayoutTest, ALegendTooLongForHalfThePageGoesDenserThenIntoANote) {
    const struct {
        int width, height;
        int rowStep;  // 0: the note
    } cases[] = {{800, 600, 14}, {500, 300, 12}, {320, 240, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const CRect client{0, 0, c.width, c.height};
        const Drawn drawn = DrawPage(Page::kManyCurves, 0.3, 100, client, 7);
        std::vector<Placed> legend;
        for (const Placed& t : drawn.texts) {
            if (InLegend(t)) legend.push_back(t);
        }
        ASSERT_FALSE(legend.empty());
        if (c.rowStep == 0) {
            ASSERT_EQ(legend.size(), 1u);
            EXPECT_EQ(legend[0].text, "legend: 36 curves, see the CSV");
        } else {
            EXPECT_EQ(legend.size(), 15u);
            std::vector<int> rows;
            for (const Placed& t : legend) {
                if (rows.empty() || rows.back() != t.box.top) rows.push_back(t.box.top);
            }
            ASSERT_GE(rows.size(), 2u);
            EXPECT_EQ(rows[1] - rows[0], c.rowStep);
        }
        EXPECT_EQ(LegendFaults(drawn.texts, client, 15), "");
        // The plot under the legend, its top label at least half a page above the bottom less
        // the axis's margins.
        int top = c.height;
        for (const Placed& t : drawn.texts) {
            if (t.text == "1.00" && t.format == kBeside) top = t.box.top + 6;
        }
        EXPECT_LE(top, c.height / 2 + 20);
    }
}

}  // namespace
