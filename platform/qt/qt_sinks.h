// The window's message boxes and wait cursor behind the platform's sinks. Both may be called
// from the thread that runs a command: they do their work on the thread of the user interface.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/cursor.h"
#include "platform/file_chooser.h"
#include "platform/message_box.h"

// The title of every message box: the application's name.
inline constexpr const char* kMessageTitle = "Sivrak";

// The window a message box or dialog opens over and centred on: the modal dialog in front when
// one is open, else `mainWindow`, else (without a main window) the active window.
QWidget* DialogParent(QWidget* mainWindow);

// A modal message box over the main window, waited for.
class QtMessageSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text, MessageKind kind) override;
    QPointer<QWidget> m_mainWindow;
    // When set, warnings after which the work goes on (MB_ICONWARNING) go here instead of a
    // message box, on the thread that gives them: the window shows them beside its progress.
    std::function<void(const std::string&)> m_warningHandler;
};

// Sets the application's override cursor while long work runs. The window stays alive
// meanwhile, so the cursor is the busy arrow, which still clicks Cancel.
class QtCursorSink : public CursorSink {
  public:
    void ShowCursorShape(HCURSOR cursor) override;
};

// The desktop's open-file dialog over the dialog in front (or the main window), waited for.
class QtFileChooser : public FileChooser {
  public:
    std::optional<std::string> ChooseFileToRead(const std::string& title,
                                                const std::string& start) override;
    QPointer<QWidget> m_mainWindow;
};
