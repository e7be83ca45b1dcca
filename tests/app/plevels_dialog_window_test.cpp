// The p-levels' dialog in the window, from the keyboard: its hypothesis's list reached by its
// mnemonic, p0's field greyed while p is estimated, Enter from the list, and the choice offered
// again.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app_fixture.h"

namespace {

QString FocusedName() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString("nothing");
}

void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : QApplication::activeModalWidget(), key, modifiers);
}

TEST_F(AppTest, PLevelsDialogChoosesAnEstimateFromTheKeyboard) {
    SetModel("0.4", "60", 1);
    const auto open = [&](const std::function<void(QDialog*)>& act) {
        OnNextModal<QDialog>([&](QDialog* d) {
            d->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == d; }, 2000));
            act(d);
            if (d->isVisible()) d->reject();
        });
        Run(ID_MODEL_PLEVELS);
    };
    const auto list = [](QDialog* d) {
        return d->findChild<QComboBox*>(ControlObjectName(IDC_PLEVELS_HYPOTHESIS));
    };

    open([&](QDialog* d) {
        EXPECT_EQ(list(d)->currentIndex(), 0);
        EXPECT_TRUE(Edit(d, IDC_PARAMETER)->isEnabled());
        KeyToFocus(Qt::Key_H, Qt::AltModifier);
        EXPECT_EQ(FocusedName(), ControlObjectName(IDC_PLEVELS_HYPOTHESIS));
        KeyToFocus(Qt::Key_Down);
        EXPECT_EQ(list(d)->currentIndex(), 1);
        EXPECT_FALSE(Edit(d, IDC_PARAMETER)->isEnabled());
        KeyToFocus(Qt::Key_Down);
        Edit(d, IDC_COUNT)->setText("50");
        KeyToFocus(Qt::Key_Return);
    });
    EXPECT_EQ(Doc().HypothesisKind(), Hypothesis::kGrouped);
    EXPECT_EQ(Doc().Repeats(), 50);
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);

    // Offered again, greyed p0 and all: the focus starts in the first field that takes input.
    open([&](QDialog* d) {
        EXPECT_EQ(list(d)->currentIndex(), 2);
        EXPECT_FALSE(Edit(d, IDC_PARAMETER)->isEnabled());
        EXPECT_EQ(FocusedName(), ControlObjectName(IDC_COUNT));
        list(d)->setCurrentIndex(0);
        EXPECT_TRUE(Edit(d, IDC_PARAMETER)->isEnabled());
        Edit(d, IDC_PARAMETER)->setText("0.3");
        KeyToFocus(Qt::Key_Return);
    });
    EXPECT_EQ(Doc().HypothesisKind(), Hypothesis::kP0Given);
    ASSERT_NE(Doc().Hypothesis(), nullptr);
    EXPECT_EQ(Doc().Hypothesis()->m_p, 0.3);
}

}  // namespace
