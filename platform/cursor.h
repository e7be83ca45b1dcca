// The mouse cursor shape during long work. The front end installs a sink that shows it (the
// Qt application sets the override cursor); without one the shape is only remembered.
#pragma once

#include "platform/scoped_hook.h"

enum HCURSOR { CURSOR_ARROW, CURSOR_WAIT };
enum CursorResource { IDC_ARROW, IDC_WAIT };

// `instance` is unused; the system cursors need none.
HCURSOR LoadCursor(void* instance, CursorResource which);
// Shows `cursor` and returns the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor shown now; CURSOR_ARROW at start.
HCURSOR GetCursor();

// Installed with ScopedHook<CursorSink>.
class CursorSink {
  public:
    virtual ~CursorSink() = default;
    virtual void ShowCursorShape(HCURSOR cursor) = 0;
};

// Shows the wait cursor for its lifetime; Restore() puts the previous one back earlier.
// Leaving a command by an exception still restores the cursor.
class CWaitCursorScope {
  public:
    CWaitCursorScope() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~CWaitCursorScope() { Restore(); }
    void Restore() {
        if (m_active) SetCursor(m_previous);
        m_active = false;
    }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

  private:
    HCURSOR m_previous;
    bool m_active = true;
};
