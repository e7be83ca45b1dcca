// One export of each page kind in each format, checked for what it must hold: the texts of
// the SVG and the PDF, the PNG's size and the bar and curve colours where the layout puts
// them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <fstream>
#include <string>

#include "../view/page_docs.h"
#include "platform/qt/page_export.h"
#include "view/sivrak_view.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::vector<int> Power21() {
    return {100, 100, 100, 90,  70,  40,  5,   40,  70,  90, 100,
            100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
}

// Builds a document on each page and renders its view.
class ExportTest : public testing::TestWithParam<PageKind> {
  protected:
    ExportTest() : host(kWidth, kHeight) {
        view.SetHost(&host);
        doc.AddView(&view);
        SetModel(doc, 0.5, 20);
        switch (GetParam()) {
            case PAGE_BAR_CHART:
                // Classes 0 to 3 observed 10, 5, 3, 2 times.
                ShowBarChart(doc, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3});
                break;
            case PAGE_PLEVELS:
                ShowPLevels(doc, 0.5, 200);
                break;
            case PAGE_POWER:
                ShowPLevels(doc, 0.5, 200);
                ShowPower(doc, Power21(), 100);
                break;
            default:
                break;
        }
    }

    std::string Render(PageFormat format) {
        std::string bytes, error;
        EXPECT_TRUE(RenderPage(
            format, kWidth, kHeight, "test", [&](CDC* dc) { view.OnDraw(dc); }, bytes, error))
            << error;
        return bytes;
    }

    // The texts every format must show for this page.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts = {"Geometric distribution with p = 0.50",
                                          "Sample size = 20"};
        switch (GetParam()) {
            case PAGE_BAR_CHART:
                texts.push_back("p-level: 0.250000");
                texts.push_back("degree of freedom:");
                break;
            case PAGE_PLEVELS:
                texts.push_back("Hypothesis with p0 = 0.50");
                texts.push_back("0.95");
                break;
            case PAGE_POWER:
                texts.push_back("Dependence power from p-alternative with plevel = 0.05:");
                texts.push_back("Number of repeats cycle to calculate plevels = 200");
                break;
            default:
                break;
        }
        return texts;
    }

    CSivrakDoc doc;
    CSivrakView view;
    TestHost host;
};

TEST_P(ExportTest, PngHasTheSizeAndTheColoursWhereTheLayoutPutsThem) {
    const std::string bytes = Render(PageFormat::Png);
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                   static_cast<int>(bytes.size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
    // Plot rectangle (0, 60, 760, 600): vertical axis x0 = 30, top 80, horizontal axis 585.
    const int x0 = 30, ytop = 80, y0 = 585, W = 730, H = 505;
    // The vertical axis, or on the empty page the white background.
    EXPECT_EQ(image.pixel(x0, (ytop + y0) / 2),
              GetParam() == PAGE_NONE ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    switch (GetParam()) {
        case PAGE_BAR_CHART: {
            // 4 classes in columns of 182.5; the greatest count 10 reaches the top. Class 0:
            // observed 10 in blue in the middle of its column, expected 10 around it.
            const int middle = x0 + W / 8;
            EXPECT_EQ(image.pixel(middle, ytop + 5), qRgb(0, 0, 255));
            EXPECT_EQ(image.pixel(middle - 60, ytop + 5), qRgb(255, 180, 180));
            // Class 3: observed 2 (a fifth of H), expected 20/16 = 1.25 -> 1 (a tenth).
            const int middle3 = x0 + 7 * W / 8;
            EXPECT_EQ(image.pixel(middle3, y0 - H / 5 + 3), qRgb(0, 0, 255));
            EXPECT_EQ(image.pixel(middle3 - 60, y0 - H / 10 + 3), qRgb(255, 180, 180));
            EXPECT_EQ(image.pixel(middle3 - 60, y0 - H / 10 - 3), qRgb(255, 255, 255));
            break;
        }
        case PAGE_PLEVELS:
        case PAGE_POWER: {
            // Red somewhere on the column of the 7th grid point, at its height.
            const int values = GetParam() == PAGE_POWER ? 5 : 6 * 6 * 200 / 400;
            const int scale = GetParam() == PAGE_POWER ? 100 : 200;
            const int x = x0 + W * 6 / 20;
            // The curve pages' plot leaves 14 units under it for the horizontal axis's title,
            // and its top keeps the vertical one's 2 units under the text above: (0, 61) under
            // the hypothesis's line, (0, 63) under the power page's.
            const int curveY0 = y0 - 14;
            const int curveH = curveY0 - (GetParam() == PAGE_POWER ? 83 : 81);
            const int y = curveY0 - values * curveH / scale;
            bool red = false;
            for (int dy = -2; dy <= 2; ++dy) red |= image.pixel(x, y + dy) == qRgb(255, 0, 0);
            EXPECT_TRUE(red);
            break;
        }
        default:
            break;
    }
}

TEST_P(ExportTest, SvgHoldsTheTexts) {
    const std::string svg = Render(PageFormat::Svg);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 800 600\""), std::string::npos);
    for (const std::string& text : Texts()) EXPECT_NE(svg.find(text), std::string::npos) << text;
}

// The PDF's texts are in compressed streams with subset fonts: read them with pdftotext.
TEST_P(ExportTest, PdfHoldsTheTextsOnAPageOfTheWindowsSize) {
    const std::string pdf = Render(PageFormat::Pdf);
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    // ctest runs the cases in parallel processes: one file each.
    const std::string path = testing::TempDir() + "sivrak_export_test_" +
                             std::to_string(GetParam()) + "_" + std::to_string(getpid()) + ".pdf";
    std::ofstream(path, std::ios::binary) << pdf;
    const auto run = [](const std::string& command) {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
        return out;
    };
    const std::string text = run("pdftotext -layout " + path + " -");
    for (const std::string& t : Texts()) EXPECT_NE(text.find(t), std::string::npos) << t;
    // 800 x 600 pixels at 96 per inch: 600 x 450 points.
    EXPECT_NE(run("pdfinfo " + path).find("600 x 450 pts"), std::string::npos);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Pages, ExportTest,
                         testing::Values(PAGE_NONE, PAGE_BAR_CHART, PAGE_PLEVELS, PAGE_POWER),
                         [](const testing::TestParamInfo<PageKind>& info) {
                             return std::string(PageName(info.param)) == "Bar Chart"
                                        ? std::string("BarChart")
                                        : std::string(PageName(info.param));
                         });

}  // namespace
