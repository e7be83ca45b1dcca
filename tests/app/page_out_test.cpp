// Reports opened from anywhere, and the page taken out of the window: printed and previewed,
// exported to a file of the type its name asks for and copied to the clipboard, at the window's
// size, by the code that sivrak-cli exports with.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPalette>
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
    EXPECT_EQ(Doc().Model()->m_p, 0.7);

    openName = dir.filePath("study.txt");
    Run(ID_FILE_OPEN);
    ASSERT_NE(Doc().Model(), nullptr);
    EXPECT_EQ(Doc().Model()->m_p, 0.3);
    EXPECT_EQ(Doc().Repeats(), 40);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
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
    EXPECT_EQ(Doc().Model()->m_p, 0.3);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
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
    // At the screen's device pixels: twice the window's size at QT_SCALE_FACTOR=2.
    const double ratio = Frame().ViewWidget()->devicePixelRatioF();
    EXPECT_EQ(QImage(dir.filePath("page.png")).size(), size * ratio);
    Frame().PageCommands().m_pixelRatio = [] { return 1.5; };
    exportName = dir.filePath("page-1.5.png");
    Frame().OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(QImage(exportName).size(), size * 1.5);
    std::string csv, error;
    ASSERT_TRUE(PageCsv(Doc().ShownPage(), csv, error));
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

// The export's dialog offers a name from the page and the model, in the folder the page was last
// exported to (the launch folder until then, and once that folder is gone), remembered between
// runs.
TEST_F(AppTest, ExportOffersTheLastFolderAndANameFromThePage) {
    QStringList offered;
    const auto answer = [&](const QString& name) {
        Frame().PageCommands().m_askExportName = [&offered, name](const QString& suggested) {
            offered << suggested;
            return name;
        };
    };
    answer(QString());
    SetModel("0.3", "100", 1);
    Frame().OnCommand(ID_FILE_EXPORT);
    RunPLevels("0.3", "40");
    const QDir folder(dir.filePath("pictures"));
    ASSERT_TRUE(folder.mkpath("."));
    answer(folder.filePath("mine.svg"));
    Frame().OnCommand(ID_FILE_EXPORT);
    answer(QString());
    AnswerNextDialog({{IDC_PARAMETER, "0.05"}, {IDC_COUNT, "50"}});
    Run(ID_MODEL_POWERFROMP);
    Frame().OnCommand(ID_FILE_EXPORT);
    Run(ID_MODEL_GENERATESAMPLE);
    Frame().OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(offered, (QStringList{QDir::current().filePath("model-p0.30-n100.png"),
                                    QDir::current().filePath("plevels-p0.30-n100.png"),
                                    folder.filePath("power-p0.30-n50.png"),
                                    folder.filePath("sample-p0.30-n50.png")}));

    // The next run starts where this one left off; a folder no longer there gives way to the
    // launch folder.
    app.reset();
    Start();
    offered.clear();
    answer(QString());
    SetModel("0.25", "20");
    Frame().OnCommand(ID_FILE_EXPORT);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Frame().OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(offered, (QStringList{folder.filePath("model-p0.25-n20.png"),
                                    QDir::current().filePath("model-p0.25-n20.png")}));
}

// Under a dark desktop the page keeps its white paper and black ink, as a print preview does:
// the axes and labels stay visible.
TEST_F(AppTest, ThePageIsWhitePaperUnderADarkPalette) {
    SetModel("0.3", "50", 1);
    RunPLevels("0.3", "40");
    const QPalette before = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    QApplication::processEvents();  // the palette reaches the widgets by an event
    ASSERT_EQ(Frame().palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    QWidget& page = *Frame().ViewWidget();
    const QImage shot = page.grab().toImage().scaled(page.size());
    QApplication::setPalette(before);
    // The corner, the middle of the plot; the vertical axis (30 right of the page's edge) black
    // over most of its height.
    EXPECT_EQ(shot.pixel(2, shot.height() - 2), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2 + 20) | 0xff000000u,
              qRgb(255, 255, 255));
    int black = 0;
    for (int y = 100; y < shot.height() - 40; ++y) black += qGray(shot.pixel(30, y)) < 60;
    EXPECT_GT(black, (shot.height() - 140) * 9 / 10);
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
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(),
              Frame().ViewWidget()->size() * Frame().ViewWidget()->devicePixelRatioF());
    std::string csv, error;
    ASSERT_TRUE(PageCsv(Doc().ShownPage(), csv, error));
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
    ASSERT_TRUE(Doc().Sweep().has_value());
    EXPECT_EQ(Doc().Sweep()->rows.size(), 2u);
    EXPECT_TRUE(Enabled(ID_FILE_EXPORT));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));

    exportName = dir.filePath("sweep.csv");
    Frame().OnCommand(ID_FILE_EXPORT);
    const std::string csv = Bytes(exportName).toStdString();
    EXPECT_EQ(csv.rfind("p,method,n,p0,alpha,", 0), 0u) << csv;
    EXPECT_NE(csv.find("0.4,exponential,40,0.3,0.05,200,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",exclude,5,classic,,,,200,geometric(0.4),pearson,"), std::string::npos)
        << csv;
    Frame().OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text().toStdString(), csv);

    // The next page takes its place.
    Run(ID_MODEL_GENERATESAMPLE);
    EXPECT_FALSE(Doc().Sweep().has_value());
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
