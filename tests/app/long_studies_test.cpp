// Long experiments run beside the window: the progress dialog and Cancel, the commands greyed
// meanwhile, a run's warning in the status bar, and results equal to those of the document run
// on its own.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <utility>
#include <vector>

#include "app/view_widget.h"
#include "app_fixture.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/scoped_hook.h"

namespace {

// A study large enough to outgrow the random stream's period: the warning and the progress show,
// the commands are greyed meanwhile, and Cancel leaves the document and the stream as they were.
TEST_F(AppTest, LongStudyShowsProgressAndCancelLeavesEverythingAsItWas) {
    SetModel("0.5", "1000");
    RunPLevels("0.5", "20");
    const RandomStream stream = Doc().ClassicStream();
    const int repeats = Doc().Repeats();
    const double* pLevels = Doc().PLevels();
    const Sample* sample = Doc().LastSample();

    AnswerNextDialog({{IDC_PARAMETER, "0.5"}, {IDC_COUNT, "1000000"}});
    Frame().OnCommand(ID_MODEL_PLEVELS);
    ASSERT_TRUE(WaitFor([&] { return Frame().ProgressDialog() != nullptr; }));
    QProgressDialog* progress = Frame().ProgressDialog();
    EXPECT_TRUE(progress->labelText().contains("period")) << progress->labelText().toStdString();
    // The warning wraps: the dialog stands inside the window, centred on it.
    ASSERT_TRUE(WaitFor([&] { return progress->isVisible(); }));
    const QRect window = Frame().geometry();
    EXPECT_LE(progress->width(), window.width());
    EXPECT_LE(window.left(), progress->geometry().left());
    EXPECT_LE(progress->geometry().right(), window.right());
    EXPECT_NEAR(progress->geometry().center().x(), window.center().x(), 2);
    EXPECT_TRUE(Frame().IsBusy());
    for (int id : {ID_MODEL_PARAMETERS, ID_MODEL_PLEVELS, ID_FILE_SAVE, ID_FILE_PRINT,
                   ID_MODEL_POWERFROMP}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    EXPECT_TRUE(Enabled(ID_APP_ABOUT));
    EXPECT_TRUE(Enabled(ID_HELP_FINDER));
    ASSERT_TRUE(WaitFor([] { return QApplication::overrideCursor() != nullptr; }));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(Frame().IdleLabel()->text(), "Running: PLevels");
    // The window keeps painting the last page meanwhile, stretched to its size when resized:
    // the plot's axis reaches near its right edge, not only where the page ended before.
    EXPECT_TRUE(Frame().ViewWidget()->IsFrozen());
    Frame().resize(Frame().width() * 3 / 2, Frame().height());
    ASSERT_TRUE(WaitFor([&] { return Frame().ViewWidget()->width() > 1000; }, 2000));
    const QImage page = Frame().ViewWidget()->grab().toImage();
    bool drawnNearTheRight = false;
    for (int y = 0; y < page.height(); ++y) {
        drawnNearTheRight = drawnNearTheRight || qGray(page.pixel(page.width() - 80, y)) < 128;
    }
    EXPECT_TRUE(drawnNearTheRight);
    ASSERT_TRUE(WaitFor([&] { return progress->value() > 0; }));

    progress->findChild<QPushButton*>()->click();
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(Doc().ClassicStream(), stream);
    EXPECT_EQ(Doc().Repeats(), repeats);
    EXPECT_EQ(Doc().PLevels(), pLevels);
    EXPECT_EQ(Doc().LastSample(), sample);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
    EXPECT_EQ(Frame().ProgressDialog(), nullptr);
    EXPECT_FALSE(Frame().ViewWidget()->IsFrozen());
    EXPECT_TRUE(Enabled(ID_MODEL_PLEVELS));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Frame().IdleLabel()->text(), "Ready");  // the warning went with the run
}

// A warning the run gave (the route the period warning takes) stays in the status bar once the
// progress dialog has gone, until the next command on the document; it never widens the window.
TEST_F(AppTest, RunsWarningStaysInTheStatusBarUntilTheNextCommand) {
    SetModel();
    const QString warning =
        "This experiment draws about 2e+09 random numbers, more than the random stream's period "
        "of 1073741824: its samples repeat and are not independent.";
    const int width = Frame().width();
    Frame().RunInBackground([&] { AfxMessageBox(warning.toStdString(), MB_ICONWARNING); });
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(Frame().ProgressDialog(), nullptr);
    QLabel* idle = Frame().IdleLabel();
    EXPECT_TRUE(idle->isVisible());
    const QString shown = idle->text();
    EXPECT_TRUE(shown == warning || (shown.endsWith(QChar(0x2026)) && idle->toolTip() == warning &&
                                     warning.startsWith(shown.chopped(1))))
        << shown.toStdString();
    EXPECT_EQ(Frame().width(), width);

    // Pointing at a button shows its prompt; the warning comes back after.
    QWidget* save = Frame().ToolBar()->widgetForAction(Frame().Action(ID_FILE_SAVE));
    QTest::mouseMove(save, save->rect().center());
    ASSERT_TRUE(WaitFor([&] { return !idle->isVisible(); }, 2000));
    QTest::mouseMove(Frame().ViewWidget(), Frame().ViewWidget()->rect().center());
    ASSERT_TRUE(WaitFor([&] { return idle->isVisible(); }, 2000));
    EXPECT_EQ(idle->text(), shown);

    Run(ID_MODEL_GENERATESAMPLE);
    EXPECT_EQ(idle->text(), "Ready");
    EXPECT_EQ(idle->toolTip(), "");
}

// The status bar says what runs only once the command goes on past its dialog: while the
// dialog is open, and after its Cancel, it keeps what it showed (Ready, or the last run's
// warning); after OK it says what runs, and a warning the last run left goes.
TEST_F(AppTest, StatusSaysWhatRunsOnlyOnceTheDialogIsAnswered) {
    SetModel("0.5", "1000");
    QLabel* idle = Frame().IdleLabel();
    const QString warning = "The last run's warning.";
    for (const QString& before : {QString("Ready"), warning}) {
        SCOPED_TRACE(before.toStdString());
        if (before == warning) {
            Frame().RunInBackground([&] { AfxMessageBox(warning.toStdString(), MB_ICONWARNING); });
            ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
        }
        ASSERT_EQ(idle->text(), before);
        for (int id : {ID_MODEL_PARAMETERS, ID_MODEL_PLEVELS}) {
            QString whileOpen;
            OnNextModal<QDialog>([&](QDialog* d) {
                // Long enough for a repaint to have shown a change.
                QTest::qWait(50);
                whileOpen = idle->text();
                Press(d, IDCANCEL);
            });
            Run(id);
            EXPECT_EQ(whileOpen, before) << id;
            EXPECT_EQ(idle->text(), before) << id;
        }
    }

    AnswerNextDialog({{IDC_PARAMETER, "0.5"}, {IDC_COUNT, "1000000"}});
    Frame().OnCommand(ID_MODEL_PLEVELS);
    EXPECT_TRUE(WaitFor([&] { return idle->text() == "Running: PLevels"; }));
    Frame().Runner().Cancel();
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(idle->text(), "Ready");

    // A command without a dialog says what runs from the start: here one large sample drawn
    // trial by trial.
    SetModel("0.01", "10000000");
    Frame().OnCommand(ID_MODEL_GENERATESAMPLE);
    EXPECT_TRUE(WaitFor([&] { return idle->text() == "Running: Generate Sample"; }));
    Frame().Runner().Cancel();
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(idle->text(), "Ready");
}

// Fills the dialogs of a document driven without the window, field by field, and presses OK.
class TypedDialogs : public DialogRunner {
  public:
    int Run(CDialog& dialog) override {
        dialog.UpdateData(false);
        for (const auto& [id, text] : answers.front()) dialog.Controls().SetText(id, text);
        answers.erase(answers.begin());
        return dialog.UpdateData(true) ? IDOK : IDCANCEL;
    }
    std::vector<std::vector<std::pair<int, std::string>>> answers;
};

// The progress seam and the command thread change no result: the window's report is the one
// the same commands give on the interface thread with no progress sink at all.
TEST_F(AppTest, ResultsInTheWindowEqualThoseWithoutProgress) {
    SetModel("0.2", "300");
    RunPLevels("0.25", "500");
    AnswerNextDialog({{IDC_PARAMETER, "0.1"}, {IDC_COUNT, "60"}});
    Run(ID_MODEL_POWERFROMP);
    CArchive window;
    Doc().Serialize(window);
    const RandomStream windowStream = Doc().ClassicStream();

    TypedDialogs dialogs;
    dialogs.answers = {{{IDC_PARAMETER, "0.2"}, {IDC_SAMPLE_SIZE, "300"}},
                       {{IDC_PARAMETER, "0.25"}, {IDC_COUNT, "500"}},
                       {{IDC_PARAMETER, "0.1"}, {IDC_COUNT, "60"}}};
    CSivrakDoc plain;
    {
        const ScopedHook<DialogRunner> typing(&dialogs);
        const ScopedHook<ProgressSink> noProgress(nullptr);
        plain.SeedSources(7);  // as the window's --seed 7
        for (int id : {ID_MODEL_PARAMETERS, ID_MODEL_PLEVELS, ID_MODEL_POWERFROMP}) {
            plain.OnCmdMsg(id, nullptr);
        }
    }
    CArchive direct;
    plain.Serialize(direct);
    EXPECT_EQ(window.Bytes(), direct.Bytes());
    EXPECT_EQ(windowStream, plain.ClassicStream());
}

}  // namespace
