#include "app/recent_file_menu.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QMenu>

namespace {
// An entry is at most about this many letters wide.
constexpr int kRecentFileLetters = 40;
}  // namespace

CRecentFileMenu::CRecentFileMenu(CRecentFileList& files, QMenu& menu,
                                 const QString& placeholderText,
                                 const std::array<QAction*, kMaxRecentFiles>& entries)
    : m_files(files), m_menu(menu), m_entries(entries) {
    m_menu.setToolTipsVisible(true);  // a recent file's whole path
    m_placeholder = m_menu.addAction(placeholderText);
    m_placeholder->setEnabled(false);
    for (QAction* entry : m_entries) m_menu.addAction(entry);
    m_files.SetChanged([this] { Update(); });
    Update();
}

CRecentFileMenu::~CRecentFileMenu() {
    m_files.SetChanged({});
}

void CRecentFileMenu::Update() {
    const QStringList& files = m_files.Files();
    const QFontMetrics metrics(m_menu.font());
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction* action = m_entries[i];
        action->setVisible(i < files.size());
        if (i < files.size()) {
            // A deep path keeps its start and its file name; the status bar shows it whole.
            const QString path = QDir::toNativeSeparators(files[i]);
            QString shown = metrics.elidedText(path, Qt::ElideMiddle,
                                               metrics.averageCharWidth() * kRecentFileLetters);
            shown.replace("&", "&&");
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
            action->setStatusTip(path);
            action->setToolTip(path);
        }
    }
    m_placeholder->setVisible(files.isEmpty());
}
