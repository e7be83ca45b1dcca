/*
 * Gives pens, brushes and fonts their handles and keeps a device context's drawing state, leaving
 * the drawing itself to virtual functions of a derived class. A Create call attaches a handle and
 * then stores the description; SelectObject copies that description into the context, where the
 * derived class finds it while drawing. The handle counter and the observer hook are shared by the
 * whole process.
 */
#include "platform/dc.h"

namespace {

// Drawing runs on the user-interface thread only, so these need no lock.
unsigned long g_nextHandle = 1;

}  // namespace

// By now the pen, brush or font part is gone, so an observer told from here may use only the
// CGdiObject part, such as the handle.
CGdiObject::~CGdiObject() {
    DeleteObject();
}

bool CGdiObject::Attach() {
    if (m_handle != 0) return false;
    m_handle = g_nextHandle++;
    GdiObserver* observer = HookSlot<GdiObserver>().load();
    if (observer && !m_stock) observer->OnCreated(*this);
    return true;
}

bool CGdiObject::DeleteObject() {
    if (m_handle == 0) return false;
    GdiObserver* observer = HookSlot<GdiObserver>().load();
    // Reported while the handle is still set, so an observer can match it to the one seen in
    // OnCreated.
    if (observer && !m_stock) observer->OnDeleted(*this);
    m_handle = 0;
    return true;
}

bool CPen::CreatePen(int style, int width, COLORREF color) {
    // A pen that still has a handle keeps its old description; call DeleteObject before creating
    // it anew.
    if (!Attach()) return false;
    m_logPen = {style, width, color};
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
    if (!Attach()) return false;
    m_color = color;
    return true;
}

bool CFont::CreateFontIndirect(const LOGFONT* description) {
    if (!description || !Attach()) return false;
    m_logFont = *description;
    return true;
}

CPoint TextOrigin(const CRect& rect, unsigned format, CSize extent) {
    CPoint origin{rect.left, rect.top};
    if (format & DT_RIGHT) {
        origin.x = rect.right - extent.cx;
    } else if (format & DT_CENTER) {
        // Integer division drops the fraction toward zero: from 10 to 110 with a text 31 wide
        // gives 89 / 2 = 44. A text wider than the rectangle can start left of it.
        origin.x = (rect.left + rect.right - extent.cx) / 2;
    }
    if (format & DT_BOTTOM) {
        origin.y = rect.bottom - extent.cy;
    } else if (format & DT_VCENTER) {
        origin.y = (rect.top + rect.bottom - extent.cy) / 2;
    }
    return origin;
}

CDC::CDC()
    : m_selectedPen(&m_defaultPen),
      m_selectedBrush(&m_defaultBrush),
      m_selectedFont(&m_defaultFont),
      m_brush(RGB(255, 255, 255)) {
    // Set before the Create calls, since Attach reports an object not marked as stock.
    m_defaultPen.m_stock = m_defaultBrush.m_stock = m_defaultFont.m_stock = true;
    m_defaultPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_defaultBrush.CreateSolidBrush(RGB(255, 255, 255));
    // The GDI's default is its bitmap system font; "System" falls back to the desktop's
    // ordinary sans face, which is what a page that never selects a font should get.
    LOGFONT system;
    system.lfHeight = 16;
    system.lfFaceName = "System";
    m_defaultFont.CreateFontIndirect(&system);
    m_pen = m_defaultPen.m_logPen;
    m_font = m_defaultFont.m_logFont;
}

CDC::~CDC() = default;

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || pen->GetSafeHandle() == 0) return nullptr;
    // Copied before Swap, so OnSelect already finds the new description in CurrentPen.
    m_pen = pen->m_logPen;
    return Swap(m_selectedPen, pen);
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || brush->GetSafeHandle() == 0) return nullptr;
    m_brush = brush->m_color;
    return Swap(m_selectedBrush, brush);
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || font->GetSafeHandle() == 0) return nullptr;
    m_font = font->m_logFont;
    return Swap(m_selectedFont, font);
}

bool CDC::HasDefaultsSelected() const {
    // Compares objects, not descriptions: another pen that is black and 1 wide still gives false.
    return m_selectedPen == &m_defaultPen && m_selectedBrush == &m_defaultBrush &&
           m_selectedFont == &m_defaultFont;
}

CPoint CDC::MoveTo(int x, int y) {
    const CPoint previous = m_position;
    m_position = {x, y};
    OnMoveTo(m_position);
    return previous;
}

bool CDC::LineTo(int x, int y) {
    DrawLine(m_position, {x, y});
    m_position = {x, y};
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    DrawRectangle({left, top, right, bottom});
    return true;
}

bool CDC::Polygon(const CPoint* points, int count) {
    if (count < 2) return false;
    DrawPolygon(std::vector<CPoint>(points, points + count));
    return true;
}

bool CDC::TextOut(int x, int y, const std::string& text) {
    DrawTextAt(x, y, text);
    return true;
}

int CDC::DrawText(const std::string& text, const CRect& rect, unsigned format) {
    DrawTextInRect(text, rect, format);
    // The full text height, whatever the rectangle or format.
    return TextExtent(text).cy;
}

void CDC::DrawTextInRect(const std::string& text, const CRect& rect, unsigned format) {
    const CPoint origin = TextOrigin(rect, format, TextExtent(text));
    DrawTextAt(origin.x, origin.y, text);
}
