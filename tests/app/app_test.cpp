// The window as a user meets it: the menus, buttons and keys with their enabling, the status
// bar, the dialogs and their checks, the recent files, the command line, printing, and long
// experiments with their progress and Cancel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <memory>

#include "app/main_frame.h"
#include "app/sivrak_app.h"
#include "app/view_widget.h"
#include "app_fixture.h"
#include "document/sivrak_doc.h"
#include "modal_driver.h"
#include "numerics/variates.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/qt/qt_dialog_runner.h"
#include "res/resource.h"
#include "view/sivrak_view.h"

namespace {

TEST_F(AppTest, StartsWithTitleReadyAndTheDocumentsEnabling) {
    EXPECT_EQ(Frame().windowTitle(), "result - Modelling");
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
    EXPECT_EQ(Doc().m_page, PAGE_NONE);

    SetModel();
    EXPECT_TRUE(Enabled(ID_MODEL_GENERATESAMPLE));
    EXPECT_TRUE(generate->isEnabled());
    EXPECT_TRUE(Enabled(ID_MODEL_PLEVELS));
    EXPECT_FALSE(Enabled(ID_MODEL_POWERFROMP));

    generate->click();
    ASSERT_TRUE(WaitFor([&] { return !Frame().IsBusy(); }));
    EXPECT_EQ(Doc().m_page, PAGE_BAR_CHART);

    RunPLevels();
    EXPECT_TRUE(Enabled(ID_MODEL_POWERFROMP));
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);

    // New stays greyed, and its key does nothing.
    Frame().activateWindow();
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(Enabled(ID_FILE_NEW));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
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

// The first window fits the screen's free area (at twice the scale a 1280x1024 screen leaves
// 640x512: the tests run once more so); the size and place the user gives it come back at the
// next start, and a remembered size too large for the screen is brought back into it; its least
// size fits too.
TEST_F(AppTest, WindowFitsTheScreenAndComesBackWhereItWas) {
    const QRect available = Frame().screen()->availableGeometry();
    ASSERT_TRUE(WaitFor([&] { return Frame().isVisible(); }));
    EXPECT_TRUE(available.contains(Frame().frameGeometry()));
    EXPECT_LE(Frame().width(), 800);
    EXPECT_LE(Frame().height(), 600);

    const QRect placed(available.left() + 10, available.top() + 30, available.width() * 3 / 4,
                       available.height() * 3 / 4);
    Frame().setGeometry(placed);
    ASSERT_TRUE(WaitFor([&] { return Frame().geometry() == placed; }, 2000));
    Frame().close();
    app.reset();
    Start();
    EXPECT_EQ(Frame().geometry(), placed);

    Frame().setGeometry(QRect(available.topLeft(), available.size() * 2));
    Frame().close();
    app.reset();
    Start();
    EXPECT_TRUE(available.contains(Frame().frameGeometry()));

    // Made as small as it goes, the window still leaves the page the room its labels need.
    Frame().resize(100, 80);
    QApplication::processEvents();
    EXPECT_GE(Frame().ViewWidget()->width(), 320);
    EXPECT_GE(Frame().ViewWidget()->height(), 240);
    EXPECT_TRUE(available.contains(Frame().frameGeometry()));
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
        Frame().PrintPage(printer);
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
    EXPECT_EQ(Doc().m_source, RandomSourceKind::kClassic);
    EXPECT_EQ(Doc().m_philox, PhiloxStream(7));
    SetModel("0.3", "50");
    Run(ID_MODEL_LONG_PERIOD_SOURCE);
    EXPECT_TRUE(source->isChecked());
    EXPECT_EQ(Doc().m_source, RandomSourceKind::kPhilox);
    const RandomStream classic = Doc().m_stream;
    RunPLevels("0.3", "40");
    EXPECT_EQ(Doc().m_philox, PhiloxStream(7, 40));
    EXPECT_EQ(Doc().m_stream, classic);
    CArchive report;
    Doc().Serialize(report);
    EXPECT_NE(report.Bytes().find("Random source = philox, seed = 7, substream = 0"),
              std::string::npos);

    app.reset();
    Start();
    EXPECT_EQ(Doc().m_source, RandomSourceKind::kPhilox);
    EXPECT_TRUE(Frame().Action(ID_MODEL_LONG_PERIOD_SOURCE)->isChecked());
    Run(ID_MODEL_LONG_PERIOD_SOURCE);
    app.reset();
    Start();
    EXPECT_EQ(Doc().m_source, RandomSourceKind::kClassic);
}

TEST_F(AppTest, ModelDialogOffersDefaultsAndTheDocumentsValues) {
    QString shownP, shownN;
    bool bernully = false;
    OnNextModal<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Parameters of distribution");
        bernully = d->findChild<QRadioButton*>(ControlObjectName(IDC_BERNULLY))->isChecked();
        shownP = Edit(d, IDC_PARAMETER)->text();
        shownN = Edit(d, IDC_SAMPLE_SIZE)->text();
        Press(d, IDCANCEL);
    });
    Run(ID_MODEL_PARAMETERS);
    EXPECT_TRUE(bernully);
    EXPECT_EQ(shownP, "0.5");
    EXPECT_EQ(shownN, "100");
    EXPECT_EQ(Doc().m_model, nullptr);  // Cancel changed nothing

    SetModel("0.25", "40", 1);
    RunPLevels("0.3", "20");
    bool exponential = false;
    OnNextModal<QDialog>([&](QDialog* d) {
        exponential = d->findChild<QRadioButton*>(ControlObjectName(IDC_EXPONENTIAL))->isChecked();
        shownP = Edit(d, IDC_PARAMETER)->text();
        shownN = Edit(d, IDC_SAMPLE_SIZE)->text();
        Press(d, IDCANCEL);
    });
    Run(ID_MODEL_PARAMETERS);
    EXPECT_TRUE(exponential);
    EXPECT_EQ(shownP, "0.25");
    EXPECT_EQ(shownN, "40");

    // The power dialog is titled "Dialog" and always offers the level 0.05.
    OnNextModal<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Dialog");
        shownP = Edit(d, IDC_PARAMETER)->text();
        shownN = Edit(d, IDC_COUNT)->text();
        d->reject();  // the close box or Escape
    });
    const int repeatsBefore = Doc().m_repeats;
    Run(ID_MODEL_POWERFROMP);
    EXPECT_EQ(shownP, "0.05");
    EXPECT_EQ(shownN, "40");
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
    EXPECT_EQ(Doc().m_repeats, repeatsBefore);
}

