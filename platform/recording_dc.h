// A device context that draws nothing and notes every call with its arguments and the pen,
// brush and font selected at the time, and every pen, brush and font made, selected and
// released while it lives: what tests of the pages check the drawing against.
#pragma once

#include <string>
#include <vector>

#include "platform/dc.h"

class CRecordingDC : public CDC, private GdiObserver {
  public:
    enum class Op { Create, Select, Delete, MoveTo, LineTo, Rectangle, Polygon, TextOut, DrawText };

    struct Call {
        Op op;
        // MoveTo, LineTo, TextOut: the point in x, y. Rectangle, DrawText: the rectangle.
        // LineTo: `from` is where the line starts.
        CRect rect;
        CPoint from;
        std::string text;
        unsigned format = 0;
        // Polygon: its points.
        std::vector<CPoint> points;
        // Create, Select, Delete: the object's handle.
        unsigned long handle = 0;
        LOGPEN pen;
        COLORREF brush = 0;
        LOGFONT font;
        int x() const { return rect.left; }
        int y() const { return rect.top; }
    };

    // Installs itself as the GDI observer while it lives; one recording context at a time.
    CRecordingDC();

    // Text extents: every character `charWidth` wide, the cell as high as the font asks.
    int charWidth = 7;

    std::vector<Call> calls;

    // The calls of one kind, in order.
    std::vector<Call> Of(Op op) const;
    // What is wrong with the objects' lives, empty when nothing: an object made but not
    // released, released while still selected, or a default not selected back at the end.
    std::string ObjectFaults() const;

  protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawRectangle(const CRect& rect) override;
    void DrawPolygon(const std::vector<CPoint>& points) override;
    void DrawTextAt(int x, int y, const std::string& text) override;
    CSize TextExtent(const std::string& text) override;
    void DrawTextInRect(const std::string& text, const CRect& rect, unsigned format) override;
    void OnMoveTo(CPoint to) override;
    void OnSelect(const CGdiObject& object) override;

  private:
    void OnCreated(const CGdiObject& object) override;
    void OnDeleted(const CGdiObject& object) override;
    Call Note(Op op) const;

    ScopedHook<GdiObserver> m_observing;
    std::vector<unsigned long> m_live;
    std::vector<std::string> m_faults;
};
