// Runs one command at a time on a thread of its own, so that the window keeps repainting and
// answering while an experiment takes its time. The command reports its progress through the
// platform's progress sink, which this object is; Cancel makes the experiment stop, which
// throws CExperimentCancelled out of the command with the document and the random stream as
// they were before it.
//
// A command may first ask for its parameters; it is under way once it goes on with them: once a
// dialog it opened closes with OK, or it shows the wait cursor, as the document does while an
// experiment runs. To see both, this object also stands in for the dialog runner and the cursor
// sink installed before it, passing every dialog and cursor on to them.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/progress.h"

class BackgroundCommand : public ProgressSink, public DialogRunner, public CursorSink {
  public:
    BackgroundCommand();
    ~BackgroundCommand() override;
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    // Runs `work` on the command thread and then, on the thread of the user interface,
    // `finished`. A cancelled command ends silently; one that runs out of memory shows
    // "Out of memory.". Only one command runs at a time: false when one is running already.
    // `underWay`: the command asks nothing first, and is under way from the start.
    bool Start(std::function<void()> work, std::function<void()> finished, bool underWay = true);
    bool IsRunning() const { return m_running; }
    // Whether the running command is under way (above); on the thread of the user interface.
    bool IsUnderWay() const { return m_running && m_underWay; }
    // Called on the thread of the user interface when the running command gets under way after
    // it started.
    std::function<void()> m_onUnderWay;

    // The dialog runner and the cursor sink: passed on to the ones installed before.
    int Run(CDialog& dialog) override;
    void ShowCursorShape(HCURSOR cursor) override;

    // Asks the running experiment to stop at its next report.
    void Cancel() { m_cancel = true; }
    // Whether the last command was asked to stop.
    bool WasCancelled() const { return m_cancel; }

    // From the experiment's thread: remembers how far it is; false once Cancel was asked.
    bool OnProgress(long long done, long long total) override;

    // The last progress reported, and how long ago the first report of this command came;
    // negative before any report.
    long long Done() const { return m_done; }
    long long Total() const { return m_total; }
    std::chrono::milliseconds SinceFirstReport() const;

  private:
    using Clock = std::chrono::steady_clock;

    // From the command's thread: the command goes on with its parameters.
    void ReportUnderWay();

    // The end of a command is delivered through this object, so that none arrives once the
    // runner is gone.
    QObject m_context;
    std::thread m_thread;
    bool m_running = false;  // on the thread of the user interface
    std::atomic<bool> m_cancel{false};
    std::atomic<long long> m_done{0};
    std::atomic<long long> m_total{0};
    // Clock ticks of the first report, 0 before it.
    std::atomic<Clock::rep> m_firstReport{0};
    // Set once by the command's thread, then told to the thread of the user interface, which
    // keeps m_underWay.
    std::atomic<bool> m_underWayReported{false};
    std::atomic<std::thread::id> m_commandThread;
    bool m_underWay = false;
    ScopedHook<ProgressSink> m_installed;
    ScopedHook<DialogRunner> m_dialogsInstalled;
    ScopedHook<CursorSink> m_cursorInstalled;
};