// OK with bad fields: the first failing field's message in a warning box titled "Sivrak", the
// focus on that field with its whole text selected, the dialog still open and the document as it
// was. A number field is read whole: blanks may stand around the number, nothing after it.
TEST_F(AppTest, DialogsRefuseTheFirstBadFieldAndStayOpen) {
    SetModel();
    RunPLevels();
    const QString number = "Please enter a number.";
    const QString integer = "Please enter an integer.";
    struct Case {
        int command;
        QString real, count;
        QString message;
        int focused;
    };
    const Case cases[] = {
        {ID_MODEL_PARAMETERS, "1.0000001", "100", "Please enter a number between 0.0001 and 1.",
         IDC_PARAMETER},
        {ID_MODEL_PARAMETERS, "-0.1", "100", "Please enter a number between 0.0001 and 1.",
         IDC_PARAMETER},
        {ID_MODEL_PARAMETERS, "abc", "100", number, IDC_PARAMETER},
        {ID_MODEL_PARAMETERS, "", "100", number, IDC_PARAMETER},
        {ID_MODEL_PARAMETERS, "abc", "abc", number, IDC_PARAMETER},  // only the first failure
        {ID_MODEL_PARAMETERS, "0.5", "abc", integer, IDC_SAMPLE_SIZE},
        {ID_MODEL_PARAMETERS, "0.5", "", integer, IDC_SAMPLE_SIZE},
        {ID_MODEL_PARAMETERS, "0.3xyz", "100", number, IDC_PARAMETER},
        {ID_MODEL_PARAMETERS, "0.5", "1e9", integer, IDC_SAMPLE_SIZE},
        {ID_MODEL_PARAMETERS, "0.5", "12abc", integer, IDC_SAMPLE_SIZE},
        {ID_MODEL_PARAMETERS, "0.5", "5 0", integer, IDC_SAMPLE_SIZE},
        {ID_MODEL_PLEVELS, "0.3", "1e4", integer, IDC_COUNT},
        {ID_MODEL_POWERFROMP, "0.05xyz", "100", number, IDC_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.real + " / " + c.count).toStdString());
        const int countField = c.command == ID_MODEL_PARAMETERS ? IDC_SAMPLE_SIZE : IDC_COUNT;
        QString message, title, selected;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool stillOpen = false, focused = false;
        OnNextModal<QDialog>([&](QDialog* d) {
            Edit(d, IDC_PARAMETER)->setText(c.real);
            Edit(d, countField)->setText(c.count);
            OnNextModal<QMessageBox>([&](QMessageBox* box) {
                message = box->text();
                title = box->windowTitle();
                icon = box->icon();
                box->accept();
            });
            Press(d, IDOK);
            stillOpen = d->isVisible();
            focused = d->focusWidget() == Edit(d, c.focused);
            selected = Edit(d, c.focused)->selectedText();
            Press(d, IDCANCEL);
        });
        Run(c.command);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(title, "Sivrak");
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(focused);
        EXPECT_EQ(selected, c.focused == IDC_PARAMETER ? c.real : c.count);
        EXPECT_EQ(Doc().m_model->m_p, 0.5);
        EXPECT_EQ(Doc().m_sampleSize, 100);
        EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
    }
    SetModel(" 0.3 ", " 12 ");
    EXPECT_EQ(Doc().m_model->m_p, 0.3);
    EXPECT_EQ(Doc().m_sampleSize, 12);
}

