// Runs one command at a time on a thread of its own, so that the window keeps repainting and
// answering while an experiment takes its time. The command reports its progress through the
// platform's progress sink, which this object is; Cancel makes the experiment stop, which
// throws CExperimentCancelled out of the command with the document and the random stream as
// they were before it.
#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/progress.h"

class BackgroundCommand : public ProgressSink {
  public:
    BackgroundCommand();
    ~BackgroundCommand() override;
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    // Runs `work` on the command thread and then, on the thread of the user interface,
    // `finished`. A cancelled command ends silently; one that runs out of memory shows
    // "Out of memory.". Only one command runs at a time: false when one is running already.
    bool Start(std::function<void()> work, std::function<void()> finished);
    bool IsRunning() const { return m_running; }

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
    ScopedHook<ProgressSink> m_installed;
};
