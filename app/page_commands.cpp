// The commands that take the page out of the window: print, its preview, export to a file and
// copy to the clipboard. Each draws the page as the window shows it, at the window's size.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <algorithm>

#include "app/main_frame.h"
#include "app/sivrak_app.h"
#include "app/view_widget.h"
#include "document/sivrak_doc.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/qt/page_export.h"
#include "view/page_file.h"
#include "view/sivrak_view.h"

namespace {

// The export dialog's choices, in the order it offers them, each with the extension a name
// typed without one gets.
struct ExportChoice {
    const char* filter;
    const char* suffix;
};
constexpr ExportChoice kExportChoices[] = {
    {"PNG image (*.png)", "png"},
    {"SVG drawing (*.svg)", "svg"},
    {"PDF document (*.pdf)", "pdf"},
    {"CSV numbers (*.csv)", "csv"},
};

}  // namespace

QString AskExportName(QWidget* parent, const QString& suggested) {
    QStringList filters;
    for (const ExportChoice& c : kExportChoices) filters << c.filter;
    QFileDialog dialog(parent, "Export", suggested, filters.join(";;"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(kExportChoices[0].suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        for (const ExportChoice& c : kExportChoices) {
            if (f == c.filter) dialog.setDefaultSuffix(c.suffix);
        }
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

void CMainFrame::PrintPage(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        AfxMessageBox("The printer cannot print the page.");
        return;
    }
    // One window pixel is 1/96 inch (the screen's logical resolution) on paper too, so the
    // page looks as big as it does on the screen; a window larger than the paper is shrunk.
    const QRect client = m_viewWidget->rect();
    double scale = printer.resolution() / static_cast<double>(m_viewWidget->logicalDpiX());
    if (client.width() > 0 && client.height() > 0) {
        scale = std::min({scale, printer.width() / static_cast<double>(client.width()),
                          printer.height() / static_cast<double>(client.height())});
    }
    painter.scale(scale, scale);
    m_viewWidget->DrawPage(painter);
}

void CMainFrame::OnFilePrint() {
    QPrintDialog dialog(&m_app.Printer(), this);
    if (dialog.exec() == QDialog::Accepted) PrintPage(m_app.Printer());
}

void CMainFrame::OnFilePrintPreview() {
    QPrintPreviewDialog preview(&m_app.Printer(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintPage(*printer); });
    preview.exec();
}

// The page shows something to take out once there is a model (or a sweep).
void CMainFrame::OnUpdatePageOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_doc.m_model != nullptr || m_doc.m_sweep.has_value());
}

void CMainFrame::OnFileExport() {
    const QString name = m_askExportName(QStringLiteral("page.png"));
    if (!name.isEmpty()) ExportPage(name);
}

bool CMainFrame::ExportPage(const QString& path) {
    const std::string local = QFile::encodeName(path).toStdString();
    std::string bytes, error;
    PageFile kind;
    const bool written = PageFileOf(local, kind, error) &&
                         PageFileBytes(m_view, kind, RenderPage, bytes, error) &&
                         WriteFileAtomically(local, bytes, error);
    if (!written) AfxMessageBox("The page cannot be exported: " + error + ".");
    return written;
}

// The picture for programs that take images, and the numbers as text for a spreadsheet or an
// editor; a page without numbers (parameters only) gives the picture alone.
void CMainFrame::OnEditCopy() {
    std::string png, csv, error;
    if (!PageFileBytes(m_view, PageFile::kPng, RenderPage, png, error)) {
        AfxMessageBox("The page cannot be copied: " + error + ".");
        return;
    }
    auto* data = new QMimeData;
    data->setImageData(QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                        static_cast<int>(png.size()), "PNG"));
    if (PageFileBytes(m_view, PageFile::kCsv, RenderPage, csv, error)) {
        data->setText(QString::fromStdString(csv));
    }
    QApplication::clipboard()->setMimeData(data);
}
