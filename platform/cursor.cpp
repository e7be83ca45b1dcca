/*
 * Remembers the current cursor shape process-wide and passes each SetCursor to the installed sink.
 */
#include "platform/cursor.h"

namespace {
HCURSOR g_current = CURSOR_ARROW;
}  // namespace

HCURSOR LoadCursor(void*, CursorResource which) {
    return which == IDC_WAIT ? CURSOR_WAIT : CURSOR_ARROW;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = g_current;
    // Stored first, so a sink calling GetCursor sees the new shape.
    g_current = cursor;
    if (CursorSink* sink = HookSlot<CursorSink>().load()) sink->ShowCursorShape(cursor);
    return previous;
}

HCURSOR GetCursor() {
    return g_current;
}
