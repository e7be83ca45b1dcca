// The parameter dialogs and the About box as a user meets them: the values they offer, their
// checks when OK is pressed, the keyboard, the mnemonics, and where they open.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <functional>
#include <utility>

#include "app_fixture.h"
#include "numerics/models/variates.h"
#include "platform/qt/qt_dialog_runner.h"

namespace {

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
    EXPECT_EQ(Doc().Model(), nullptr);  // Cancel changed nothing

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
    const int repeatsBefore = Doc().Repeats();
    Run(ID_MODEL_POWERFROMP);
    EXPECT_EQ(shownP, "0.05");
    EXPECT_EQ(shownN, "40");
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
    EXPECT_EQ(Doc().Repeats(), repeatsBefore);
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
        // A decimal comma, as a German desktop writes it.
        {ID_MODEL_PLEVELS, "0,3", "100",
         "Please enter a number, with a point as the decimal separator (0.3).", IDC_PARAMETER},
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
        EXPECT_EQ(Doc().Model()->m_p, 0.5);
        EXPECT_EQ(Doc().SampleSize(), 100);
        EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);
    }
    SetModel(" 0.3 ", " 12 ");
    EXPECT_EQ(Doc().Model()->m_p, 0.3);
    EXPECT_EQ(Doc().SampleSize(), 12);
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
        EXPECT_TRUE(radio(d, IDC_EXPONENTIAL)->isChecked());
        EXPECT_EQ(Focused(), ControlObjectName(IDC_EXPONENTIAL));
        Key(Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_PARAMETER));
        EXPECT_TRUE(SelectedWhole(d, IDC_PARAMETER));
        QTest::keyClicks(Edit(d, IDC_PARAMETER), "0.25");
        Key(Qt::Key_Return);
    });
    ASSERT_NE(Doc().Model(), nullptr);
    EXPECT_NE(dynamic_cast<const ExpGeom*>(Doc().Model()), nullptr);
    EXPECT_EQ(Doc().Model()->m_p, 0.25);
    EXPECT_EQ(Doc().SampleSize(), 60);

    open(ID_MODEL_PLEVELS, [&](QDialog* d) {
        EXPECT_TRUE(SelectedWhole(d, IDC_PARAMETER));
        EXPECT_EQ(TabRound(5), Names({IDC_PARAMETER, IDC_COUNT, IDC_PLEVELS_HYPOTHESIS, IDOK,
                                      IDCANCEL, IDC_PARAMETER}));
        Key(Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_COUNT));
        QTest::keyClicks(Edit(d, IDC_COUNT), "30");
        Key(Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(Focused(), ControlObjectName(IDC_PARAMETER));
        Key(Qt::Key_Return);
    });
    EXPECT_EQ(Doc().Repeats(), 30);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);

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
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);  // Cancel: no power curve
}

// A method's mnemonic chooses it at once: Enter straight after it, before any other event is
// handled, takes the method just chosen, from a field and from the other method's button.
TEST_F(AppTest, MethodMnemonicThenEnterTakesTheMethodChosen) {
    SetModel("0.4", "30", 0);
    struct Case {
        Qt::Key mnemonic;
        bool fromButton;  // the focus on the method's button before the mnemonic, else on p
        bool exponential;
    };
    for (const Case& c : {Case{Qt::Key_E, false, true}, Case{Qt::Key_B, false, false},
                          Case{Qt::Key_E, true, true}, Case{Qt::Key_B, true, false}}) {
        SCOPED_TRACE(QKeySequence(c.mnemonic).toString().toStdString());
        OnNextModal<QDialog>([&](QDialog* d) {
            d->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == d; }, 2000));
            if (c.fromButton) Key(Qt::Key_Tab, Qt::ShiftModifier);
            Key(c.mnemonic, Qt::AltModifier);
            Key(Qt::Key_Return);
            if (d->isVisible()) d->reject();
        });
        Run(ID_MODEL_PARAMETERS);
        ASSERT_NE(Doc().Model(), nullptr);
        EXPECT_EQ(dynamic_cast<const ExpGeom*>(Doc().Model()) != nullptr, c.exponential);
        EXPECT_EQ(Doc().Model()->m_p, 0.4);
    }
}

// No two controls of a dialog, nor two items of a menu, share a mnemonic; each label with one has
// a field to reach, and each Model command has one.
TEST_F(AppTest, MnemonicsAreUniqueInEachDialogAndMenu) {
    SetModel();
    RunPLevels();
    for (const auto& [id, fields] :
         {std::pair{ID_MODEL_PARAMETERS, 2}, std::pair{ID_MODEL_PLEVELS, 3},
          std::pair{ID_MODEL_POWERFROMP, 2}, std::pair{ID_MODEL_SWEEP, 9}}) {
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
                        EXPECT_TRUE(qobject_cast<QLineEdit*>(label->buddy()) ||
                                    qobject_cast<QComboBox*>(label->buddy()))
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

}  // namespace
