/*
 * Builds the document, the view and the main window, joins them to the message, dialog and file
 * sinks, and answers the application's commands. InitInstance has to succeed before a command is
 * routed here, since the handlers use the window and the document without checking for null. File
 * > Open, the recent files and the command line all end in OpenDocumentFile, which has the
 * window's runner read the report and passes the outcome to a callback. The recent-file list is
 * shared by these paths: a success adds to it, a failed recent file is dropped.
 */
#include "app/sivrak_app.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QThread>
#include <memory>

#include "app/about_dlg.h"
#include "app/file_dialogs.h"
#include "app/main_frame.h"
#include "app/progress_presenter.h"
#include "app/settings.h"
#include "document/sivrak_doc.h"
#include "numerics/models/variates.h"
#include "platform/message_box.h"
#include "res/resource.h"
#include "view/sivrak_view.h"

CAboutDlg::CAboutDlg() : CDialog(*FindDialogTemplate(IDD_ABOUTBOX)) {}

// applicationDirPath needs the QApplication object to exist, so it must be made before a
// CSivrakApp. A program in /usr/bin gives /usr/share/doc/sivrak/README.html; cleanPath folds the
// ".." as text, without looking at the disk.
QString InstalledManual() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           "/../share/doc/sivrak/README.html");
}

CSivrakApp::CSivrakApp()
    : m_manual(InstalledManual()),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

// The window goes first (it ends a running command), then the view and the document; the sinks
// are taken out after them, with the members.
CSivrakApp::~CSivrakApp() {
    // The handler holds a bare pointer to the window's progress presenter, so it is cleared before
    // the window that owns the presenter goes.
    m_messages.m_warningHandler = nullptr;
    m_frame.reset();
    m_view.reset();
    m_doc.reset();
}

bool CSivrakApp::InitInstance(const CommandLine& commandLine) {
    QApplication::setApplicationName("Sivrak");
    QApplication::setWindowIcon(QIcon(":/sivrak.svg"));
    m_recent.Load();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);

    m_doc = std::make_unique<CSivrakDoc>();  // seeds the random sources from the clock
    // A seed from the command line replaces the clock's, and does so before OnNewDocument and any
    // command can draw.
    if (commandLine.seeded) m_doc->SeedSources(commandLine.seed);
    m_doc->SelectSource(RememberedRandomSource());
    m_view = std::make_unique<CSivrakView>();
    m_doc->AddView(m_view.get());
    // Failing here leaves m_frame null: no window exists yet.
    if (!m_doc->OnNewDocument()) return false;

    m_frame = std::make_unique<CMainFrame>(
        CMainFrame::Parts{*m_doc, *m_view, m_recent, *m_printer, *this});
    m_messages.m_warningHandler = [progress = &m_frame->Progress()](const std::string& text) {
        progress->ShowWarning(text);
    };
    // This and the data-file prompt are set here, not in the constructor, so a replacement given
    // before InitInstance is overwritten. m_manual and m_openUrl can be replaced earlier.
    m_askOpenName = [frame = m_frame.get()](const QString& folder) {
        return AskReportToOpen(frame, folder);
    };
    m_askDataName = [frame = m_frame.get()](const QString& folder) {
        return AskDataToOpen(frame, folder);
    };
    m_messages.m_mainWindow = m_frame.get();
    m_dialogs.m_mainWindow = m_frame.get();
    m_files.m_mainWindow = m_frame.get();
    m_frame->RestorePlacement();
    m_frame->show();
    // OnNewDocument ran before there was a window, so the view is told again now.
    m_doc->UpdateAllViews(nullptr, 0, nullptr);

    if (!commandLine.file.isEmpty()) {
        // The outcome arrives through this callback and m_startupFailed; InitInstance returns true
        // even when the report cannot be opened.
        OpenDocumentFile(commandLine.file, [this](bool opened) {
            // A report the user stopped reading is no failure: the window stays.
            if (opened || m_frame->Runner().WasCancelled()) return;
            m_startupFailed = true;
            // Ends the event loop; without one running (a test driving the window) there is
            // nothing to end, and exit() would make every later modal loop return at once.
            if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
        });
    }
    return true;
}

