#include "platform/recording_dc.h"

#include <algorithm>

CRecordingDC::CRecordingDC() : m_observing(this) {}

CRecordingDC::Call CRecordingDC::Note(Op op) const {
    Call call{};
    call.op = op;
    call.pen = CurrentPen();
    call.brush = CurrentBrush();
    call.font = CurrentFont();
    return call;
}

std::vector<CRecordingDC::Call> CRecordingDC::Of(Op op) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

std::string CRecordingDC::ObjectFaults() const {
    std::string faults;
    for (const std::string& f : m_faults) faults += f + "\n";
    for (unsigned long h : m_live) faults += "object " + std::to_string(h) + " not released\n";
    if (!HasDefaultsSelected()) faults += "a default object is not selected back\n";
    return faults;
}

void CRecordingDC::DrawLine(CPoint from, CPoint to) {
    Call call = Note(Op::LineTo);
    call.rect = {to.x, to.y, to.x, to.y};
    call.from = from;
    calls.push_back(call);
}

void CRecordingDC::DrawRectangle(const CRect& rect) {
    Call call = Note(Op::Rectangle);
    call.rect = rect;
    calls.push_back(call);
}

void CRecordingDC::DrawPolygon(const std::vector<CPoint>& points) {
    Call call = Note(Op::Polygon);
    call.points = points;
    calls.push_back(call);
}

void CRecordingDC::DrawTextAt(int x, int y, const std::string& text) {
    Call call = Note(Op::TextOut);
    call.rect = {x, y, x, y};
    call.text = text;
    calls.push_back(call);
}

CSize CRecordingDC::TextExtent(const std::string& text) {
    return {charWidth * static_cast<int>(text.size()), CurrentFont().lfHeight};
}

void CRecordingDC::DrawTextInRect(const std::string& text, const CRect& rect, unsigned format) {
    Call call = Note(Op::DrawText);
    call.rect = rect;
    call.text = text;
    call.format = format;
    calls.push_back(call);
}

void CRecordingDC::OnMoveTo(CPoint to) {
    Call call = Note(Op::MoveTo);
    call.rect = {to.x, to.y, to.x, to.y};
    calls.push_back(call);
}

void CRecordingDC::OnSelect(const CGdiObject& object) {
    Call call = Note(Op::Select);
    call.handle = object.GetSafeHandle();
    calls.push_back(call);
}

void CRecordingDC::OnCreated(const CGdiObject& object) {
    Call call = Note(Op::Create);
    call.handle = object.GetSafeHandle();
    calls.push_back(call);
    m_live.push_back(call.handle);
}

void CRecordingDC::OnDeleted(const CGdiObject& object) {
    const unsigned long h = object.GetSafeHandle();
    Call call = Note(Op::Delete);
    call.handle = h;
    calls.push_back(call);
    std::erase(m_live, h);
    if (&object == SelectedPen() || &object == SelectedBrush() || &object == SelectedFont()) {
        m_faults.push_back("object " + std::to_string(h) + " released while selected");
    }
}
