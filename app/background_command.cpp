#include "app/background_command.h"

#include <exception>
#include <new>

#include "platform/message_box.h"

BackgroundCommand::BackgroundCommand()
    : m_installed(this), m_dialogsInstalled(this), m_cursorInstalled(this) {}

// The progress sink is taken out once the thread has ended, with the members.
BackgroundCommand::~BackgroundCommand() {
    m_cancel = true;
    if (m_thread.joinable()) m_thread.join();
}

bool BackgroundCommand::Start(std::function<void()> work, std::function<void()> finished,
                              bool underWay) {
    if (m_running) return false;
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    m_underWay = underWay;
    m_underWayReported = underWay;
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    m_firstReport = 0;
    m_thread = std::thread([this, work = std::move(work), finished = std::move(finished)] {
        m_commandThread = std::this_thread::get_id();
        try {
            work();
        } catch (const CExperimentCancelled&) {
            // The user stopped it; the document is as it was.
        } catch (const std::bad_alloc&) {
            AfxMessageBox(kOutOfMemoryMessage, MB_ICONSTOP);
        } catch (const std::exception& e) {
            AfxMessageBox(e.what(), MB_ICONSTOP);
        }
        m_commandThread = std::thread::id();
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

int BackgroundCommand::Run(CDialog& dialog) {
    DialogRunner* runner = m_dialogsInstalled.Previous();
    const int result = runner ? runner->Run(dialog) : IDCANCEL;
    if (result == IDOK) ReportUnderWay();
    return result;
}

void BackgroundCommand::ShowCursorShape(HCURSOR cursor) {
    if (CursorSink* sink = m_cursorInstalled.Previous()) sink->ShowCursorShape(cursor);
    if (cursor == CURSOR_WAIT) ReportUnderWay();
}

// Told through the same queue as the command's end, and so before it.
void BackgroundCommand::ReportUnderWay() {
    // Dialogs and cursors of the user interface's own (the About box) are not the command's.
    if (std::this_thread::get_id() != m_commandThread || m_underWayReported.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_underWay = true;
            if (m_running && m_onUnderWay) m_onUnderWay();
        },
        Qt::QueuedConnection);
}