// The dialogs from the keyboard alone. Each opens in its first text field, its value selected;
// Tab goes through the fields in reading order, then OK and Cancel; the method buttons are one
// stop, chosen with the arrow keys; each label's mnemonic reaches its field with the text
// selected, so that typing replaces it; Enter presses OK from a field and Cancel when Cancel has
// the focus.
QString Focused() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString("nothing");
}
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : QApplication::activeModalWidget(), Qt::Key(key), modifiers);
}
// The focus after each of `count` presses of Tab, starting with where it stands.
QStringList TabRound(int count) {
    QStringList seen{Focused()};
    for (int i = 0; i < count; ++i) {
        Key(Qt::Key_Tab);
        seen << Focused();
    }
    return seen;
}
QStringList Names(std::initializer_list<int> ids) {
    QStringList names;
    for (int id : ids) names << ControlObjectName(id);
    return names;
}
bool SelectedWhole(QDialog* d, int id) {
    return !Edit(d, id)->text().isEmpty() && Edit(d, id)->selectedText() == Edit(d, id)->text();
}

TEST_F(AppTest, DialogsWorkFromTheKeyboard) {
    const auto open = [&](int command, const std::function<void(QDialog*)>& act) {
        bool ran = false;
        OnNextModal<QDialog>([&](QDialog* d) {
            d->activateWindow();
            if (WaitFor([&] { return QApplication::activeWindow() == d; }, 2000)) {
                act(d);
            } else {
                ADD_FAILURE() << "the dialog never became the active window";
            }
            ran = true;
            if (d->isVisible()) d->reject();  // the keys did not close it: the test goes on
        });
        Run(command);
        EXPECT_TRUE(ran);
    };
    const auto radio = [](QDialog* d, int id) {
        return d->findChild<QRadioButton*>(ControlObjectName(id));
    };

    open(ID_MODEL_PARAMETERS, [&](QDialog* d) {
        EXPECT_TRUE(SelectedWhole(d, IDC_PARAMETER));
        EXPECT_EQ(TabRound(5), Names({IDC_PARAMETER, IDC_SAMPLE_SIZE, IDOK, IDCANCEL, IDC_BERNULLY,
                                      IDC_PARAMETER}));
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_BERNULLY));
        Key(Qt::Key_Right);
        EXPECT_TRUE(radio(d, IDC_EXPONENTIAL)->isChecked());
        EXPECT_EQ(Focused(), ControlObjectName(IDC_EXPONENTIAL));
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_PARAMETER));
        Key(Qt::Key_Tab, Qt::ShiftModifier);  // back to the group: its chosen button
        EXPECT_EQ(Focused(), ControlObjectName(IDC_EXPONENTIAL));
        Key(Qt::Key_Down);  // round to the first
        EXPECT_TRUE(radio(d, IDC_BERNULLY)->isChecked());
        EXPECT_EQ(Focused(), ControlObjectName(IDC_BERNULLY));

        Key(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_SAMPLE_SIZE));
        EXPECT_TRUE(SelectedWhole(d, IDC_SAMPLE_SIZE));
        QTest::keyClicks(Edit(d, IDC_SAMPLE_SIZE), "60");
        Key(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(WaitFor([&] { return radio(d, IDC_EXPONENTIAL)->isChecked(); }, 2000));
        Key(Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_PARAMETER));
        EXPECT_TRUE(SelectedWhole(d, IDC_PARAMETER));
        QTest::keyClicks(Edit(d, IDC_PARAMETER), "0.25");
        Key(Qt::Key_Return);
    });
    ASSERT_NE(Doc().m_model, nullptr);
    EXPECT_NE(dynamic_cast<ExpGeom*>(Doc().m_model.get()), nullptr);
    EXPECT_EQ(Doc().m_model->m_p, 0.25);
    EXPECT_EQ(Doc().m_sampleSize, 60);

    open(ID_MODEL_PLEVELS, [&](QDialog* d) {
        EXPECT_TRUE(SelectedWhole(d, IDC_PARAMETER));
        EXPECT_EQ(TabRound(4), Names({IDC_PARAMETER, IDC_COUNT, IDOK, IDCANCEL, IDC_PARAMETER}));
        Key(Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_COUNT));
        QTest::keyClicks(Edit(d, IDC_COUNT), "30");
        Key(Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_PARAMETER));
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(Doc().m_repeats, 30);
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);

    open(ID_MODEL_POWERFROMP, [&](QDialog* d) {
        EXPECT_TRUE(SelectedWhole(d, IDC_PARAMETER));
        EXPECT_EQ(TabRound(4), Names({IDC_PARAMETER, IDC_COUNT, IDOK, IDCANCEL, IDC_PARAMETER}));
        Key(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_COUNT));
        Key(Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_PARAMETER));
        Key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDCANCEL));
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);  // Cancel: no power curve
}

