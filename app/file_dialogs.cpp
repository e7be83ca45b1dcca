#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace {

const QString kReportFilter = QStringLiteral("modelling files (*.txt);;All Files (*)");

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

// Runs `dialog`: the file chosen, empty for Cancel.
QString Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

}  // namespace

QString AskReportToOpen(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, "Open", folder, kReportFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Chosen(dialog);
}

QString AskDataToOpen(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, "Test Data", folder,
                       QStringLiteral("Data (*.txt *.csv);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Chosen(dialog);
}

QString AskReportName(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, "Save As", suggested, kReportFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("txt");
    return Chosen(dialog);
}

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
    return Chosen(dialog);
}
