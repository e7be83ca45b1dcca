// The window as it starts and as its commands' enabling follows the document: the title and the
// status bar, the menus, buttons and keys greyed and enabled, the prompts and tooltips, and the
// View and Model choices with their check marks, remembered between runs.
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <utility>

#include "app/recent_files.h"
#include "app/view_widget.h"
#include "app_fixture.h"
#include "numerics/random/random_source.h"
#include "platform/archive.h"
#include "view/sivrak_view.h"

namespace {

TEST_F(AppTest, StartsWithTitleReadyAndTheDocumentsEnabling) {
    EXPECT_EQ(ShownTitle(), "result - Modelling");
    EXPECT_TRUE(Frame().IdleLabel()->isVisible());
    EXPECT_EQ(Frame().IdleLabel()->text(), "Ready");
    for (int id : {ID_FILE_NEW, ID_FILE_EXPORT, ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY,
                   ID_EDIT_PASTE, ID_MODEL_GENERATESAMPLE, ID_MODEL_PLEVELS, ID_MODEL_POWERFROMP,
                   ID_MODEL_SWEEP, ID_NEXT_PANE, ID_PREV_PANE}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    for (int id : {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
                   ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_VIEW_TOOLBAR,
                   ID_VIEW_STATUS_BAR, ID_MODEL_PARAMETERS, ID_APP_ABOUT}) {
        EXPECT_TRUE(Enabled(id)) << id;
    }
    // 15 entries, 11 buttons, each greyed with its command.
    const QList<QAction*> entries = Frame().ToolBar()->actions();
    ASSERT_EQ(entries.size(), 15);
    int buttons = 0;
    for (QAction* a : entries) {
        if (a->isSeparator()) continue;
        ++buttons;
        EXPECT_EQ(Frame().ToolBar()->widgetForAction(a)->isEnabled(), a->isEnabled());
    }
    EXPECT_EQ(buttons, 11);
    EXPECT_EQ(Frame().Action(ID_FILE_NEW)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(Frame().Action(ID_EDIT_UNDO)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
}

TEST_F(AppTest, EnablingFollowsTheRunForMenusButtonsAndKeys) {
    QToolButton* generate = qobject_cast<QToolButton*>(
        Frame().ToolBar()->widgetForAction(Frame().Action(ID_MODEL_GENERATESAMPLE)));
    ASSERT_NE(generate, nullptr);
    generate->click();  // greyed: nothing happens
    EXPECT_FALSE(Frame().IsBusy());
    EXPECT_EQ(Doc().Page(), PAGE_NONE);

    SetModel();
    EXPECT_TRUE(Enabled(ID_MODEL_GENERATESAMPLE));
    EXPECT_TRUE(generate->isEnabled());
    EXPECT_TRUE(Enabled(ID_MODEL_PLEVELS));
    EXPECT_FALSE(Enabled(ID_MODEL_POWERFROMP));

    generate->click();
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(Doc().Page(), PAGE_BAR_CHART);

    RunPLevels();
    EXPECT_TRUE(Enabled(ID_MODEL_POWERFROMP));
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);

    // New stays greyed, and its key does nothing.
    Frame().activateWindow();
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(Enabled(ID_FILE_NEW));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
}

TEST_F(AppTest, HoverShowsThePromptAndEveryButtonsTooltip) {
    SetModel();
    QToolBar* bar = Frame().ToolBar();
    QWidget* generate = bar->widgetForAction(Frame().Action(ID_MODEL_GENERATESAMPLE));
    QWidget* save = bar->widgetForAction(Frame().Action(ID_FILE_SAVE));
    const QPoint centre = generate->rect().center();

    QTest::mouseMove(generate, centre);
    ASSERT_TRUE(WaitFor([&] { return !Frame().statusBar()->currentMessage().isEmpty(); }, 2000));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "generate new sample and draw bar chart");
    EXPECT_FALSE(Frame().IdleLabel()->isVisible());
    // The tooltip event a window manager's pointer pause brings: every button names its
    // command.
    const auto pointAt = [](QWidget* button) {
        const QPoint at = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const auto& [id, tip] :
         {std::pair{ID_MODEL_GENERATESAMPLE, "Generate Sample"},
          std::pair{ID_MODEL_PLEVELS, "PLevels"}, std::pair{ID_MODEL_POWERFROMP, "Power from p"}}) {
        EXPECT_EQ(pointAt(bar->widgetForAction(Frame().Action(id))), QString(tip)) << id;
    }
    EXPECT_EQ(pointAt(save), QString("Save"));
    EXPECT_EQ(pointAt(bar->widgetForAction(Frame().Action(ID_APP_ABOUT))), QString("About"));
    QToolTip::hideText();

    QTest::mouseMove(save, save->rect().center());
    ASSERT_TRUE(WaitFor(
        [&] { return Frame().statusBar()->currentMessage() == "Save the active document"; }, 2000));

    QTest::mouseMove(Frame().ViewWidget(), Frame().ViewWidget()->rect().center());
    ASSERT_TRUE(WaitFor([&] { return Frame().IdleLabel()->isVisible(); }, 2000));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "");
}

TEST_F(AppTest, ViewCommandsHideAndShowTheBarsWithCheckMarks) {
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        QWidget* bar =
            id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(Frame().ToolBar()) : Frame().statusBar();
        EXPECT_TRUE(Frame().Action(id)->isChecked());
        Frame().Action(id)->trigger();
        EXPECT_TRUE(bar->isHidden()) << id;
        EXPECT_FALSE(Frame().Action(id)->isChecked());
        Frame().Action(id)->trigger();
        EXPECT_FALSE(bar->isHidden());
        EXPECT_TRUE(Frame().Action(id)->isChecked());
    }
}

