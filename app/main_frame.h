// The main window: the menu, toolbar and status bar built from the main resource set, one action
// per command shared by its menu item, button and keys, the view's drawing surface, and the
// running of commands off the thread of the user interface with their progress.
//
// Commands and their enabling go the route of the document, then the window (its own commands,
// then those that take the page out), then the target it was given to ask next (the
// application's): the first that knows the id answers. A command nobody knows stays greyed.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "app/background_command.h"
#include "platform/cmd_target.h"

class CPageCommands;
class CProgressPresenter;
class CRecentFileList;
class CRecentFileMenu;
class CSivrakDoc;
class CSivrakView;
class CViewWidget;
class QAction;
class QLabel;
class QPrinter;
class QProgressDialog;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget {
  public:
    // What the window works with: made before it, and outliving it.
    struct Parts {
        CSivrakDoc& doc;
        CSivrakView& view;
        // Shown in the File menu; Save As puts the file it writes first.
        CRecentFileList& recentFiles;
        // Keeps the print setup from one job to the next.
        QPrinter& printer;
        // Asked about the commands that neither the document nor the window knows.
        CCmdTarget& next;
    };
    explicit CMainFrame(const Parts& parts);
    ~CMainFrame() override;

    // The window's own commands (Save, Save As, the two bars, the curves' Monte Carlo error and
    // the random source), then the page's (print, export, copy).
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
    // this thread. `asksFirst`: the work may first ask for its parameters, and `doing` shows
    // only once it is under way (BackgroundCommand); till then, and after a Cancel, the status
    // bar keeps what it showed.
    void RunInBackground(std::function<void()> work, std::function<void()> finished = {},
                         const QString& doing = QStringLiteral("Working"), bool asksFirst = false);
    bool IsBusy() const { return m_runner.IsRunning(); }
    BackgroundCommand& Runner() { return m_runner; }

    // Gives the window the size and place it had when it was last closed; the first time (or
    // when the screens no longer hold that place), 800x600 or less where the screen's free area
    // is smaller, in the middle of that area.
    void RestorePlacement();

    // The title: the document's file name (or "result"), the modified mark while the document
    // holds results no save has written, and " - Modelling".
    void UpdateTitle();

    // Saves to `path` (".txt" added when it has no extension) and on success names the
    // document after it and puts it first among the recent files.
    bool SaveDocumentAs(QString path);
    // File > Save: to the document's file, or under a name asked for when it has none; false
    // when the name is not given or the save fails.
    bool SaveDocument();
    // Before what would throw the document away (closing, opening another report): asks
    // whether to save it when it is modified. True to go on: saved, discarded, or nothing to
    // save; false for Cancel, or a save that did not happen.
    bool SaveModified();

    QAction* Action(int id) const;
    CViewWidget* ViewWidget() const { return m_viewWidget; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QLabel* IdleLabel() const { return m_idleLabel; }
    QProgressDialog* ProgressDialog() const;
    CPageCommands& PageCommands() { return *m_pageCommands; }
    CProgressPresenter& Progress() { return *m_progress; }

    // Asks for the name to save under; empty for Cancel. Replaceable by tests.
    std::function<QString(const QString& suggested)> m_askSaveName;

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

    void OnFileSave() { SaveDocument(); }
    void OnFileSaveAs() { SaveDocumentUnderNewName(); }
    // File > Save As: false when the name is not given or the save fails.
    bool SaveDocumentUnderNewName();
    // The document's file name, or its title "result" before it has one.
    QString DocumentName() const;
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnViewMonteCarloError();
    void OnModelLongPeriodSource();

    // "Ready" in the status bar, what runs while a command is under way, or the warning of the
    // last run, which stays until the next command on the document gets under way.
    void ShowIdleText();

    CSivrakDoc& m_doc;
    CSivrakView& m_view;
    CRecentFileList& m_recentFiles;
    CCmdTarget& m_next;
    CViewWidget* m_viewWidget = nullptr;
    std::map<int, QAction*> m_actions;
    std::unique_ptr<CRecentFileMenu> m_recentFileMenu;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_idleLabel = nullptr;
    std::map<int, QLabel*> m_indicators;
    bool m_scrollLock = false;

    std::unique_ptr<CPageCommands> m_pageCommands;
    BackgroundCommand m_runner;
    // Gone before the runner it shows.
    std::unique_ptr<CProgressPresenter> m_progress;
    // What the running command does, in the status bar while it runs.
    QString m_doing;
    // The user chose to stop the running command and close: the window closes once it ends.
    bool m_closeWhenDone = false;
};
