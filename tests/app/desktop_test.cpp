// The window as a desktop program: its command line as Qt programs take it (the real program and
// a probe that starts the same way), where its settings live, and Help > Contents.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <map>
#include <vector>

#include "app/settings.h"
#include "app_fixture.h"
#include "platform/archive.h"
#include "res/version.h"
#include "view/sivrak_view.h"

namespace {

struct Finished {
    int status = -1;
    QString out, err;
};

Finished RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Finished run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not end";
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// What the probe printed, by name.
std::map<QString, QString> Printed(const QString& out) {
    std::map<QString, QString> values;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0) continue;
        const QString name = line.left(colon), value = line.mid(colon + 2);
        values[name] = values.count(name) ? values[name] + "\n" + value : value;
    }
    return values;
}

class CommandLineTest : public testing::Test {
  protected:
    void SetUp() override {
        report = dir.filePath("study.txt");
        dashed = dir.filePath("-dashed.txt");
        sheet = dir.filePath("window.qss");
        CSivrakDoc doc;
        CArchive archive;
        doc.Serialize(archive);
        for (const QString& path : {report, dashed}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(archive.Bytes()));
        }
        QFile qss(sheet);
        ASSERT_TRUE(qss.open(QIODevice::WriteOnly));
        qss.write("QStatusBar { color: red; }\n");
    }
    QTemporaryDir dir;
    QString report, dashed, sheet;
};

// Qt's options, in each of their forms, are Qt's: their effect shows and none of them, nor its
// value, is taken for the report; the program's own options and the report stand anywhere
// among them.
TEST_F(CommandLineTest, QtTakesItsOptionsAndTheRestIsTheReport) {
    struct Case {
        QStringList arguments;
        std::map<QString, QString> expected;  // beside no message
    };
    const std::vector<Case> cases = {
        {{"-reverse"}, {{"direction", "right to left"}, {"file", ""}, {"document", ""}}},
        {{"--reverse", report},
         {{"direction", "right to left"}, {"file", report}, {"document", report}}},
        {{"-style", "windows", report},
         {{"style", "windows"}, {"direction", "left to right"}, {"document", report}}},
        {{"--style=windows"}, {{"style", "windows"}, {"file", ""}}},
        {{"-stylesheet=" + sheet, report},
         {{"style sheet", "file:///" + sheet}, {"file", report}, {"document", report}}},
        {{"-stylesheet", sheet}, {{"style sheet", "file:///" + sheet}, {"file", ""}}},
        {{"--seed", "5", "-reverse", report},
         {{"seed", "5"}, {"direction", "right to left"}, {"document", report}}},
        {{"-seed", "-5", "-style", "windows"}, {{"seed", "-5"}, {"style", "windows"}}},
        {{"-reverse", "--", dashed}, {{"file", dashed}, {"document", dashed}}},
    };
    for (const Case& c : cases) {
        const Finished run = RunProgram(SIVRAK_START_PROBE, c.arguments);
        const QString shown = c.arguments.join(' ');
        EXPECT_EQ(run.status, 0) << shown.toStdString() << "\n" << run.err.toStdString();
        std::map<QString, QString> printed = Printed(run.out);
        EXPECT_EQ(printed.count("message"), 0u)
            << shown.toStdString() << ": " << printed["message"].toStdString();
        for (const auto& [name, value] : c.expected) {
            EXPECT_EQ(printed[name], value) << shown.toStdString() << ": " << name.toStdString();
        }
    }
}

