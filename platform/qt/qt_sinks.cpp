#include "platform/qt/qt_sinks.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/qt/gui_thread.h"

namespace {
QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        case MB_ICONSTOP:
            return QMessageBox::Critical;
        case MB_ICONEXCLAMATION:
        case MB_ICONWARNING:
            break;
    }
    return QMessageBox::Warning;
}
}  // namespace

QWidget* DialogParent(QWidget* mainWindow) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return mainWindow ? mainWindow : QApplication::activeWindow();
}

void QtMessageSink::ShowMessage(const std::string& text, MessageKind kind) {
    if (kind == MB_ICONWARNING && m_warningHandler) {
        m_warningHandler(text);
        return;
    }
    RunOnGuiThread([&] {
        QMessageBox box(IconOf(kind), kMessageTitle, QString::fromStdString(text), QMessageBox::Ok,
                        DialogParent(m_mainWindow));
        box.exec();
    });
}

void QtCursorSink::ShowCursorShape(HCURSOR cursor) {
    // The change may arrive after the sink is gone (it is queued from a command's thread), so
    // what it needs lives with the application, not in the sink.
    PostToGuiThread([cursor] {
        static bool shown = false;  // on the thread of the user interface only
        const bool wait = cursor == CURSOR_WAIT;
        if (wait == shown) return;
        if (wait) {
            QApplication::setOverrideCursor(Qt::BusyCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
        shown = wait;
    });
}

std::optional<std::string> QtFileChooser::ChooseFileToRead(const std::string& title,
                                                           const std::string& start) {
    std::optional<std::string> chosen;
    RunOnGuiThread([&] {
        QFileDialog dialog(DialogParent(m_mainWindow), QString::fromStdString(title),
                           QString::fromStdString(start), QStringLiteral("All Files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().front().toStdString();
        }
    });
    return chosen;
}
