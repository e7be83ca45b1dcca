// The main window: the menu, toolbar and status bar built from the main resource set, one action
// per command shared by its menu item, button and keys, the view's drawing surface, and the
// running of commands off the thread of the user interface with a progress dialog.
//
// Commands and their enabling go the route of the document, then the window, then the
// application: the first that knows the id answers. A command nobody knows stays greyed.
#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/background_command.h"
#include "platform/cmd_target.h"

class CSivrakApp;
class CSivrakDoc;
class CSivrakView;
class CViewWidget;
class QAction;
class QLabel;
class QMenu;
class QProgressDialog;
class QTimer;
class QToolBar;

// The export dialog: a file name with the picture or table type chosen.
QString AskExportName(QWidget* parent, const QString& suggested);

class CMainFrame : public QMainWindow, public CCmdTarget {
  public:
    CMainFrame(CSivrakApp& app, CSivrakDoc& doc, CSivrakView& view);
    ~CMainFrame() override;

    // The window's own commands: Save, Save As, Print, Print Preview, the two bars and the
    // curves' Monte Carlo error.
    bool OnCmdMsg(unsigned id, CCmdUI* pUI) override;

    // Carries out command `id` as its menu item, button or key would: nothing when disabled.
    void OnCommand(int id);
    // Whether command `id` is enabled now: by the route's update handlers, and never while a
    // command runs, except the ones that do not touch the document.
    bool IsCommandEnabled(int id);
    // Asks every update handler again and enables the actions accordingly.
    void UpdateCommandUI();

    // Runs `work` (which may touch the document) on the command thread, with the commands
    // disabled, the page frozen and `doing` in the status bar meanwhile; then `finished` on
    // this thread.
    void RunInBackground(std::function<void()> work, std::function<void()> finished = {},
                         const QString& doing = QStringLiteral("Working"));
    bool IsBusy() const { return m_runner.IsRunning(); }
    BackgroundCommand& Runner() { return m_runner; }

    // Gives the window the size and place it had when it was last closed; the first time (or
    // when the screens no longer hold that place), 800x600 or less where the screen's free area
    // is smaller, in the middle of that area.
    void RestorePlacement();

    // The title: the document's file name (or "result") and " - Modelling".
    void UpdateTitle();
    // Shows the recent files in the File menu in place of "Recent File", deep paths shortened in
    // the middle; pointing at one shows its whole path in the status bar.
    void UpdateRecentFileMenu();

    // Saves to `path` (".txt" added when it has no extension) and on success names the
    // document after it and puts it first among the recent files.
    bool SaveDocumentAs(QString path);
    // Draws the page on `printer`: the window's layout at the size it has on the screen,
    // shrunk to fit the printable area when it is larger.
    void PrintPage(QPrinter& printer);

    QAction* Action(int id) const;
    CViewWidget* ViewWidget() const { return m_viewWidget; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QLabel* IdleLabel() const { return m_idleLabel; }
    QProgressDialog* ProgressDialog() const { return m_progress; }

    // Shows a warning after which the running command goes on (the study outgrows the random
    // stream's period) in its progress dialog, and once it has ended in the status bar.
    // Callable from the command's thread.
    void ShowWarning(const std::string& text);

    // Writes the page to `path` as its extension says (PNG, SVG, PDF or CSV), at the window's
    // size; a message tells why when it cannot.
    bool ExportPage(const QString& path);

    // Ask for the report to open, the name to save under and the file to export to; empty for
    // Cancel. Replaceable by tests.
    std::function<QString(const QString& folder)> m_askOpenName;
    std::function<QString(const QString& suggested)> m_askSaveName;
    std::function<QString(const QString& suggested)> m_askExportName;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Shows status tips cut to the room the status bar's message has beside its panes: a long
    // path loses its middle, a long prompt its end.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();

    void OnFileSave();
    void OnFileSaveAs();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFileExport();
    void OnEditCopy();
    void OnUpdatePageOut(CCmdUI* pCmdUI);
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnViewMonteCarloError();
    void OnModelLongPeriodSource();

    // The progress dialog: shown once the running experiment has reported for half a second,
    // or at once with a warning; kept up to date while it runs.
    void UpdateProgress();
    // "Ready" in the status bar, or the warning of the last run, which stays until the next
    // command on the document starts.
    void ShowIdleText();

    CSivrakApp& m_app;
    CSivrakDoc& m_doc;
    CSivrakView& m_view;
    CViewWidget* m_viewWidget = nullptr;
    std::map<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_idleLabel = nullptr;
    std::map<int, QLabel*> m_indicators;
    bool m_scrollLock = false;

    BackgroundCommand m_runner;
    QTimer* m_progressTimer = nullptr;
    QProgressDialog* m_progress = nullptr;
    // Of the running or last command: in the progress dialog, then in the status bar.
    QString m_warning;
    // What the running command does, in the status bar while it runs.
    QString m_doing;
    bool m_closeWhenDone = false;
};
