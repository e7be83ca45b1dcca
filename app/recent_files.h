// The recent-file list: at most four reports, newest first, kept in the user's settings under
// the organisation "Local AppWizard-Generated Applications" and the application "Sivrak",
// group "Recent File List", keys "File1" to "File4". Every change is written at once, so that
// a crash loses none of it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

inline constexpr int kMaxRecentFiles = 4;

class CRecentFileList {
  public:
    // Reads the list from the settings; a missing group gives an empty list.
    void Load();
    // Puts `path` at the top (taking it from further down if it is there already) and drops
    // the oldest beyond four.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }

    // Called after every Add and Remove, so that what shows the list follows it; empty for
    // nobody.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

  private:
    // Takes `path` out without saving.
    void Drop(const QString& path);
    // Writes the list to the settings and tells of the change.
    void Changed();

    QStringList m_files;
    std::function<void()> m_changed;
};