// No two controls of a dialog, nor two items of a menu, share a mnemonic; each label with one has
// a field to reach, and each Model command has one.
TEST_F(AppTest, MnemonicsAreUniqueInEachDialogAndMenu) {
    SetModel();
    RunPLevels();
    for (const auto& [id, fields] :
         {std::pair{ID_MODEL_PARAMETERS, 2}, std::pair{ID_MODEL_PLEVELS, 2},
          std::pair{ID_MODEL_POWERFROMP, 2}, std::pair{ID_MODEL_SWEEP, 5}}) {
        SCOPED_TRACE(id);
        QStringList keys;
        int labels = 0;
        OnNextModal<QDialog>([&](QDialog* d) {
            for (QWidget* w : d->findChildren<QWidget*>()) {
                QString text;
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    text = label->text();
                    if (text.contains('&')) {
                        ++labels;
                        EXPECT_NE(qobject_cast<QLineEdit*>(label->buddy()), nullptr)
                            << text.toStdString();
                    }
                } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                    text = button->text();
                } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
                    text = frame->title();
                }
                const QKeySequence key = QKeySequence::mnemonic(text);
                if (!key.isEmpty()) keys << key.toString();
            }
            d->reject();
        });
        Run(id);
        EXPECT_EQ(labels, fields);
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
            << keys.join(" ").toStdString();
    }
    for (QAction* menu : Frame().menuBar()->actions()) {
        SCOPED_TRACE(menu->text().toStdString());
        QStringList keys;
        for (QAction* item : menu->menu()->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(item->text());
            if (!key.isEmpty()) keys << key.toString();
        }
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
            << keys.join(" ").toStdString();
    }
    for (int id : {ID_MODEL_PARAMETERS, ID_MODEL_GENERATESAMPLE, ID_MODEL_PLEVELS,
                   ID_MODEL_POWERFROMP, ID_MODEL_SWEEP, ID_MODEL_LONG_PERIOD_SOURCE}) {
        EXPECT_FALSE(QKeySequence::mnemonic(Frame().Action(id)->text()).isEmpty()) << id;
    }
}

