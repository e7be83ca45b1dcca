// The window and its dialogs laid out for the screen and the font at hand: the window's first
// size and the place it comes back to, its least size, and every dialog text shown whole.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionFrame>

#include "app/view_widget.h"
#include "app_fixture.h"

namespace {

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
        } else if (qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) ||
                   qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w)) {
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

}  // namespace
