#include "app/background_command.h"

#include <exception>
#include <new>

#include "platform/message_box.h"

BackgroundCommand::BackgroundCommand() : m_installed(this) {}

// The progress sink is taken out once the thread has ended, with the members.
BackgroundCommand::~BackgroundCommand() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

bool BackgroundCommand::Start(std::function<void()> work, std::function<void()> finished) {
    if (m_running) return false;
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    m_firstReport = 0;
    m_thread = std::thread([this, work = std::move(work), finished = std::move(finished)] {
        try {
            work();
        } catch (const CExperimentCancelled&) {
            // The user stopped it; the document is as it was.
        } catch (const std::bad_alloc&) {
            AfxMessageBox(kOutOfMemoryMessage, MB_ICONSTOP);
        } catch (const std::exception& e) {
            AfxMessageBox(e.what(), MB_ICONSTOP);
        }
        QMetaObject::invokeMethod(
            &m_context,
            [this, finished] {
                m_thread.join();
                m_running = false;
                finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool BackgroundCommand::OnProgress(long long done, long long total) {
    m_done = done;
    m_total = total;
    Clock::rep expected = 0;
    m_firstReport.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
    return !m_cancel;
}

std::chrono::milliseconds BackgroundCommand::SinceFirstReport() const {
    const Clock::rep first = m_firstReport;
    if (first == 0) return std::chrono::milliseconds(-1);
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::now() - Clock::time_point(Clock::duration(first)));
}
