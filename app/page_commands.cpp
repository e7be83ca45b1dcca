#include "app/page_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "app/file_dialogs.h"
#include "app/settings.h"
#include "app/view_widget.h"
#include "document/sivrak_doc.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/qt/page_export.h"
#include "res/resource.h"
#include "view/page_file.h"
#include "view/sivrak_view.h"

CPageCommands::CPageCommands(QWidget& window, CSivrakDoc& doc, CSivrakView& view, CViewWidget& page,
                             QPrinter& printer)
    : m_window(window), m_doc(doc), m_view(view), m_page(page), m_printer(printer) {
    m_askExportName = [this](const QString& suggested) {
        return AskExportName(&m_window, suggested);
    };
    m_pixelRatio = [this] { return m_page.devicePixelRatioF(); };
}

PageRenderer CPageCommands::Renderer() const {
    const double ratio = m_pixelRatio();
    return [ratio](PageFormat format, int width, int height, const std::string& title,
                   const std::function<void(CDC*)>& draw, std::string& bytes, std::string& error) {
        return RenderPageAt(format, width, height, ratio, title, draw, bytes, error);
    };
}

bool CPageCommands::OnCmdMsg(unsigned id, CCmdUI* pUI) {
    return RouteCommand<CPageCommands>(
        this,
        {
            {ID_FILE_PRINT, &CPageCommands::OnFilePrint, nullptr},
            {ID_FILE_PRINT_PREVIEW, &CPageCommands::OnFilePrintPreview, nullptr},
            {ID_FILE_PRINT_SETUP, &CPageCommands::OnFilePrintSetup, nullptr},
            {ID_FILE_EXPORT, &CPageCommands::OnFileExport, &CPageCommands::OnUpdatePageOut},
            {ID_EDIT_COPY, &CPageCommands::OnEditCopy, &CPageCommands::OnUpdatePageOut},
        },
        id, pUI);
}

void CPageCommands::PrintPage(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        AfxMessageBox("The printer cannot print the page.");
        return;
    }
    // One window pixel is 1/96 inch (the screen's logical resolution) on paper too, so the
    // page looks as big as it does on the screen; a window larger than the paper is shrunk.
    const QRect client = m_page.rect();
    double scale = printer.resolution() / static_cast<double>(m_page.logicalDpiX());
    if (client.width() > 0 && client.height() > 0) {
        scale = std::min({scale, printer.width() / static_cast<double>(client.width()),
                          printer.height() / static_cast<double>(client.height())});
    }
    painter.scale(scale, scale);
    m_page.DrawPage(painter);
}

void CPageCommands::OnFilePrint() {
    QPrintDialog dialog(&m_printer, &m_window);
    if (dialog.exec() == QDialog::Accepted) PrintPage(m_printer);
}

void CPageCommands::OnFilePrintPreview() {
    QPrintPreviewDialog preview(&m_printer, &m_window);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this](QPrinter* printer) { PrintPage(*printer); });
    preview.exec();
}

void CPageCommands::OnFilePrintSetup() {
    QPageSetupDialog dialog(&m_printer, &m_window);
    dialog.exec();
}

// The page shows something to take out once there is a model (or a sweep).
void CPageCommands::OnUpdatePageOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_doc.Model() != nullptr || m_doc.Sweep().has_value() ||
                   m_doc.DataTestShown().has_value());
}

void CPageCommands::OnFileExport() {
    const QString suggested =
        QDir(RememberedExportFolder())
            .filePath(QString::fromStdString(PageFileName(m_doc.ShownPage())) + ".png");
    const QString name = m_askExportName(suggested);
    if (!name.isEmpty() && ExportPage(name)) RememberExportFolder(QFileInfo(name).absolutePath());
}

bool CPageCommands::ExportPage(const QString& path) {
    const std::string local = QFile::encodeName(path).toStdString();
    std::string bytes, error;
    PageFile kind;
    const bool written = PageFileOf(local, kind, error) &&
                         PageFileBytes(m_view, kind, Renderer(), bytes, error) &&
                         WriteFileAtomically(local, bytes, error);
    if (!written) AfxMessageBox("The page cannot be exported: " + error + ".");
    return written;
}

// The picture for programs that take images, and the numbers as text for a spreadsheet or an
// editor; a page without numbers (parameters only) gives the picture alone.
void CPageCommands::OnEditCopy() {
    std::string png, csv, error;
    if (!PageFileBytes(m_view, PageFile::kPng, Renderer(), png, error)) {
        AfxMessageBox("The page cannot be copied: " + error + ".");
        return;
    }
    auto* data = new QMimeData;
    data->setImageData(QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                        static_cast<int>(png.size()), "PNG"));
    if (PageFileBytes(m_view, PageFile::kCsv, Renderer(), csv, error)) {
        data->setText(QString::fromStdString(csv));
    }
    QApplication::clipboard()->setMimeData(data);
}