// View > Monte Carlo Error: off at first, a check mark and a prompt, remembered between runs;
// the page, its printout and its preview show the curves' error while it is on.
TEST_F(AppTest, MonteCarloErrorIsAViewCommandRememberedBetweenRuns) {
    QAction* error = Frame().Action(ID_VIEW_MONTE_CARLO_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "&Monte Carlo Error");
    EXPECT_TRUE(error->statusTip().startsWith("Show or hide the 95% Monte Carlo error"));
    EXPECT_FALSE(error->isChecked());
    EXPECT_FALSE(app->View().m_errorBands);
    SetModel("0.3", "100");
    RunPLevels("0.3", "200");
    const auto printed = [&] {
        const QString pdf = dir.filePath("error.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Frame().PageCommands().PrintPage(printer);
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    EXPECT_FALSE(printed().contains("Kolmogorov-Smirnov"));
    error->trigger();
    EXPECT_TRUE(app->View().m_errorBands);
    EXPECT_TRUE(error->isChecked());
    EXPECT_TRUE(printed().contains("Kolmogorov-Smirnov D ="));

    app.reset();
    Start();
    EXPECT_TRUE(app->View().m_errorBands);
    EXPECT_TRUE(Frame().Action(ID_VIEW_MONTE_CARLO_ERROR)->isChecked());
    Frame().Action(ID_VIEW_MONTE_CARLO_ERROR)->trigger();
    app.reset();
    Start();
    EXPECT_FALSE(app->View().m_errorBands);
}

// Model > Long-Period Random Source: off at first (the classic source), a check mark, remembered
// between runs and selecting the document's source; each source goes on from where it stood.
// The window's --seed seeds both.
TEST_F(AppTest, LongPeriodSourceIsAModelChoiceRememberedBetweenRuns) {
    QAction* source = Frame().Action(ID_MODEL_LONG_PERIOD_SOURCE);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text(), "&Long-Period Random Source");
    EXPECT_TRUE(source->statusTip().contains("Philox4x32-10"));
    EXPECT_FALSE(source->isChecked());
    EXPECT_EQ(Doc().Source(), RandomSourceKind::kClassic);
    EXPECT_EQ(Doc().LongPeriodStream(), PhiloxStream(7));
    SetModel("0.3", "50");
    Run(ID_MODEL_LONG_PERIOD_SOURCE);
    EXPECT_TRUE(source->isChecked());
    EXPECT_EQ(Doc().Source(), RandomSourceKind::kPhilox);
    const RandomStream classic = Doc().ClassicStream();
    RunPLevels("0.3", "40");
    EXPECT_EQ(Doc().LongPeriodStream(), PhiloxStream(7, 40));
    EXPECT_EQ(Doc().ClassicStream(), classic);
    CArchive report;
    Doc().Serialize(report);
    EXPECT_NE(report.Bytes().find("Random source = philox, seed = 7, substream = 0"),
              std::string::npos);

    app.reset();
    Start();
    EXPECT_EQ(Doc().Source(), RandomSourceKind::kPhilox);
    EXPECT_TRUE(Frame().Action(ID_MODEL_LONG_PERIOD_SOURCE)->isChecked());
    Run(ID_MODEL_LONG_PERIOD_SOURCE);
    app.reset();
    Start();
    EXPECT_EQ(Doc().Source(), RandomSourceKind::kClassic);
}

// The window needs no application: it asks the target it is given about the commands that are
// neither the document's nor its own, and carries them out there; its File menu follows the
// recent-file list it is given.
class AboutOnly : public CCmdTarget {
  public:
    bool OnCmdMsg(unsigned id, CCmdUI* pUI) override {
        if (id != ID_APP_ABOUT) return false;
        if (pUI) {
            pUI->Enable(enabled);
        } else {
            ++runs;
        }
        return true;
    }
    bool enabled = false;
    int runs = 0;
};

TEST(MainFrameTest, AsksTheTargetItIsGivenAfterTheDocumentAndItself) {
    QSettings("Local AppWizard-Generated Applications", "Sivrak").clear();
    QSettings("sivrak", "sivrak").clear();
    CSivrakDoc doc;
    CSivrakView view;
    doc.AddView(&view);
    CRecentFileList recent;
    QPrinter printer;
    AboutOnly next;
    CMainFrame frame({doc, view, recent, printer, next});

    EXPECT_FALSE(frame.Action(ID_APP_ABOUT)->isEnabled());
    frame.OnCommand(ID_APP_ABOUT);
    EXPECT_EQ(next.runs, 0);
    next.enabled = true;
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.Action(ID_APP_ABOUT)->isEnabled());
    frame.OnCommand(ID_APP_ABOUT);
    EXPECT_EQ(next.runs, 1);
    EXPECT_FALSE(frame.Action(ID_APP_EXIT)->isEnabled());         // nobody here knows it
    EXPECT_TRUE(frame.Action(ID_FILE_PRINT_SETUP)->isEnabled());  // the window's own

    EXPECT_FALSE(frame.Action(ID_FILE_MRU_FILE1)->isVisible());
    recent.Add(QDir::temp().filePath("study.txt"));
    EXPECT_TRUE(frame.Action(ID_FILE_MRU_FILE1)->isVisible());
    EXPECT_TRUE(frame.Action(ID_FILE_MRU_FILE1)->text().endsWith("study.txt"));
    QSettings("Local AppWizard-Generated Applications", "Sivrak").clear();
}

}  // namespace