TEST_F(CommandLineTest, HelpVersionAndMistakes) {
    const Finished help = RunProgram(SIVRAK_PROGRAM, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* named :
         {"Usage: ", " [options] [FILE]", "--seed <N>", "--help-all", "-v, --version",
          "-style NAME", "-stylesheet FILE", "-reverse", "-platform NAME", "sivrak-cli"}) {
        EXPECT_TRUE(help.out.contains(named)) << named << "\n" << help.out.toStdString();
    }
    const Finished all = RunProgram(SIVRAK_PROGRAM, {"--help-all"});
    EXPECT_EQ(all.status, 0);
    EXPECT_TRUE(all.out.contains("--seed <N>") && all.out.contains("--reverse") &&
                all.out.contains("--platform"))
        << all.out.toStdString();
    for (const char* asked : {"--version", "-v", "-reverse"}) {
        // -reverse is Qt's: what stays is the version asked for.
        const QStringList arguments = QString(asked) == "-reverse"
                                          ? QStringList{"-reverse", "--version"}
                                          : QStringList{asked};
        const Finished version = RunProgram(SIVRAK_PROGRAM, arguments);
        EXPECT_EQ(version.status, 0) << asked;
        EXPECT_EQ(version.out, QString("sivrak %1\n").arg(SIVRAK_VERSION)) << asked;
    }

    struct Mistake {
        QStringList arguments;
        QString message;
    };
    const std::vector<Mistake> mistakes = {
        {{"--bogus"}, "sivrak: Unknown option 'bogus'; see sivrak --help\n"},
        {{"-bogus"}, "sivrak: Unknown option 'bogus'; see sivrak --help\n"},
        {{"a.txt", "b.txt"}, "sivrak: unexpected argument b.txt; see sivrak --help\n"},
        {{"-style", "windows", "a.txt", "fusion"},
         "sivrak: unexpected argument fusion; see sivrak --help\n"},
        {{"--seed"}, "sivrak: Missing value after '--seed'; see sivrak --help\n"},
        {{"--seed", "x"}, "sivrak: --seed needs an integer\n"},
        {{"--seed=99999999999999999999"}, "sivrak: --seed needs an integer of at most 64 bits\n"},
    };
    for (const Mistake& m : mistakes) {
        const Finished run = RunProgram(SIVRAK_PROGRAM, m.arguments);
        EXPECT_EQ(run.status, 2) << m.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.endsWith(m.message)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

// Without a display the help still answers; the window says why it cannot open.
TEST_F(CommandLineTest, WithoutADisplay) {
    QProcessEnvironment none = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) none.remove(name);
    const Finished help = RunProgram(SIVRAK_PROGRAM, {"--help"}, none);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--seed <N>"));
    const Finished window = RunProgram(SIVRAK_PROGRAM, {"-reverse", report}, none);
    EXPECT_EQ(window.status, 1);
    EXPECT_TRUE(window.err.contains("sivrak: no display to open the window on"))
        << window.err.toStdString();
    const Finished wrong = RunProgram(SIVRAK_PROGRAM, {"--bogus"}, none);
    EXPECT_EQ(wrong.status, 2);
}

// The reports' own type, in the system's MIME database as update-mime-database rebuilds it with
// the type's file among the others (as the package's trigger does): a report is one whatever
// its name's case, other .txt files stay plain text, and a report whose name has no .txt is
// known by its first line.
TEST_F(CommandLineTest, ReportsHaveTheirOwnFileType) {
    QTemporaryDir data;
    const QDir packages(data.filePath("mime/packages"));
    ASSERT_TRUE(packages.mkpath("."));
    const QDir system("/usr/share/mime/packages");
    for (const QString& name : system.entryList({"*.xml"}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(system.filePath(name), packages.filePath(name)));
    }
    ASSERT_TRUE(QFile::copy(SIVRAK_MIME_TYPE, packages.filePath("sivrak.xml")));
    const Finished update = RunProgram("update-mime-database", {data.filePath("mime")});
    ASSERT_EQ(update.status, 0) << update.err.toStdString();
    EXPECT_FALSE(update.err.contains("sivrak")) << update.err.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_DIRS", data.path());
    environment.insert("XDG_DATA_HOME", data.filePath("home"));

    const QString plain = dir.filePath("notes.txt"), upper = dir.filePath("STUDY.TXT"),
                  unnamed = dir.filePath("study");
    QFile notes(plain);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Page numbers of the notes\n");
    notes.close();
    ASSERT_TRUE(QFile::copy(report, upper));
    ASSERT_TRUE(QFile::copy(report, unnamed));
    for (const auto& [file, type] :
         {std::pair{report, "application/x-sivrak-report"},
          std::pair{upper, "application/x-sivrak-report"},
          std::pair{unnamed, "application/x-sivrak-report"}, std::pair{plain, "text/plain"}}) {
        const Finished run = RunProgram(SIVRAK_START_PROBE, {file}, environment);
        EXPECT_EQ(Printed(run.out)["file type"], QString(type)) << file.toStdString();
    }
}

// The recent files stay where they always were; the window's own settings are written under the
// program's name, and read from the older file while it has none of its own.
TEST_F(AppTest, WindowSettingsLiveUnderTheProgramsNameAndCarryOverTheOldOnes) {
    QSettings old("Local AppWizard-Generated Applications", "Sivrak");
    QSettings own("sivrak", "sivrak");
    EXPECT_TRUE(own.fileName().endsWith("/sivrak/sivrak.conf")) << own.fileName().toStdString();
    EXPECT_TRUE(old.fileName().endsWith("/Local AppWizard-Generated Applications/Sivrak.conf"));

    // What an earlier version left: bands on, the long-period source, a recent file.
    app.reset();
    old.setValue("View/MonteCarloError", true);
    old.setValue("Model/RandomSource", "philox");
    old.setValue("Recent File List/File1", dir.filePath("old.txt"));
    old.sync();
    Start();
    EXPECT_TRUE(app->View().m_errorBands);
    EXPECT_EQ(Doc().Source(), RandomSourceKind::kPhilox);
    EXPECT_EQ(app->RecentFiles().Files(), QStringList{dir.filePath("old.txt")});

    Run(ID_VIEW_MONTE_CARLO_ERROR);  // off, in the program's own file
    app->RecentFiles().Add(dir.filePath("new.txt"));
    Frame().close();  // the window's place, written as it closes
    app.reset();
    own.sync();
    old.sync();
    EXPECT_EQ(own.value("View/MonteCarloError"), QVariant(false));
    EXPECT_TRUE(own.contains("Window/Geometry"));
    EXPECT_FALSE(own.contains("Recent File List/File1"));
    EXPECT_EQ(old.value("View/MonteCarloError"), QVariant(true));  // untouched
    EXPECT_FALSE(old.contains("Window/Geometry"));
    EXPECT_EQ(old.value("Recent File List/File1").toString(), dir.filePath("new.txt"));
    EXPECT_EQ(old.value("Recent File List/File2").toString(), dir.filePath("old.txt"));

    Start();
    EXPECT_FALSE(app->View().m_errorBands);                // the program's own setting wins
    EXPECT_EQ(Doc().Source(), RandomSourceKind::kPhilox);  // still carried over
}

// Help > Contents, enabled from the start and while a command runs, hands the manual to the
// desktop's browser; a manual that is missing, or no browser, is said with the path.
TEST_F(AppTest, HelpContentsOpensTheManualInTheBrowser) {
    QAction* contents = Frame().Action(ID_HELP_FINDER);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->text(), "&Contents");
    EXPECT_EQ(contents->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_TRUE(contents->isEnabled());
    EXPECT_EQ(app->m_manual, QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             "/../share/doc/sivrak/README.html"));

    std::vector<QUrl> opened;
    bool browser = true;
    app->m_openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return browser;
    };
    app->m_manual = dir.filePath("manual.html");
    QString message;
    AcceptNextMessage(message);
    Run(ID_HELP_FINDER);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(message, "The manual is not installed: \"" + QDir::toNativeSeparators(app->m_manual) +
                           "\" is missing. The manual page tells of the window and its options: "
                           "man sivrak");

    QFile manual(app->m_manual);
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    contents->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(app->m_manual));
    EXPECT_TRUE(opened[0].isLocalFile());

    browser = false;
    message.clear();
    AcceptNextMessage(message);
    Run(ID_HELP_FINDER);
    EXPECT_EQ(message, "No web browser could be started to show the manual \"" +
                           QDir::toNativeSeparators(app->m_manual) +
                           "\"; open it in one yourself.");
}

// The build lays the manual out as the install does, so that the window in the build tree finds
// it: the README's page with its pictures.
TEST(ManualTest, TheBuildsManualIsWhereTheWindowLooks) {
    const QString built =
        QDir::cleanPath(SIVRAK_BUILT_PROGRAM_DIR "/../share/doc/sivrak/README.html");
    QFile page(built);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << built.toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<h1>Sivrak</h1>"));
    EXPECT_TRUE(html.contains("<table>"));  // the steps of sivrak-cli, a table as on GitHub
    EXPECT_TRUE(html.contains("href=\"bench/README.html\""));
    const QDir folder = QFileInfo(built).dir();
    EXPECT_TRUE(folder.exists("bench/README.html"));
    EXPECT_TRUE(html.contains("src=\"docs/start.png\""));
    EXPECT_TRUE(folder.exists("docs/start.png"));
}

}  // namespace