// The width a line edit has for its text, as it lays its text out when it paints: the style's
// contents rectangle less the 2 pixels it keeps on each side and 1 for the caret.
int TextRoom(QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// Every text of a dialog shows whole: each label, radio button and frame title has the room it
// asks for, each number field room for its widest value, no control covers another, what stands in
// a frame stays below its title and inside its lines, and everything stays inside the dialog.
void ExpectEveryTextShows(QDialog* d) {
    const QList<QWidget*> controls =
        d->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->metaObject()->className() + (" " + w->objectName().toStdString()));
        EXPECT_TRUE(d->rect().contains(w->geometry()));
        const auto* frame = qobject_cast<QGroupBox*>(w);
        if (frame) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
        } else if (qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width());
            EXPECT_GE(w->height(), w->sizeHint().height());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A number field shows its widest value unscrolled: the largest count, or a p as a
            // report writes it.
            const QFontMetrics metrics = edit->fontMetrics();
            EXPECT_GE(TextRoom(edit), metrics.horizontalAdvance("10000000"));
            EXPECT_GE(TextRoom(edit), metrics.horizontalAdvance("0.123456"));
        }
        for (QWidget* other : controls) {
            if (other == w || !other->geometry().intersects(w->geometry())) continue;
            if (frame && frame->geometry().contains(other->geometry())) {
                EXPECT_TRUE(
                    frame->contentsRect().translated(frame->pos()).contains(other->geometry()))
                    << "in the title or on the lines: " << other->objectName().toStdString();
            } else if (!qobject_cast<QGroupBox*>(other)) {
                ADD_FAILURE() << "overlaps " << other->objectName().toStdString();
            }
        }
    }
}

// The templates were drawn for a narrower font than the desktop's: every dialog is laid out anew
// for the font at hand (at twice the scale too: the tests run once more so).
TEST_F(AppTest, DialogTextsShowWholeInEveryFont) {
    SetModel();
    RunPLevels();
    const QFont original = QApplication::font();
    const QFont fonts[] = {original, QFont("DejaVu Serif", 9), QFont("Liberation Serif", 11),
                           QFont("DejaVu Serif", 14), QFont("DejaVu Sans", 15)};
    for (const QFont& font : fonts) {
        QApplication::setFont(font);
        for (int id : {ID_MODEL_PARAMETERS, ID_MODEL_PLEVELS, ID_MODEL_POWERFROMP, ID_MODEL_SWEEP,
                       ID_APP_ABOUT}) {
            SCOPED_TRACE(font.toString().toStdString() + " " + std::to_string(id));
            bool shown = false;
            OnNextModal<QDialog>([&](QDialog* d) {
                shown = true;
                ExpectEveryTextShows(d);
                d->reject();
            });
            Run(id);
            EXPECT_TRUE(shown);
        }
    }
    QApplication::setFont(original);
}

