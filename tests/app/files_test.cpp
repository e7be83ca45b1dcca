// Reports saved and read back: the window's title, the four recent files in the File menu and
// the settings, a refused save, and a report named on the command line.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include "app_fixture.h"

namespace {

TEST_F(AppTest, SavingNamesTheWindowAndKeepsFourRecentFilesNewestFirst) {
    SetModel();
    // Save on a document never saved asks for a name; ".txt" goes on a name without one.
    saveName = dir.filePath("first");
    Frame().OnCommand(ID_FILE_SAVE);
    EXPECT_TRUE(QFile::exists(dir.filePath("first.txt")));
    EXPECT_EQ(ShownTitle(), "first.txt - Modelling");

    for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt"}) {
        saveName = dir.filePath(name);
        Frame().OnCommand(ID_FILE_SAVE_AS);
    }
    const QStringList expected{dir.filePath("e.txt"), dir.filePath("d.txt"), dir.filePath("c.txt"),
                               dir.filePath("b.txt")};
    EXPECT_EQ(app->RecentFiles().Files(), expected);  // the oldest, first.txt, pushed out
    QSettings settings("Local AppWizard-Generated Applications", "Sivrak");
    settings.beginGroup("Recent File List");
    EXPECT_EQ(settings.value("File1").toString(), expected[0]);
    EXPECT_EQ(settings.value("File4").toString(), expected[3]);
    EXPECT_FALSE(settings.contains("File5"));
    EXPECT_TRUE(Frame().Action(ID_FILE_MRU_FILE1)->text().endsWith("e.txt"));
    EXPECT_TRUE(Frame().Action(ID_FILE_MRU_FILE1 + 3)->isVisible());

    // A file that can no longer be opened: its message, and it leaves the list.
    QFile::remove(dir.filePath("c.txt"));
    QString message;
    AcceptNextMessage(message);
    Run(ID_FILE_MRU_FILE1 + 2);
    EXPECT_TRUE(message.contains("c.txt")) << message.toStdString();
    EXPECT_FALSE(app->RecentFiles().Files().contains(dir.filePath("c.txt")));
    EXPECT_EQ(app->RecentFiles().Files().size(), 3);

    // The list outlives the program; choosing an entry reads it into the one document.
    app.reset();
    Start();
    EXPECT_EQ(app->RecentFiles().Files().size(), 3);
    Run(ID_FILE_MRU_FILE1 + 1);  // d.txt
    EXPECT_EQ(ShownTitle(), "d.txt - Modelling");
    EXPECT_EQ(app->RecentFiles().Files().front(), dir.filePath("d.txt"));
    ASSERT_NE(Doc().Model(), nullptr);
}

// A deep path is shortened in the middle in the File menu, keeping its start and the file's
// name, so that the menu stays narrow; pointing at the entry shows the whole path in the status
// bar. A short path shows whole, its "&" as itself.
TEST_F(AppTest, RecentFilesShowShortenedWithTheWholePathInTheirTooltips) {
    QString deep = dir.path();
    for (int i = 0; i < 12; ++i) deep += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
    const QString longPath = QDir::toNativeSeparators(deep + "/study.txt");
    const QString shortPath = QDir::toNativeSeparators(dir.filePath("R&D.txt"));
    app->RecentFiles().Add(longPath);
    app->RecentFiles().Add(shortPath);  // the menu follows the list
    QAction* shortEntry = Frame().Action(ID_FILE_MRU_FILE1);
    QAction* longEntry = Frame().Action(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(shortEntry->text(), "&1 " + QString(shortPath).replace("&", "&&"));
    const QString shown = longEntry->text();
    EXPECT_TRUE(shown.startsWith("&2 " + dir.path().left(4))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("study.txt")) << shown.toStdString();
    EXPECT_EQ(longEntry->statusTip(), longPath);
    EXPECT_EQ(longEntry->toolTip(), longPath);

    QMenu* file = Frame().menuBar()->actions().front()->menu();
    file->popup(Frame().mapToGlobal(QPoint(0, Frame().menuBar()->height())));
    ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }, 2000));
    EXPECT_LT(file->width(), 500);
    // Pointed at, it shows in the status bar beside the panes, its middle cut where it is too
    // long for them.
    QTest::mouseMove(file, file->actionGeometry(longEntry).center());
    const auto message = [&] { return Frame().statusBar()->currentMessage(); };
    EXPECT_TRUE(WaitFor([&] { return message().endsWith("study.txt"); }, 2000))
        << message().toStdString();
    EXPECT_TRUE(message().startsWith(dir.path().left(4))) << message().toStdString();
    EXPECT_LE(Frame().IdleLabel()->fontMetrics().horizontalAdvance(message()),
              Frame().IdleLabel()->width());
    file->hide();
}

TEST_F(AppTest, SaveRefusalIsShownAndChangesNothing) {
    SetModel();
    saveName = dir.filePath("no-such-folder/report.txt");
    QString message;
    AcceptNextMessage(message);
    Frame().OnCommand(ID_FILE_SAVE_AS);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(ShownTitle(), "result - Modelling");
    EXPECT_TRUE(app->RecentFiles().Files().isEmpty());
}

TEST_F(AppTest, CommandLineOpensAReportOrEndsWithItsMessage) {
    SetModel("0.3", "50", 1);
    RunPLevels("0.3", "40");
    saveName = dir.filePath("study.txt");
    Frame().OnCommand(ID_FILE_SAVE_AS);
    app.reset();

    CSivrakApp::CommandLine commandLine;
    commandLine.file = dir.filePath("study.txt");
    Start(commandLine);
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(ShownTitle(), "study.txt - Modelling");
    ASSERT_NE(Doc().Model(), nullptr);
    EXPECT_EQ(Doc().Model()->m_p, 0.3);
    EXPECT_EQ(Doc().Repeats(), 40);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
    EXPECT_FALSE(app->StartupFailed());
    app.reset();

    commandLine.file = dir.filePath("missing.txt");
    QString message;
    AcceptNextMessage(message);
    Start(commandLine);
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_TRUE(message.contains("missing.txt"));
    EXPECT_TRUE(app->StartupFailed());
}

// A file that is no report is refused: it does not name the window, enter the recent files or
// become the file that Save writes over.
TEST_F(AppTest, AFileThatIsNoReportIsNotTakenOver) {
    const QString script = dir.filePath("tool.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello\n");
    file.close();
    app.reset();
    CSivrakApp::CommandLine commandLine;
    commandLine.file = script;
    QString message;
    AcceptNextMessage(message);
    Start(commandLine);
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(message, "Cannot open \"" + script + "\": it is not a Sivrak report.");
    EXPECT_TRUE(app->StartupFailed());
    EXPECT_EQ(ShownTitle(), "result - Modelling");
    EXPECT_TRUE(app->RecentFiles().Files().isEmpty());
    EXPECT_EQ(Doc().GetPathName(), "");
}

}  // namespace
