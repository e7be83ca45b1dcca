// The save question and the close-while-running question, and the window's saving that they
// lead to: CMainFrame::SaveModified, closeEvent, SaveDocument and its variants, and the
// document's name they show.
#include "app/save_question.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/main_frame.h"
#include "app/recent_files.h"
#include "app/settings.h"
#include "document/sivrak_doc.h"
#include "platform/qt/qt_sinks.h"

namespace {

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

SaveAnswer AskToSaveChanges(QWidget* parent, const QString& documentName) {
    switch (QMessageBox::question(parent, kMessageTitle, "Save changes to " + documentName + "?",
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Save)) {
        case QMessageBox::Save:
            return SaveAnswer::kSave;
        case QMessageBox::Discard:
            return SaveAnswer::kDiscard;
        default:
            return SaveAnswer::kCancel;
    }
}

bool AskToStopAndQuit(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, kMessageTitle, "A study is running. Stop it and quit?",
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Yes)->setText("&Stop and Quit");
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (IsBusy()) {
        if (m_closeWhenDone) return;  // stopping already
        if (!AskToStopAndQuit(this)) return;
        // The command ends first: it may be writing the document, which it leaves as it was.
        // Then the window closes, once what is left has been saved or let go.
        if (IsBusy()) {
            m_closeWhenDone = true;
            m_runner.Cancel();
            return;
        }
        // It ended by itself while the question was open.
    }
    if (!SaveModified()) return;
    SetWindowSetting(kSettingsGeometry, saveGeometry());
    event->accept();
}

QString CMainFrame::DocumentName() const {
    const std::string& path = m_doc.GetPathName();
    return path.empty() ? QStringLiteral("result") : QFileInfo(FromLocalPath(path)).fileName();
}

bool CMainFrame::SaveModified() {
    if (!m_doc.IsModified()) return true;
    switch (AskToSaveChanges(this, DocumentName())) {
        case SaveAnswer::kSave:
            return SaveDocument();
        case SaveAnswer::kDiscard:
            return true;
        case SaveAnswer::kCancel:
            return false;
    }
    return false;
}

bool CMainFrame::SaveDocumentAs(QString path) {
    if (QFileInfo(path).suffix().isEmpty()) path += ".txt";
    if (!m_doc.OnSaveDocument(QFile::encodeName(path).toStdString())) return false;
    m_recentFiles.Add(path);
    UpdateTitle();
    return true;
}

bool CMainFrame::SaveDocument() {
    const std::string& path = m_doc.GetPathName();
    if (path.empty()) return SaveDocumentUnderNewName();
    return SaveDocumentAs(FromLocalPath(path));
}

bool CMainFrame::SaveDocumentUnderNewName() {
    const std::string& path = m_doc.GetPathName();
    const QString suggested = path.empty() ? QStringLiteral("result.txt") : FromLocalPath(path);
    const QString name = m_askSaveName(suggested);
    return !name.isEmpty() && SaveDocumentAs(name);
}
