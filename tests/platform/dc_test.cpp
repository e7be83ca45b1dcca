// The device context's bookkeeping: where DrawText puts a line, what SelectObject hands back,
// and the recording context's account of the objects' lives.
#include "platform/dc.h"

#include <gtest/gtest.h>

#include "platform/recording_dc.h"

namespace {

TEST(DcTest, TextOriginPlacesTheLineByTheFormat) {
    const CSize extent{20, 12};
    const struct {
        CRect rect;
        unsigned format;
        CPoint origin;
    } cases[] = {
        // The class and grid labels: centred on a rectangle 2 or 3 wide, on its bottom edge.
        {{99, 500, 101, 515}, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP, {90, 503}},
        {{98, 500, 101, 515}, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP, {89, 503}},
        // The count labels: right edge on the rectangle's, centred on a rectangle 2 high.
        {{0, 99, 27, 101}, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP, {7, 94}},
        {{5, 6, 50, 60}, DT_SINGLELINE, {5, 6}},
        // Negative sums truncate toward zero.
        {{-3, -3, 0, 0}, DT_CENTER | DT_VCENTER, {-11, -7}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOrigin(c.rect, c.format, extent), c.origin) << c.format;
    }
}

TEST(DcTest, SelectObjectHandsBackThePreviousObject) {
    CRecordingDC dc;
    CPen unmade;
    EXPECT_EQ(dc.SelectObject(&unmade), nullptr);  // no handle: not selected
    CPen red, blue;
    ASSERT_TRUE(red.CreatePen(PS_SOLID, 2, RGB(255, 0, 0)));
    EXPECT_FALSE(red.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));  // made once until released
    blue.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* original = dc.SelectObject(&red);
    EXPECT_EQ(dc.SelectObject(&blue), &red);
    EXPECT_EQ(dc.CurrentPen().lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(dc.SelectObject(original), &blue);
    EXPECT_EQ(dc.CurrentPen().lopnWidth, 1);
    EXPECT_EQ(dc.CurrentPen().lopnColor, RGB(0, 0, 0));
    red.DeleteObject();
    EXPECT_TRUE(red.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));  // made anew after release
    red.DeleteObject();
    blue.DeleteObject();
    EXPECT_EQ(dc.ObjectFaults(), "");
}

TEST(DcTest, RecordingContextReportsObjectsLeftOrReleasedWhileSelected) {
    CRecordingDC dc;
    CFont kept;
    LOGFONT lf;
    lf.lfHeight = 12;
    kept.CreateFontIndirect(&lf);
    CBrush selected;
    selected.CreateSolidBrush(RGB(1, 2, 3));
    dc.SelectObject(&selected);
    selected.DeleteObject();
    const std::string faults = dc.ObjectFaults();
    EXPECT_NE(faults.find("released while selected"), std::string::npos) << faults;
    EXPECT_NE(faults.find("not released"), std::string::npos) << faults;
    EXPECT_NE(faults.find("not selected back"), std::string::npos) << faults;
}

}  // namespace
