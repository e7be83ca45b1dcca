#include "platform/cursor.h"

namespace {
HCURSOR g_current = CURSOR_ARROW;
CursorSink* g_sink = nullptr;
}  // namespace

HCURSOR LoadCursor(void*, CursorResource which) {
    return which == IDC_WAIT ? CURSOR_WAIT : CURSOR_ARROW;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = g_current;
    g_current = cursor;
    if (g_sink) g_sink->ShowCursorShape(cursor);
    return previous;
}

CursorSink* SetCursorSink(CursorSink* sink) {
    CursorSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

HCURSOR GetCursor() {
    return g_current;
}
