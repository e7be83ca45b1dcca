// The recent files in the File menu, in place of its "Recent File" item: each entry numbered for
// its mnemonic, a deep path shortened in the middle, and its whole path as the entry's status
// tip and tooltip; "Recent File", greyed, while the list is empty. The entries follow the list
// whenever it changes.
#pragma once

#include <array>

#include "app/recent_files.h"

class QAction;
class QMenu;

class CRecentFileMenu {
  public:
    // Puts `entries` (the commands ID_FILE_MRU_FILE1 to 4, newest first) into `menu` where it
    // is now, with `placeholderText` as the greyed item of an empty list.
    CRecentFileMenu(CRecentFileList& files, QMenu& menu, const QString& placeholderText,
                    const std::array<QAction*, kMaxRecentFiles>& entries);
    ~CRecentFileMenu();
    CRecentFileMenu(const CRecentFileMenu&) = delete;
    CRecentFileMenu& operator=(const CRecentFileMenu&) = delete;

  private:
    void Update();

    CRecentFileList& m_files;
    QMenu& m_menu;
    QAction* m_placeholder;
    std::array<QAction*, kMaxRecentFiles> m_entries;
};
