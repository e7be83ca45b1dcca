#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <algorithm>
#include <array>

#include "app/file_dialogs.h"
#include "app/page_commands.h"
#include "app/progress_presenter.h"
#include "app/recent_file_menu.h"
#include "app/recent_files.h"
#include "app/settings.h"
#include "app/view_widget.h"
#include "document/sivrak_doc.h"
#include "res/main_resources.h"
#include "res/resource.h"
#include "view/sivrak_view.h"

namespace {

// The window's size at the first start, in pixels (at the screen's scale), on screens that leave
// room for it and the window manager's frame.
constexpr QSize kFirstSize{800, 600};
// The pages lay out every label whole from this size of the view up; the window cannot be made
// smaller.
constexpr QSize kLeastPage{320, 240};
// The share of the screen's free area the first window takes at most where that is smaller:
// the rest is for the frame and the title bar.
constexpr double kMostOfTheScreen = 0.9;

// Commands that leave the document alone and so stay available while a command runs.
bool AvailableWhileRunning(int id) {
    return id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR || id == ID_APP_ABOUT ||
           id == ID_HELP_FINDER || id == ID_APP_EXIT;
}

// X11 keeps the lock keys in the key events' modifier state: Lock is Caps Lock, and Mod2 is
// where every common keyboard map puts Num Lock.
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11Mod2Mask = 0x10;

// The status bar's idle text. It never widens the window: when the bar is narrower than the
// text, the text ends in an ellipsis and shows whole as the tooltip.
class IdleText : public QLabel {
  public:
    IdleText() { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); }
    void SetFullText(const QString& text) {
        m_text = text;
        Elide();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }

  private:
    void Elide() {
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
        setText(shown);
        setToolTip(shown == m_text ? QString() : m_text);
    }
    QString m_text;
};

// The menu bar's style, the application's but for one thing: the bar never takes the keys for
// itself. Alt with a menu's letter opens that menu, whose items' letters and arrow keys are its
// own while it is open, and Escape or a command closes it. Alt alone, or Escape out of a menu,
// no longer leaves the bar selected, a state most styles do not mark, in which every letter
// typed later opened a menu ("f" "x" quit).
class MenuBarStyle : public QProxyStyle {
  public:
    MenuBarStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

CMainFrame::CMainFrame(const Parts& parts)
    : m_doc(parts.doc), m_view(parts.view), m_recentFiles(parts.recentFiles), m_next(parts.next) {
    m_viewWidget = new CViewWidget(m_view, this);
    m_viewWidget->setMinimumSize(kLeastPage);
    setCentralWidget(m_viewWidget);
    // The page holds the focus. The menu bar takes it while it switches between menus and gives
    // it back to the window's focus widget; in a window without one it kept it, and every
    // letter typed after opened a menu.
    m_viewWidget->setFocusPolicy(Qt::StrongFocus);
    m_viewWidget->setFocus();
    m_pageCommands =
        std::make_unique<CPageCommands>(*this, m_doc, m_view, *m_viewWidget, parts.printer);
    m_progress = std::make_unique<CProgressPresenter>(*this, m_runner);
    m_runner.m_onUnderWay = [this] {
        m_progress->UnderWay();
        ShowIdleText();
    };
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    m_view.m_errorBands = WindowSetting(kSettingsMonteCarloError, false).toBool();

    m_askSaveName = [this](const QString& suggested) { return AskReportName(this, suggested); };

    UpdateTitle();
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
}

void CMainFrame::CreateActions() {
    std::map<int, QList<QKeySequence>> keys;
    for (const AcceleratorTemplate& a : MainAccelerators()) {
        keys[a.command].append(QKeySequence(QString::fromStdString(a.key)));
    }
    auto make = [&](int id, const QString& text) {
        auto* action = new QAction(text, this);
        action->setStatusTip(QString::fromStdString(CommandPrompt(id)));
        action->setToolTip(QString::fromStdString(CommandTooltip(id)));
        action->setShortcuts(keys[id]);
        action->setIconVisibleInMenu(false);
        const std::string image = ToolbarImage(id);
        if (!image.empty()) action->setIcon(QIcon(":/" + QString::fromStdString(image)));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = action;
        addAction(action);  // its keys work with the menus closed and the toolbar hidden
        return action;
    };
    for (const MenuTemplate& menu : MainMenu()) {
        for (const MenuItemTemplate& item : menu.items) {
            if (item.id == 0 || item.id == ID_FILE_MRU_FILE1) continue;
            const QString text = QString::fromStdString(item.text);
            const auto tab = text.indexOf('\t');
            QAction* action = make(item.id, tab < 0 ? text : text.left(tab));
            // The key the menu names comes first: the menu shows the first one.
            if (tab >= 0) {
                QList<QKeySequence> list = action->shortcuts();
                const QKeySequence named(text.mid(tab + 1));
                list.removeAll(named);
                list.prepend(named);
                action->setShortcuts(list);
            }
        }
    }
    for (int i = 0; i < kMaxRecentFiles; ++i) make(ID_FILE_MRU_FILE1 + i, QString());
    // Keys without a menu item (F6, Shift+F6).
    for (const auto& [id, list] : keys) {
        if (!m_actions.count(id)) make(id, QString());
    }
    m_actions[ID_VIEW_TOOLBAR]->setCheckable(true);
    m_actions[ID_VIEW_STATUS_BAR]->setCheckable(true);
    m_actions[ID_VIEW_MONTE_CARLO_ERROR]->setCheckable(true);
    m_actions[ID_MODEL_LONG_PERIOD_SOURCE]->setCheckable(true);
}

void CMainFrame::CreateMenus() {
    auto* barStyle = new MenuBarStyle;
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);
    for (const MenuTemplate& menuTemplate : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(menuTemplate.title));
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        for (const MenuItemTemplate& item : menuTemplate.items) {
            if (item.id == 0) {
                menu->addSeparator();
            } else if (item.id == ID_FILE_MRU_FILE1) {
                std::array<QAction*, kMaxRecentFiles> entries;
                for (int i = 0; i < kMaxRecentFiles; ++i) {
                    entries[i] = m_actions[ID_FILE_MRU_FILE1 + i];
                }
                m_recentFileMenu = std::make_unique<CRecentFileMenu>(
                    m_recentFiles, *menu, QString::fromStdString(item.text), entries);
            } else {
                menu->addAction(m_actions[item.id]);
            }
        }
    }
}

