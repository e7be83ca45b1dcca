#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

#include "app/settings.h"

namespace {
constexpr const char* kGroup = "Recent File List";

QString Key(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

// The same file named two ways counts once.
bool SameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
}  // namespace

void CRecentFileList::Load() {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.beginGroup(kGroup);
    m_files.clear();
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        const QString path = settings.value(Key(i)).toString();
        if (!path.isEmpty()) m_files.append(path);
    }
}

void CRecentFileList::Add(const QString& path) {
    Drop(path);
    m_files.prepend(QFileInfo(path).absoluteFilePath());
    while (m_files.size() > kMaxRecentFiles) m_files.removeLast();
    Changed();
}

void CRecentFileList::Remove(const QString& path) {
    Drop(path);
    Changed();
}

void CRecentFileList::Drop(const QString& path) {
    m_files.removeIf([&](const QString& f) { return SameFile(f, path); });
}

void CRecentFileList::Changed() {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.beginGroup(kGroup);
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        if (i < m_files.size()) {
            settings.setValue(Key(i), m_files[i]);
        } else {
            settings.remove(Key(i));
        }
    }
    if (m_changed) m_changed();
}