bool CSivrakApp::OnCmdMsg(unsigned id, CCmdUI* pUI) {
    // The recent-file ids must stay consecutive: ID_FILE_MRU_FILE1 + k opens entry k, and
    // OnUpdateFileMru finds k by subtraction.
    return RouteCommand<CSivrakApp>(
        this,
        {
            {ID_HELP_FINDER, &CSivrakApp::OnHelpContents, nullptr},
            {ID_APP_ABOUT, &CSivrakApp::OnAppAbout, nullptr},
            {ID_FILE_OPEN, &CSivrakApp::OnFileOpen, nullptr},
            {ID_FILE_TEST_DATA, &CSivrakApp::OnFileTestData, nullptr},
            {ID_APP_EXIT, &CSivrakApp::OnAppExit, nullptr},
            {ID_FILE_MRU_FILE1, &CSivrakApp::OnFileMru1, &CSivrakApp::OnUpdateFileMru},
            {ID_FILE_MRU_FILE1 + 1, &CSivrakApp::OnFileMru2, &CSivrakApp::OnUpdateFileMru},
            {ID_FILE_MRU_FILE1 + 2, &CSivrakApp::OnFileMru3, &CSivrakApp::OnUpdateFileMru},
            {ID_FILE_MRU_FILE1 + 3, &CSivrakApp::OnFileMru4, &CSivrakApp::OnUpdateFileMru},
        },
        id, pUI);
}

void CSivrakApp::OnUpdateFileMru(CCmdUI* pCmdUI) {
    // With two files listed, entries 0 and 1 are enabled, 2 and 3 greyed.
    pCmdUI->Enable(static_cast<int>(pCmdUI->m_nID - ID_FILE_MRU_FILE1) < m_recent.Files().size());
}

void CSivrakApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CSivrakApp::OnHelpContents() {
    const std::string shown = QDir::toNativeSeparators(m_manual).toStdString();
    if (!QFileInfo(m_manual).isFile()) {
        AfxMessageBox("The manual is not installed: \"" + shown +
                      "\" is missing. The manual page tells of the window and its options: "
                      "man sivrak");
        return;
    }
    if (!m_openUrl(QUrl::fromLocalFile(m_manual))) {
        AfxMessageBox("No web browser could be started to show the manual \"" + shown +
                      "\"; open it in one yourself.");
    }
}

// The dialog opens in the folder of the report last opened or saved, if any. A modified study
// is saved or let go first, as the user answers.
void CSivrakApp::OnFileOpen() {
    if (!m_frame->SaveModified()) return;
    const QString folder =
        m_recent.Files().isEmpty() ? QString() : QFileInfo(m_recent.Files().front()).path();
    const QString path = m_askOpenName(folder);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CSivrakApp::OnFileTestData() {
    const QString path = m_askDataName(m_dataFolder);
    if (path.isEmpty()) return;
    // Remembered as soon as a file is chosen, whatever the test then makes of it.
    m_dataFolder = QFileInfo(path).path();
    m_doc->TestDataFile(QFile::encodeName(path).toStdString());
}

void CSivrakApp::OnAppExit() {
    m_frame->close();
}

void CSivrakApp::OpenDocumentFile(const QString& path, std::function<void(bool)> then) {
    // Shared by both lambdas, which may outlive this call: the reading one writes the result and
    // the finishing one reads it.
    auto opened = std::make_shared<bool>(false);
    const std::string local = QFile::encodeName(path).toStdString();
    m_frame->RunInBackground([this, opened, local] { *opened = m_doc->OnOpenDocument(local); },
                             [this, opened, path, then = std::move(then)] {
                                 // The list is updated before `then` runs, so the callback sees
                                 // the report already in front.
                                 if (*opened) m_recent.Add(path);
                                 if (then) then(*opened);
                             },
                             "Opening " + QFileInfo(path).fileName());
}

void CSivrakApp::OpenRecentFile(int index) {
    if (index < 0 || index >= m_recent.Files().size()) return;
    // Taken before the save question: a save under a new name reorders the list.
    const QString path = m_recent.Files()[index];
    if (!m_frame->SaveModified()) return;
    // Captures the path, not the index, because the list may have changed by the time the read
    // ends. A cancelled read keeps its entry.
    OpenDocumentFile(path, [this, path](bool opened) {
        if (opened || m_frame->Runner().WasCancelled()) return;
        m_recent.Remove(path);
    });
}