TEST_F(AppTest, AboutBoxShowsNameVersionAndClosesWithOk) {
    QString title;
    QStringList texts;
    OnNextModal<QDialog>([&](QDialog* d) {
        title = d->windowTitle();
        for (QLabel* l : d->findChildren<QLabel*>()) texts << l->text();
        Press(d, IDOK);
    });
    Frame().OnCommand(ID_APP_ABOUT);
    EXPECT_EQ(title, "About Sivrak");
    EXPECT_TRUE(texts.contains("Sivrak Version 1.0"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppTest, SavingNamesTheWindowAndKeepsFourRecentFilesNewestFirst) {
    SetModel();
    // Save on a document never saved asks for a name; ".txt" goes on a name without one.
    saveName = dir.filePath("first");
    Frame().OnCommand(ID_FILE_SAVE);
    EXPECT_TRUE(QFile::exists(dir.filePath("first.txt")));
    EXPECT_EQ(Frame().windowTitle(), "first.txt - Modelling");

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
    EXPECT_EQ(Frame().windowTitle(), "d.txt - Modelling");
    EXPECT_EQ(app->RecentFiles().Files().front(), dir.filePath("d.txt"));
    ASSERT_NE(Doc().m_model, nullptr);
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
    app->RecentFiles().Add(shortPath);
    Frame().UpdateRecentFileMenu();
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
    EXPECT_EQ(Frame().windowTitle(), "result - Modelling");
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
    EXPECT_EQ(Frame().windowTitle(), "study.txt - Modelling");
    ASSERT_NE(Doc().m_model, nullptr);
    EXPECT_EQ(Doc().m_model->m_p, 0.3);
    EXPECT_EQ(Doc().m_repeats, 40);
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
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
    EXPECT_EQ(Frame().windowTitle(), "result - Modelling");
    EXPECT_TRUE(app->RecentFiles().Files().isEmpty());
    EXPECT_EQ(Doc().GetPathName(), "");
}

TEST_F(AppTest, PrintsThePageToPdf) {
    SetModel();
    Run(ID_MODEL_GENERATESAMPLE);
    const QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Frame().PrintPage(printer);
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

// A study large enough to outgrow the random stream's period: the warning and the progress show,
// the commands are greyed meanwhile, and Cancel leaves the document and the stream as they were.
TEST_F(AppTest, LongStudyShowsProgressAndCancelLeavesEverythingAsItWas) {
    SetModel("0.5", "1000");
    RunPLevels("0.5", "20");
    const RandomStream stream = Doc().m_stream;
    const int repeats = Doc().m_repeats;
    const double* pLevels = Doc().m_pLevels.get();
    const Sample* sample = Doc().m_sample.get();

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
    EXPECT_EQ(Doc().m_stream, stream);
    EXPECT_EQ(Doc().m_repeats, repeats);
    EXPECT_EQ(Doc().m_pLevels.get(), pLevels);
    EXPECT_EQ(Doc().m_sample.get(), sample);
    EXPECT_EQ(Doc().m_page, PAGE_PLEVELS);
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

// Dialogs and message boxes open over the main window and centred on it, from the interface's
// thread and from a command's, even while another window is the active one.
TEST_F(AppTest, DialogsAndMessagesOpenCentredOnTheMainWindow) {
    Frame().setGeometry(20, 30, 420, 300);  // off the screen's centre
    QWidget other;
    other.setGeometry(300, 200, 150, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }, 2000));

    const QPoint centre = Frame().geometry().center();
    const auto expectCentred = [&](QWidget* w) {
        EXPECT_EQ(w->parentWidget(), &Frame()) << w->metaObject()->className();
        EXPECT_NEAR(w->geometry().center().x(), centre.x(), 2) << w->metaObject()->className();
        EXPECT_NEAR(w->geometry().center().y(), centre.y(), 2) << w->metaObject()->className();
    };
    int seen = 0;
    OnNextModal<QDialog>([&](QDialog* d) {
        expectCentred(d);
        ++seen;
        d->reject();
    });
    Run(ID_APP_ABOUT);
    OnNextModal<QDialog>([&](QDialog* d) {
        expectCentred(d);
        ++seen;
        d->reject();
    });
    Run(ID_MODEL_PARAMETERS);  // asked for from the command's thread
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        expectCentred(box);
        ++seen;
        box->accept();
    });
    saveName = dir.filePath("no-such-folder/report.txt");
    Frame().OnCommand(ID_FILE_SAVE_AS);  // refused with a message
    EXPECT_EQ(seen, 3);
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
    const RandomStream windowStream = Doc().m_stream;

    TypedDialogs dialogs;
    dialogs.answers = {{{IDC_PARAMETER, "0.2"}, {IDC_SAMPLE_SIZE, "300"}},
                       {{IDC_PARAMETER, "0.25"}, {IDC_COUNT, "500"}},
                       {{IDC_PARAMETER, "0.1"}, {IDC_COUNT, "60"}}};
    DialogRunner* previousDialogs = SetDialogRunner(&dialogs);
    ProgressSink* previousProgress = SetProgressSink(nullptr);
    CSivrakDoc plain;
    plain.SeedSources(7);  // as the window's --seed 7
    for (int id : {ID_MODEL_PARAMETERS, ID_MODEL_PLEVELS, ID_MODEL_POWERFROMP}) {
        plain.OnCmdMsg(id, nullptr);
    }
    SetProgressSink(previousProgress);
    SetDialogRunner(previousDialogs);
    CArchive direct;
    plain.Serialize(direct);
    EXPECT_EQ(window.Bytes(), direct.Bytes());
    EXPECT_EQ(windowStream, plain.m_stream);
}

}  // namespace
