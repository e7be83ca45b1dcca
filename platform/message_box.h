// Messages to the user. The front end installs a sink (a message box in the window, a line on
// standard error in the batch front end, a recorder in tests).
#pragma once

#include <string>

#include "platform/scoped_hook.h"

// MB_ICONWARNING is a warning after which the work goes on; the others come with a refusal or
// stand alone.
enum MessageKind { MB_ICONEXCLAMATION, MB_ICONINFORMATION, MB_ICONSTOP, MB_ICONWARNING };

// Installed with ScopedHook<MessageSink>.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
};

// Shows `text` through the installed sink (standard error when none is installed).
void AfxMessageBox(const std::string& text, MessageKind kind = MB_ICONEXCLAMATION);

// The standard text shown when memory runs out inside a command.
inline constexpr const char* kOutOfMemoryMessage = "Out of memory.";
