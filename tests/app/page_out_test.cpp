// Reports opened from anywhere, and the page taken out of the window: printed and previewed,
// exported to a file of the type its name asks for and copied to the clipboard, at the window's
// size, by the code that sivrak-cli exports with.
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>

#include "app/view_widget.h"
#include "app_fixture.h"
#include "view/page_csv.h"

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(AppTest, OpenReadsAReportChosenAnywhereIntoTheOneDocument) {
    SetModel("0.3", "50", 1);
    RunPLevels("0.3", "40");
    saveName = dir.filePath("study.txt");
    Frame().OnCommand(ID_FILE_SAVE_AS);
    SetModel("0.7", "20");

    // Cancel changes nothing.
    Frame().OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(Doc().m_model->m_p, 0.7);

    openName = dir.filePath("study.txt");
    Run(ID_FILE_OPEN);
    ASSERT_NE(Doc().m_model, nullptr);
    EXPECT_EQ(Doc().m_model->m_p, 0.3);
    EXPECT_EQ(Doc().m_repeats, 40);
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
    EXPECT_EQ(ShownTitle(), "study.txt - Modelling");
    EXPECT_EQ(app->RecentFiles().Files().front(), openName);

    // A file that is no report: its message, and the document as it was.
    QFile other(dir.filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("shopping list\n");
    other.close();
    openName = other.fileName();
    QString message;
    AcceptNextMessage(message);
    Run(ID_FILE_OPEN);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(Doc().m_model->m_p, 0.3);
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
}

TEST_F(AppTest, ExportWritesThePageAsItsNameAsksAtTheWindowsSize) {
    EXPECT_FALSE(Enabled(ID_FILE_EXPORT));
    SetModel("0.3", "50", 1);
    RunPLevels("0.3", "40");
    EXPECT_TRUE(Enabled(ID_FILE_EXPORT));

    const QSize size = Frame().ViewWidget()->size();
    const struct {
        const char* name;
        QByteArray start;
    } files[] = {
        {"page.png", "\x89PNG"}, {"page.SVG", "<?xml"}, {"page.pdf", "%PDF"}, {"page.csv", "# "}};
    for (const auto& f : files) {
        exportName = dir.filePath(f.name);
        Frame().OnCommand(ID_FILE_EXPORT);
        EXPECT_TRUE(Bytes(exportName).startsWith(f.start)) << f.name;
    }
    EXPECT_EQ(QImage(dir.filePath("page.png")).size(), size);
    std::string csv, error;
    ASSERT_TRUE(PageCsv(Doc(), csv, error));
    EXPECT_EQ(Bytes(dir.filePath("page.csv")).toStdString(), csv);

    // A name of no type it writes, or a folder that is not there: said, and nothing written.
    for (const char* name : {"page.txt", "missing/page.png"}) {
        exportName = dir.filePath(name);
        QString message;
        AcceptNextMessage(message);
        Frame().OnCommand(ID_FILE_EXPORT);
        EXPECT_TRUE(message.startsWith("The page cannot be exported: ")) << message.toStdString();
        EXPECT_FALSE(QFile::exists(exportName)) << name;
    }
}

TEST_F(AppTest, CopyPutsThePictureAndItsNumbersOnTheClipboard) {
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    SetModel("0.3", "50", 1);
    // The header alone: a picture, no numbers.
    QApplication::clipboard()->setText("before");
    Frame().OnCommand(ID_EDIT_COPY);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_FALSE(data->hasText());

    RunPLevels("0.3", "40");
    Frame().OnCommand(ID_EDIT_COPY);
    data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), Frame().ViewWidget()->size());
    std::string csv, error;
    ASSERT_TRUE(PageCsv(Doc(), csv, error));
    EXPECT_EQ(data->text().toStdString(), csv);
}

// The power against sample size from the Model menu: its dialog, a run in the background as the
// other experiments run, and its page out as any page goes out.
TEST_F(AppTest, SweepRunsFromTheModelMenuAndGoesOutAsAnyPage) {
    EXPECT_FALSE(Enabled(ID_MODEL_SWEEP));
    SetModel("0.4", "50", 1);
    ASSERT_TRUE(Enabled(ID_MODEL_SWEEP));
    QString truePs;
    OnNextModal<QDialog>([&](QDialog* d) {
        truePs = Edit(d, IDC_TRUE_PS)->text();
        Edit(d, IDC_HYPOTHESES)->setText("0.3");
        Edit(d, IDC_SAMPLE_SIZES)->setText("20, 40");
        Edit(d, IDC_LEVELS)->setText("0.05");
        Edit(d, IDC_REPETITIONS)->setText("200");
        d->findChild<QRadioButton*>(ControlObjectName(IDC_UNTESTABLE_EXCLUDE))->setChecked(true);
        Press(d, IDOK);
    });
    Run(ID_MODEL_SWEEP);
    EXPECT_EQ(truePs, "0.4");
    ASSERT_TRUE(Doc().m_sweep.has_value());
    EXPECT_EQ(Doc().m_sweep->rows.size(), 2u);
    EXPECT_TRUE(Enabled(ID_FILE_EXPORT));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));

    exportName = dir.filePath("sweep.csv");
    Frame().OnCommand(ID_FILE_EXPORT);
    const std::string csv = Bytes(exportName).toStdString();
    EXPECT_EQ(csv.rfind("p,method,n,p0,alpha,", 0), 0u) << csv;
    EXPECT_NE(csv.find("0.4,exponential,40,0.3,0.05,200,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",exclude,5,classic,,,,200\n"), std::string::npos) << csv;
    Frame().OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text().toStdString(), csv);

    // The next page takes its place.
    Run(ID_MODEL_GENERATESAMPLE);
    EXPECT_FALSE(Doc().m_sweep.has_value());
}

TEST_F(AppTest, PrintsThePageToPdf) {
    SetModel();
    Run(ID_MODEL_GENERATESAMPLE);
    const QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Frame().PageCommands().PrintPage(printer);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains("Geometric distribution with p = 0.50")) << page.toStdString();
    EXPECT_TRUE(page.contains("Chi-square:"));
    // The window's 96 units an inch stay an inch on paper: a page of text, not a stamp.
    QProcess info;
    info.start("pdffonts", {pdf});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("Liberation"));

    // The preview draws the same page and closes again.
    bool previewed = false;
    OnNextModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        previewed = true;
        preview->reject();
    });
    Frame().OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(previewed);
}

}  // namespace