void CMainFrame::CreateToolBar() {
    m_toolBar = new QToolBar("Toolbar", this);
    m_toolBar->setObjectName("toolbar");
    m_toolBar->setIconSize(QSize(16, 15));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    for (int id : MainToolbar()) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        m_toolBar->addAction(m_actions[id]);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    connect(m_toolBar, &QToolBar::visibilityChanged, this, [this] { UpdateCommandUI(); });
}

void CMainFrame::CreateStatusBar() {
    // The idle text is a stretching label rather than a message: a status tip hides it while
    // it shows and it comes back after.
    m_idleLabel = new IdleText;
    statusBar()->addWidget(m_idleLabel, 1);
    ShowIdleText();
    for (int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        auto* pane = new QLabel(QString::fromStdString(LoadString(id)));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setEnabled(false);  // greyed while the lock is off
        statusBar()->addPermanentWidget(pane);
        m_indicators[id] = pane;
    }
    qApp->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->nativeModifiers() != 0 || key->nativeScanCode() != 0) {
            m_indicators[ID_INDICATOR_CAPS]->setEnabled(key->nativeModifiers() & kX11LockMask);
            m_indicators[ID_INDICATOR_NUM]->setEnabled(key->nativeModifiers() & kX11Mod2Mask);
        }
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_ScrollLock &&
            !key->isAutoRepeat()) {
            m_scrollLock = !m_scrollLock;
            m_indicators[ID_INDICATOR_SCRL]->setEnabled(m_scrollLock);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::OnCmdMsg(unsigned id, CCmdUI* pUI) {
    const bool own = RouteCommand<CMainFrame>(
        this,
        {
            {ID_FILE_SAVE, &CMainFrame::OnFileSave, nullptr},
            {ID_FILE_SAVE_AS, &CMainFrame::OnFileSaveAs, nullptr},
            {ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolbar, nullptr},
            {ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar, nullptr},
            {ID_VIEW_MONTE_CARLO_ERROR, &CMainFrame::OnViewMonteCarloError, nullptr},
            {ID_MODEL_LONG_PERIOD_SOURCE, &CMainFrame::OnModelLongPeriodSource, nullptr},
        },
        id, pUI);
    return own || m_pageCommands->OnCmdMsg(id, pUI);
}

bool CMainFrame::IsCommandEnabled(int id) {
    if (IsBusy() && !AvailableWhileRunning(id)) return false;
    CCmdUI ui(id);
    if (m_doc.OnCmdMsg(id, &ui) || OnCmdMsg(id, &ui) || m_next.OnCmdMsg(id, &ui)) {
        return ui.m_enabled;
    }
    return false;  // nobody handles it
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : m_actions) action->setEnabled(IsCommandEnabled(id));
    m_actions[ID_VIEW_TOOLBAR]->setChecked(!m_toolBar->isHidden());
    m_actions[ID_VIEW_STATUS_BAR]->setChecked(!statusBar()->isHidden());
    m_actions[ID_VIEW_MONTE_CARLO_ERROR]->setChecked(m_view.m_errorBands);
    m_actions[ID_MODEL_LONG_PERIOD_SOURCE]->setChecked(m_doc.Source() == RandomSourceKind::kPhilox);
}

