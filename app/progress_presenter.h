// How far the running command is, in a progress dialog over the window with its Cancel button,
// and the warning a run gives after which it goes on (the study outgrows the classic stream's
// period): in that dialog while the run lasts, then kept for the status bar.
#pragma once

#include <QObject>
#include <QString>
#include <string>

class BackgroundCommand;
class QProgressDialog;
class QTimer;
class QWidget;

class CProgressPresenter : public QObject {
  public:
    // The dialog opens over `window`; `runner` is the command runner it shows and cancels.
    CProgressPresenter(QWidget& window, BackgroundCommand& runner);

    // A command has started: the dialog comes once the command has reported for half a second.
    void Started();
    // The command has got under way (past its dialog): the last command's warning goes, unless
    // this one has given its own already. A command that never gets under way (its dialog was
    // cancelled) leaves it standing.
    void UnderWay();
    // The command has ended: the dialog goes; a warning stays unless the command was
    // cancelled, which left no results for it to concern.
    void Ended();

    // Shows a warning in the dialog, opening it at once, while a command runs, and in a message
    // box otherwise. Callable from the command's thread.
    void ShowWarning(const std::string& text);
    // The warning of the running command, or until it is under way of the last one; empty for
    // none.
    const QString& Warning() const { return m_warning; }

    QProgressDialog* Dialog() const { return m_dialog; }

  private:
    // Opens the dialog when it is due and brings it up to date.
    void Update();

    QWidget& m_window;
    BackgroundCommand& m_runner;
    QTimer* m_timer;
    QProgressDialog* m_dialog = nullptr;
    QString m_warning;
    // Whether m_warning is the running command's own.
    bool m_warningIsNew = false;
};
