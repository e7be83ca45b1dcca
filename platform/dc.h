// The device context the pages draw on: pens, brushes and fonts selected into it, lines,
// rectangles and text, in the drawing model of the Win32 GDI (integer logical units, y growing
// downward, text placed by the top of its character cell). Implementations: a recording one
// for tests and one on QPainter for the window, printing and every export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scoped_hook.h"

// A colour as 0x00bbggrr.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xff);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xff);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xff);
}

struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CRect&) const = default;
};

// Pen styles: only solid lines are drawn.
enum { PS_SOLID = 0 };

// DrawText formats, with the Win32 values (left and top are 0).
enum : unsigned {
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
};

// A font description; every field not given is the default (0: the face's normal weight).
struct LOGFONT {
    // Positive: the character cell height (ascent + descent) in logical units.
    int lfHeight = 0;
    std::string lfFaceName;
};

struct LOGPEN {
    int lopnStyle = PS_SOLID;
    int lopnWidth = 1;
    COLORREF lopnColor = RGB(0, 0, 0);
};

// A pen, brush or font. It exists (has a handle) between its Create call and DeleteObject or
// its destruction; it may be created anew after a deletion.
class CGdiObject {
  public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    // Handles are unique in the process; 0 means none.
    unsigned long GetSafeHandle() const { return m_handle; }
    // Releases the handle; false when there is none.
    bool DeleteObject();

  protected:
    // Gives the object a new handle; false when it already has one.
    bool Attach();

  private:
    friend class CDC;
    unsigned long m_handle = 0;
    bool m_stock = false;  // a device context's default object: never reported
};

class CPen : public CGdiObject {
  public:
    bool CreatePen(int style, int width, COLORREF color);
    LOGPEN m_logPen;
};

class CBrush : public CGdiObject {
  public:
    bool CreateSolidBrush(COLORREF color);
    COLORREF m_color = RGB(255, 255, 255);
};

class CFont : public CGdiObject {
  public:
    bool CreateFontIndirect(const LOGFONT* description);
    LOGFONT m_logFont;
};

// Told of every pen, brush and font made and released (not of a context's defaults), so that
// a test can check that a drawing routine releases what it makes. Installed with
// ScopedHook<GdiObserver>.
class GdiObserver {
  public:
    virtual ~GdiObserver() = default;
    virtual void OnCreated(const CGdiObject& object) = 0;
    virtual void OnDeleted(const CGdiObject& object) = 0;
};

// Where DrawText puts the top left of a single line of `extent` in `rect`: left, centred or
// right; top, vertically centred or bottom; positions truncated as the GDI does.
CPoint TextOrigin(const CRect& rect, unsigned format, CSize extent);

// The device context. It starts with a black pen of width 1, a white brush and a default font
// selected and the current position at (0, 0). Text is drawn black on an opaque white cell,
// the GDI's defaults, which the pages never change. A selected object's description is copied
// when it is selected, so a later change or deletion of the object does not change drawing.
class CDC {
  public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // Selects an existing object and returns the one selected before; an object without a
    // handle is not selected and nullptr is returned.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);

    // Moves the current position; returns the previous one.
    CPoint MoveTo(int x, int y);
    // A line from the current position to (x, y), which it leaves out, with the pen; the
    // current position becomes (x, y).
    bool LineTo(int x, int y);
    // Outlined with the pen and filled with the brush; covers columns left .. right - 1 and
    // rows top .. bottom - 1, outline included.
    bool Rectangle(int left, int top, int right, int bottom);
    // The polygon through `count` points, closed back to the first: filled with the brush
    // and outlined with the pen.
    bool Polygon(const CPoint* points, int count);
    // One line of text, the top left of its character cell at (x, y).
    bool TextOut(int x, int y, const std::string& text);
    // One line of text placed in `rect` by `format` (single line, no clipping); returns the
    // text's height.
    int DrawText(const std::string& text, const CRect& rect, unsigned format);
    // The width and cell height that one line of text takes in the selected font.
    CSize GetTextExtent(const std::string& text) { return TextExtent(text); }

    CPoint GetCurrentPosition() const { return m_position; }
    const LOGPEN& CurrentPen() const { return m_pen; }
    COLORREF CurrentBrush() const { return m_brush; }
    const LOGFONT& CurrentFont() const { return m_font; }
    CPen* SelectedPen() const { return m_selectedPen; }
    CBrush* SelectedBrush() const { return m_selectedBrush; }
    CFont* SelectedFont() const { return m_selectedFont; }
    // True while each of the three defaults is selected.
    bool HasDefaultsSelected() const;

  protected:
    // The drawing itself, with the selected objects' descriptions at hand.
    virtual void DrawLine(CPoint from, CPoint to) = 0;
    virtual void DrawRectangle(const CRect& rect) = 0;
    virtual void DrawPolygon(const std::vector<CPoint>& points) = 0;
    virtual void DrawTextAt(int x, int y, const std::string& text) = 0;
    // The width and cell height of one line of text in the selected font.
    virtual CSize TextExtent(const std::string& text) = 0;
    // DrawText's drawing: by default the line at its TextOrigin.
    virtual void DrawTextInRect(const std::string& text, const CRect& rect, unsigned format);
    virtual void OnMoveTo(CPoint) {}
    virtual void OnSelect(const CGdiObject&) {}

  private:
    // Makes `object` the selected one of its kind and returns the one before.
    template <class T>
    T* Swap(T*& selected, T* object) {
        T* previous = selected;
        selected = object;
        OnSelect(*object);
        return previous;
    }

    CPen m_defaultPen;
    CBrush m_defaultBrush;
    CFont m_defaultFont;
    CPen* m_selectedPen;
    CBrush* m_selectedBrush;
    CFont* m_selectedFont;
    LOGPEN m_pen;
    COLORREF m_brush;
    LOGFONT m_font;
    CPoint m_position;
};
