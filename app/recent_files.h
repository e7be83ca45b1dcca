// The recent-file list: at most four reports, newest first, kept in the user's settings under
// the organisation "Local AppWizard-Generated Applications" and the application "Sivrak",
// group "Recent File List", keys "File1" to "File4". Every change is written at once, so that
// a crash loses none of it.
#pragma once

#include <QString>
#include <QStringList>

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

  private:
    void Save() const;
    QStringList m_files;
};
