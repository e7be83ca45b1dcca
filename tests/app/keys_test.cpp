// The window from the keyboard as a window system delivers the keys: to the window that has the
// focus, through Qt's shortcuts, the menu bar's mnemonics and the menus' own keys. A key without
// Alt never reaches the menu bar, whatever the commands before it were run with.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/view_widget.h"
#include "app_fixture.h"
#include "numerics/random/random_source.h"

namespace {

// Closes every dialog that opens while it lives, counting them: a key that should do nothing
// must not leave the test waiting in a dialog's event loop.
class DialogCatcher {
  public:
    DialogCatcher() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            ++m_caught;
            dialog->reject();
        });
        m_timer.start();
    }
    int Caught() const { return m_caught; }

  private:
    QTimer m_timer;
    int m_caught = 0;
};

// Where the window manager puts the focus when a menu or a dialog closes: on the dialog still
// open, else on the main window. The offscreen platform gives it to no window at all.
void GiveFocusBack() {
    if (QGuiApplication::focusWindow()) return;
    QWidget* window = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!window && w->isVisible() && dynamic_cast<CMainFrame*>(w)) window = w;
    }
    if (!window) return;
    window->activateWindow();
    WaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, 2000);
}

// One key as the window system gives it: to the focused window, Alt pressed first and
// released last when it is named.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    GiveFocusBack();
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

// A word of letters without Alt.
void Letters(const char* letters) {
    for (const char* c = letters; *c; ++c) Key(Qt::Key_A + (*c - 'a'));
}

class KeysTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        Frame().activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &Frame(); }, 2000));
    }
    // Waits until the window is itself again: no command running, no menu and no dialog open,
    // and the window active (given back by the window manager once a dialog has closed).
    bool Settled() {
        if (!WaitFor(
                [&] {
                    return !Frame().IsBusy() && !QApplication::activePopupWidget() &&
                           !QApplication::activeModalWidget();
                },
                5000)) {
            return false;
        }
        const auto active = [&] {
            return QApplication::activeWindow() == &Frame() &&
                   QGuiApplication::focusWindow() == Frame().windowHandle();
        };
        if (!active()) Frame().activateWindow();
        return WaitFor(active, 2000);
    }
    // The next dialog to open is made the active window, as a window manager would, and given
    // `keys`; it opens inside its own event loop, so this is set up before the keys that open it.
    static void OnNextDialog(std::function<void()> keys) {
        OnNextModal<QDialog>([keys](QDialog* d) {
            d->activateWindow();
            if (WaitFor([d] { return QApplication::activeWindow() == d; }, 2000)) {
                keys();
            } else {
                ADD_FAILURE() << "the dialog never became the active window";
            }
            if (d->isVisible()) d->reject();  // the keys did not close it: the test goes on
        });
    }
};

// Alt+M P opens the model's dialog, Escape closes it, Alt+M G draws a sample (or, greyed
// without a model, leaves the menu open until Escape); after them the letters of the menus'
// mnemonics, typed without Alt, do nothing: "f x" would quit, "m l" switch the random source,
// "m p" open the dialog again. Nor after Alt alone, Escape out of a menu, or a click on the page.
TEST_F(KeysTest, LettersWithoutAltNeverReachTheMenus) {
    const RandomSourceKind source = Doc().Source();
    PageKind page = PAGE_NONE;
    const auto nothingHappened = [&](const char* letters) {
        SCOPED_TRACE(letters);
        DialogCatcher dialogs;
        Letters(letters);
        EXPECT_TRUE(Settled());
        EXPECT_EQ(dialogs.Caught(), 0);
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(Doc().Source(), source);
        EXPECT_EQ(Doc().Page(), page);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget(), Frame().menuBar());
    };

    // Alt+M P, Escape out of the dialog, Alt+M G.
    const auto commands = [&] {
        OnNextDialog([] { Key(Qt::Key_Escape); });
        Key(Qt::Key_M, Qt::AltModifier);
        Key(Qt::Key_P);
        ASSERT_TRUE(Settled());
        Key(Qt::Key_M, Qt::AltModifier);
        Key(Qt::Key_G);
    };

    // From the start, without a model.
    commands();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);  // Generate Sample is greyed
    Letters("fx");                                          // the open menu has no such items
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    Key(Qt::Key_Escape);
    nothingHappened("fx");
    ASSERT_EQ(Doc().Model(), nullptr);

    SetModel("0.3", "50");
    ASSERT_TRUE(Settled());
    commands();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Doc().Page(), PAGE_BAR_CHART);  // the keys with Alt did their work
    page = PAGE_BAR_CHART;
    nothingHappened("fx");
    nothingHappened("ml");
    nothingHappened("mp");

    QTest::mouseClick(Frame().ViewWidget(), Qt::LeftButton);
    nothingHappened("fx");
    Key(Qt::Key_Alt);
    nothingHappened("fxml");
    Key(Qt::Key_F, Qt::AltModifier);
    Key(Qt::Key_Escape);
    nothingHappened("fx");
}

// The menus keep their keys: a menu opened with Alt and its letter takes plain letters for its
// items and the arrow keys to the next menu, and Escape leaves it without a command; the
// accelerators work as before.
TEST_F(KeysTest, MnemonicsAndAcceleratorsStillWork) {
    SetModel("0.3", "50");
    ASSERT_TRUE(Settled());
    const auto openMenu = [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? menu->title() : QString();
    };
    Key(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(openMenu(), "&Model");
    Key(Qt::Key_Right);
    EXPECT_EQ(openMenu(), "&Help");
    Key(Qt::Key_Left);
    EXPECT_EQ(openMenu(), "&Model");
    Key(Qt::Key_Escape);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Doc().Page(), PAGE_NONE);

    OnNextDialog([] { Key(Qt::Key_Return); });
    Key(Qt::Key_M, Qt::AltModifier);
    Key(Qt::Key_E);  // PLevels
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Doc().Page(), PAGE_PLEVELS);

    saveName = dir.filePath("keys.txt");
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(QFile::exists(saveName));
    DialogCatcher dialogs;
    Letters("fxmp");
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(dialogs.Caught(), 0);
}

}  // namespace
