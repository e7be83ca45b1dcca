#include "app/progress_presenter.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/background_command.h"
#include "platform/qt/qt_sinks.h"

namespace {

// Progress shows once an experiment has been at work this long: shorter ones never flash a
// dialog.
constexpr std::chrono::milliseconds kProgressDelay{500};
constexpr int kProgressSteps = 1000;
// How often the dialog is brought up to date while a command runs.
constexpr std::chrono::milliseconds kUpdateInterval{100};

// The dialog's lines are about this many letters long: the running count fits on one, and a
// warning above it wraps.
constexpr int kProgressLineLetters = 60;

// The dialog's text, wrapped at a width of its own, so that a warning makes the dialog taller
// rather than wider than the window.
class WrappedLabel : public QLabel {
  public:
    explicit WrappedLabel(int width) : m_width(width) {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QSize sizeHint() const override { return {m_width, heightForWidth(m_width)}; }

  private:
    int m_width;
};

}  // namespace

CProgressPresenter::CProgressPresenter(QWidget& window, BackgroundCommand& runner)
    : m_window(window), m_runner(runner), m_timer(new QTimer(this)) {
    m_timer->setInterval(kUpdateInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { Update(); });
}

void CProgressPresenter::Started() {
    m_warningIsNew = false;
    m_timer->start();
}

void CProgressPresenter::UnderWay() {
    if (!m_warningIsNew) m_warning.clear();
}

void CProgressPresenter::Ended() {
    m_timer->stop();
    delete m_dialog;
    m_dialog = nullptr;
    if (m_runner.WasCancelled()) m_warning.clear();
}

void CProgressPresenter::ShowWarning(const std::string& text) {
    QMetaObject::invokeMethod(
        this,
        [this, text = QString::fromStdString(text)] {
            if (!m_runner.IsRunning()) {
                QMessageBox box(QMessageBox::Warning, kMessageTitle, text, QMessageBox::Ok,
                                &m_window);
                box.exec();
                return;
            }
            m_warning = text;
            m_warningIsNew = true;
            Update();
        },
        Qt::QueuedConnection);
}

void CProgressPresenter::Update() {
    if (!m_runner.IsRunning()) return;
    const bool opening = !m_dialog;
    if (opening) {
        if (m_warning.isEmpty() && m_runner.SinceFirstReport() < kProgressDelay) return;
        m_dialog = new QProgressDialog(&m_window);
        m_dialog->setObjectName("progress");
        m_dialog->setWindowTitle(kMessageTitle);
        m_dialog->setWindowModality(Qt::NonModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(360);
        m_dialog->setRange(0, kProgressSteps);
        const int margins = m_dialog->style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                            m_dialog->style()->pixelMetric(QStyle::PM_LayoutRightMargin);
        m_dialog->setLabel(new WrappedLabel(
            std::min(m_dialog->fontMetrics().averageCharWidth() * kProgressLineLetters,
                     m_window.width() - 2 * margins)));
        connect(m_dialog, &QProgressDialog::canceled, this, [this] { m_runner.Cancel(); });
    }
    const long long done = m_runner.Done();
    const long long total = m_runner.Total();
    QString text = total > 0
                       ? QString("The experiment is running: %L1 of %L2 done.").arg(done).arg(total)
                       : QString("The experiment is starting.");
    if (!m_warning.isEmpty()) text = m_warning + "\n\n" + text;
    m_dialog->setLabelText(text);
    m_dialog->setValue(total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0);
    // Shown once it has its size, so that it opens centred on the window.
    if (opening) m_dialog->show();
}
