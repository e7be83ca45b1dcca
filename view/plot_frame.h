// The frame both plots lay out in their area: the vertical axis 30 units right of the area's
// left edge (the band for the value labels; wider when a label needs it), its top 20 units below
// the area's top, the horizontal axis 15 units above the area's bottom (the band for the grid or
// class labels).
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dc.h"

// The band left of the vertical axis for the value labels, unless a label is wider.
inline constexpr int kValueBand = 30;

// The plot rectangle of a page for a client rectangle: the header lines take 60 units at the
// top, the right-hand texts of the bar-chart page 40 at the right.
inline CRect PagePlotRect(const CRect& client) {
    return {client.left, client.top + 60, client.right - 40, client.bottom};
}

struct PlotFrame {
    // `band`: the units left of the vertical axis, kValueBand unless a value label needs more.
    explicit PlotFrame(const CRect& area, int band = kValueBand)
        : right(area.right),
          x0(area.left + band),
          ytop(area.top + 20),
          y0(area.bottom - 15),
          W(static_cast<std::int64_t>(area.right) - x0),
          H(static_cast<std::int64_t>(y0) - ytop) {}

    // Whether the plot has a positive width and height: a smaller window draws no plot.
    bool HasRoom() const { return W > 0 && H > 0; }

    // Both axes, with the pen selected.
    void DrawAxes(CDC* pDC) const {
        pDC->MoveTo(x0, y0);
        pDC->LineTo(x0, ytop);
        pDC->MoveTo(x0, y0);
        pDC->LineTo(right, y0);
    }
    // A tick mark across the vertical axis at y.
    void DrawVerticalTick(CDC* pDC, int y) const {
        pDC->MoveTo(x0 - 2, y);
        pDC->LineTo(x0 + 2, y);
    }

    int right;
    int x0;    // the vertical axis
    int ytop;  // the upper end of the vertical axis
    int y0;    // the horizontal axis
    // The plot's width and height, wide so that products with counts cannot overflow.
    std::int64_t W;
    std::int64_t H;
};

// printf formatting into a string; the pages' texts are short.
inline std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The box a text takes on the page: at (x, y), its extent measured in the selected font.
inline CRect TextBox(int x, int y, CSize extent) {
    return {x, y, x + extent.cx, y + extent.cy};
}
// The box of a text DrawText places in `rect` by `format`.
inline CRect TextBox(const CRect& rect, unsigned format, CSize extent) {
    const CPoint at = TextOrigin(rect, format, extent);
    return TextBox(at.x, at.y, extent);
}

// The least room between two labels side by side in the selected font: the width of a blank,
// as between words, and at least a unit. Labels one above another may touch, as lines of text
// do (a cell holds its own leading).
inline int LabelGap(CDC* pDC) {
    return std::max(1, pDC->GetTextExtent(" ").cx);
}

// The words of `text` in lines no wider than `width` in the selected font (a word wider than
// that has a line of its own).
std::vector<std::string> WrapWords(CDC* pDC, const std::string& text, int width);

// The pages' header font: "Arial", cells 15 units high.
inline LOGFONT HeaderFont() {
    LOGFONT f;
    f.lfHeight = 15;
    f.lfFaceName = "Arial";
    return f;
}

// The plots' label font: "sans serif", cells 12 units high.
inline LOGFONT LabelFont() {
    LOGFONT f;
    f.lfHeight = 12;
    f.lfFaceName = "sans serif";
    return f;
}

// A solid pen made for as long as it lives, then released; whoever draws with it selects it.
class OwnedPen {
  public:
    OwnedPen(int width, COLORREF color) { m_pen.CreatePen(PS_SOLID, width, color); }
    ~OwnedPen() { m_pen.DeleteObject(); }
    OwnedPen(const OwnedPen&) = delete;
    OwnedPen& operator=(const OwnedPen&) = delete;

    CPen* Get() { return &m_pen; }

  private:
    CPen m_pen;
};

// A solid pen made and selected into a device context for as long as it lives, then selected
// out and released.
class SolidPen {
  public:
    SolidPen(CDC* pDC, int width, COLORREF color)
        : m_dc(pDC), m_pen(width, color), m_previous(pDC->SelectObject(m_pen.Get())) {}
    ~SolidPen() { m_dc->SelectObject(m_previous); }
    SolidPen(const SolidPen&) = delete;
    SolidPen& operator=(const SolidPen&) = delete;

  private:
    CDC* m_dc;
    OwnedPen m_pen;
    CPen* m_previous;
};

// A solid pen of width 1 and a solid brush of one colour, made and selected into a device
// context for as long as it lives, then selected out (the brush first) and released: what the
// pages fill shapes with.
class SolidFill {
  public:
    SolidFill(CDC* pDC, COLORREF color) : m_pen(pDC, 1, color), m_dc(pDC) {
        m_brush.CreateSolidBrush(color);
        m_previousBrush = pDC->SelectObject(&m_brush);
    }
    ~SolidFill() {
        m_dc->SelectObject(m_previousBrush);
        m_brush.DeleteObject();
    }
    SolidFill(const SolidFill&) = delete;
    SolidFill& operator=(const SolidFill&) = delete;

  private:
    SolidPen m_pen;
    CDC* m_dc;
    CBrush m_brush;
    CBrush* m_previousBrush;
};
