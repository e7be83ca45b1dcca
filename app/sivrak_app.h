// The application: one document, one view and one main window for the whole run; the commands
// of the application (Help > Contents, About, Open, Exit and the recent files); the command
// line. The window is
// made with what it works with and the application as the target it asks last, and never calls
// the application otherwise.
#pragma once

#include <QPrinter>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/recent_files.h"
#include "platform/cmd_target.h"
#include "platform/qt/qt_dialog_runner.h"
#include "platform/qt/qt_sinks.h"
#include "platform/scoped_hook.h"

class CMainFrame;
class CSivrakDoc;
class CSivrakView;

// The manual as the install lays it out beside the program: share/doc/sivrak/README.html of the
// prefix whose bin/ holds it. The build puts it at the same place relative to app/, so that the
// window in the build tree finds it too.
QString InstalledManual();

class CSivrakApp : public CCmdTarget {
  public:
    struct CommandLine {
        QString file;  // a report to open at start, empty for none
        bool seeded = false;
        std::int64_t seed = 0;
    };

    // Installs the window's dialog runner and message and cursor sinks.
    CSivrakApp();
    ~CSivrakApp() override;

    // Builds the document, the view and the main window and shows it; opens the report named
    // on the command line. A report that cannot be opened shows its message and then ends the
    // program with status 1 (StartupFailed tells so without an event loop).
    bool InitInstance(const CommandLine& commandLine);
    bool StartupFailed() const { return m_startupFailed; }

    bool OnCmdMsg(unsigned id, CCmdUI* pUI) override;
    void OnAppAbout();
    // Help > Contents: shows the manual in the desktop's web browser, or says where it is
    // missing.
    void OnHelpContents();
    // Asks for a report and reads it into the document, as the recent files do.
    void OnFileOpen();
    // File > Test Data...: asks for a data file, in the folder of the last one, and has the
    // document test it.
    void OnFileTestData();
    void OnAppExit();

    // Reads the report at `path` into the document off the thread of the user interface, with
    // progress; on success it goes first in the recent-file list. Then calls `then` with
    // whether it was opened.
    void OpenDocumentFile(const QString& path, std::function<void(bool)> then = {});
    // Opens recent file `index` (0 for the newest); one that cannot be opened leaves the list.
    void OpenRecentFile(int index);

    CSivrakDoc& Document() { return *m_doc; }
    CSivrakView& View() { return *m_view; }
    CMainFrame& Frame() { return *m_frame; }
    CRecentFileList& RecentFiles() { return m_recent; }

    // Asks for the report to open, in `folder`; empty for Cancel. Replaceable by tests.
    std::function<QString(const QString& folder)> m_askOpenName;
    // Asks for the data file to test, in `folder`; empty for Cancel. Replaceable by tests.
    std::function<QString(const QString& folder)> m_askDataName;
    // The manual that Help > Contents shows: InstalledManual() unless a test says otherwise.
    QString m_manual;
    // Opens `url` in the desktop's program for it (QDesktopServices); whether one took it.
    // Replaceable by tests.
    std::function<bool(const QUrl& url)> m_openUrl;

  private:
    void OnFileMru1() { OpenRecentFile(0); }
    void OnFileMru2() { OpenRecentFile(1); }
    void OnFileMru3() { OpenRecentFile(2); }
    void OnFileMru4() { OpenRecentFile(3); }
    void OnUpdateFileMru(CCmdUI* pCmdUI);

    QtMessageSink m_messages;
    QtCursorSink m_cursor;
    QtDialogRunner m_dialogs;
    QtFileChooser m_files;
    ScopedHook<MessageSink> m_messagesInstalled{&m_messages};
    ScopedHook<CursorSink> m_cursorInstalled{&m_cursor};
    ScopedHook<DialogRunner> m_dialogsInstalled{&m_dialogs};
    ScopedHook<FileChooser> m_filesInstalled{&m_files};

    CRecentFileList m_recent;
    std::unique_ptr<QPrinter> m_printer;
    // Destroyed in reverse: the window (which ends a running command) before the view and the
    // document.
    std::unique_ptr<CSivrakDoc> m_doc;
    std::unique_ptr<CSivrakView> m_view;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_startupFailed = false;
    QString m_dataFolder;  // of the last data file tested
};