void CMainFrame::OnCommand(int id) {
    if (!IsCommandEnabled(id)) return;
    CCmdUI probe(id);
    if (m_doc.OnCmdMsg(id, &probe)) {
        RunInBackground([this, id] { m_doc.OnCmdMsg(id, nullptr); }, {},
                        "Running: " + m_actions[id]->iconText(), true);
        return;
    }
    if (!OnCmdMsg(id, nullptr)) m_next.OnCmdMsg(id, nullptr);
    UpdateCommandUI();
}

void CMainFrame::RunInBackground(std::function<void()> work, std::function<void()> finished,
                                 const QString& doing, bool asksFirst) {
    if (IsBusy()) return;
    m_viewWidget->Freeze();
    m_doing = doing;
    m_progress->Started();
    if (!asksFirst) m_progress->UnderWay();
    m_runner.Start(
        std::move(work),
        [this, finished = std::move(finished)] {
            m_progress->Ended();
            ShowIdleText();
            m_viewWidget->Thaw();
            UpdateTitle();
            UpdateCommandUI();
            if (finished) finished();
            if (m_closeWhenDone) {
                m_closeWhenDone = false;  // the save question may still keep the window
                close();
            }
        },
        !asksFirst);
    ShowIdleText();
    UpdateCommandUI();
}

void CMainFrame::ShowIdleText() {
    QString text = m_runner.IsUnderWay() ? m_doing : m_progress->Warning();
    if (text.isEmpty()) text = QString::fromStdString(LoadString(AFX_IDS_IDLEMESSAGE));
    static_cast<IdleText*>(m_idleLabel)->SetFullText(text);
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() != QEvent::StatusTip) return QMainWindow::event(event);
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    const Qt::TextElideMode mode = QFileInfo(tip).isAbsolute() ? Qt::ElideMiddle : Qt::ElideRight;
    statusBar()->showMessage(
        m_idleLabel->fontMetrics().elidedText(tip, mode, std::max(m_idleLabel->width(), 0)));
    return true;
}

void CMainFrame::RestorePlacement() {
    // A remembered place that no screen holds whole any more (another screen, another scale)
    // gives way to the first one.
    if (restoreGeometry(WindowSetting(kSettingsGeometry).toByteArray())) {
        const QScreen* there = QGuiApplication::screenAt(frameGeometry().center());
        if (there && there->availableGeometry().contains(frameGeometry())) return;
    }
    const QRect available = screen()->availableGeometry();
    QRect first(QPoint(), kFirstSize.boundedTo(available.size() * kMostOfTheScreen));
    first.moveCenter(available.center());
    setGeometry(first);
}

// Qt shows the mark in place of "[*]" while the window is modified.
void CMainFrame::UpdateTitle() {
    setWindowTitle(DocumentName() + "[*] - Modelling");
    setWindowModified(m_doc.IsModified());
}

void CMainFrame::OnViewToolbar() {
    m_toolBar->setVisible(m_toolBar->isHidden());
}

void CMainFrame::OnViewStatusBar() {
    statusBar()->setVisible(statusBar()->isHidden());
}

// The page, its printout and its preview show the curves' error or not, as the user last chose.
void CMainFrame::OnViewMonteCarloError() {
    m_view.m_errorBands = !m_view.m_errorBands;
    SetWindowSetting(kSettingsMonteCarloError, m_view.m_errorBands);
    m_viewWidget->update();
}

// The experiments that follow draw from the source chosen, each source going on from where it
// stood; the choice holds for the next run too.
void CMainFrame::OnModelLongPeriodSource() {
    const RandomSourceKind source = m_doc.Source() == RandomSourceKind::kPhilox
                                        ? RandomSourceKind::kClassic
                                        : RandomSourceKind::kPhilox;
    m_doc.SelectSource(source);
    RememberRandomSource(source);
}

QAction* CMainFrame::Action(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QProgressDialog* CMainFrame::ProgressDialog() const {
    return m_progress->Dialog();
}
