// The GDI drawing model on QPainter, pixel by pixel on an image: where text, rectangles and
// lines land.
#include "platform/qt/qt_dc.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>

namespace {

// A black image, so that the white cell behind text shows where the text's cell lies.
QImage BlackImage() {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

bool IsWhite(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

TEST(QtDcTest, FontHeightIsTheCellHeight) {
    QImage image = BlackImage();
    for (const char* face : {"Arial", "sans serif"}) {
        for (int height : {12, 15, 40}) {
            LOGFONT lf;
            lf.lfHeight = height;
            lf.lfFaceName = face;
            const CQtDC::ScaledFont f = CQtDC::FontFor(lf);
            const QFontMetricsF m(f.font, &image);
            EXPECT_NEAR((m.ascent() + m.descent()) * f.scale, height, 0.05)
                << face << " " << height;
        }
    }
}

TEST(QtDcTest, TextCellStartsAtYAndIsAsHighAsTheFont) {
    QImage image = BlackImage();
    {
        QPainter painter(&image);
        CQtDC dc(&painter);
        CFont font;
        LOGFONT lf;
        lf.lfHeight = 15;
        lf.lfFaceName = "Arial";
        font.CreateFontIndirect(&lf);
        CFont* previous = dc.SelectObject(&font);
        dc.TextOut(10, 20, "HH");
        dc.SelectObject(previous);
    }
    // The opaque cell: rows 20 to 34, beginning at column 10.
    EXPECT_FALSE(IsWhite(image, 10, 19));
    EXPECT_TRUE(IsWhite(image, 10, 20));
    EXPECT_TRUE(IsWhite(image, 10, 34));
    EXPECT_FALSE(IsWhite(image, 10, 35));
    EXPECT_FALSE(IsWhite(image, 9, 25));
    // The glyphs are dark inside it.
    int dark = 0;
    for (int y = 20; y < 35; ++y) {
        for (int x = 10; x < 30; ++x) dark += qGray(image.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 10);
}

TEST(QtDcTest, RectangleCoversRightMinusLeftColumns) {
    QImage image = BlackImage();
    {
        QPainter painter(&image);
        CQtDC dc(&painter);
        dc.Rectangle(2, 2, 6, 6);  // default pen and brush: black outline, white fill
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* previous = dc.SelectObject(&pen);
        dc.Rectangle(10, 10, 11, 20);  // one unit wide
        dc.Rectangle(20, 10, 30, 10);  // no height: nothing
        dc.SelectObject(previous);
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));  // the outline
    EXPECT_TRUE(IsWhite(image, 3, 3));            // the fill
    EXPECT_TRUE(IsWhite(image, 4, 4));
    EXPECT_FALSE(IsWhite(image, 6, 3));  // column 6 and row 6 are outside
    EXPECT_FALSE(IsWhite(image, 3, 6));
    EXPECT_TRUE(IsWhite(image, 10, 10));
    EXPECT_TRUE(IsWhite(image, 10, 19));
    EXPECT_FALSE(IsWhite(image, 11, 15));
    EXPECT_FALSE(IsWhite(image, 10, 20));
    for (int x = 20; x < 30; ++x) EXPECT_FALSE(IsWhite(image, x, 10));
}

TEST(QtDcTest, LineLeavesOutItsEndPoint) {
    QImage image = BlackImage();
    {
        QPainter painter(&image);
        CQtDC dc(&painter);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* previous = dc.SelectObject(&pen);
        dc.MoveTo(10, 10);
        dc.LineTo(15, 10);
        dc.MoveTo(30, 40);
        dc.LineTo(30, 30);  // upward
        dc.SelectObject(previous);
    }
    for (int x = 10; x < 15; ++x) EXPECT_TRUE(IsWhite(image, x, 10)) << x;
    EXPECT_FALSE(IsWhite(image, 15, 10));
    EXPECT_FALSE(IsWhite(image, 9, 10));
    for (int y = 31; y <= 40; ++y) EXPECT_TRUE(IsWhite(image, 30, y)) << y;
    EXPECT_FALSE(IsWhite(image, 30, 30));
}

}  // namespace
