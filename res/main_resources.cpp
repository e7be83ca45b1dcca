// The main resource set, kept as one table with a row for each command: its menu item, its
// keys, its toolbar button and image, and its text (the status-bar prompt and, after a line
// break, the tooltip). The menu, the accelerators, the string table and the toolbar are read
// off that table. The texts of the framework's standard commands are its usual ones, so that
// the program reads like any other desktop program of its kind.
#include "res/main_resources.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "res/resource.h"

namespace {

// The drop-down menus, left to right.
enum MenuIndex { kFile, kEdit, kView, kModel, kHelp, kMenuCount, kNoMenu = kMenuCount };
constexpr const char* kMenuTitles[kMenuCount] = {"&File", "&Edit", "&View", "&Model", "&Help"};

// Places on a menu and on the toolbar count from 1, separators included: a place skipped is a
// separator.
struct MenuPlace {
    MenuIndex menu = kNoMenu;
    int item = 0;
    const char* text = "";  // with its mnemonic, without the key
};
struct Keys {
    const char* named = nullptr;  // the key the menu item names after a tab
    const char* other = nullptr;  // another key for the same command
};
struct Button {
    int entry = 0;                // 0: not on the toolbar
    const char* image = nullptr;  // its picture in res/toolbar/, without ".svg"
};
struct Command {
    int id;
    MenuPlace menu;
    Keys keys;
    Button button;
    const char* text;  // the prompt, then after a line break the tooltip
};

// One row a command: its id; its menu, place and item text; the key its item names and another;
// its place and image on the toolbar; then its prompt and tooltip.
// clang-format off
constexpr Command kCommands[] = {
    {ID_FILE_NEW, {kFile, 1, "&New"}, {"Ctrl+N"}, {1, "new"},
        "Create a new document\nNew"},
    {ID_FILE_OPEN, {kFile, 2, "&Open..."}, {"Ctrl+O"}, {2, "open"},
        "Open an existing document\nOpen"},
    {ID_FILE_SAVE, {kFile, 3, "&Save"}, {"Ctrl+S"}, {3, "save"},
        "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, {kFile, 4, "Save &As..."}, {}, {},
        "Save the active document with a new name\nSave As"},
    {ID_FILE_EXPORT, {kFile, 5, "&Export..."}, {}, {},
        "Export the page as a picture (PNG, SVG or PDF) or its numbers (CSV)\nExport"},
    {ID_FILE_TEST_DATA, {kFile, 6, "&Test Data..."}, {}, {},
        "Test a file of counts against the geometric law of a given p0\nTest Data"},
    {ID_FILE_PRINT, {kFile, 8, "&Print..."}, {"Ctrl+P"}, {9, "print"},
        "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, {kFile, 9, "Print Pre&view"}, {}, {},
        "Display full pages\nPrint Preview"},
    {ID_FILE_PRINT_SETUP, {kFile, 10, "P&rint Setup..."}, {}, {},
        "Change the printer and printing options\nPrint Setup"},
    // The window puts the recent files in place of this item.
    {ID_FILE_MRU_FILE1, {kFile, 12, "Recent File"}, {}, {},
        "Open this document"},
    {ID_APP_EXIT, {kFile, 14, "E&xit"}, {}, {},
        "Quit the application; prompts to save documents\nExit"},

    {ID_EDIT_UNDO, {kEdit, 1, "&Undo"}, {"Ctrl+Z", "Alt+Backspace"}, {},
        "Undo the last action\nUndo"},
    {ID_EDIT_CUT, {kEdit, 3, "Cu&t"}, {"Ctrl+X", "Shift+Del"}, {5, "cut"},
        "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, {kEdit, 4, "&Copy"}, {"Ctrl+C", "Ctrl+Ins"}, {6, "copy"},
        "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, {kEdit, 5, "&Paste"}, {"Ctrl+V", "Shift+Ins"}, {7, "paste"},
        "Insert Clipboard contents\nPaste"},

    {ID_VIEW_TOOLBAR, {kView, 1, "&Toolbar"}, {}, {},
        "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, {kView, 2, "&Status Bar"}, {}, {},
        "Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_MONTE_CARLO_ERROR, {kView, 4, "&Monte Carlo Error"}, {}, {},
        "Show or hide the 95% Monte Carlo error of the power and p-level curves"},

    {ID_MODEL_PARAMETERS, {kModel, 1, "&Parameters"}, {}, {},
        "set parameters of distribution"},
    {ID_MODEL_GENERATESAMPLE, {kModel, 2, "&Generate Sample"}, {}, {11, "generate"},
        "generate new sample and draw bar chart\nGenerate Sample"},
    {ID_MODEL_PLEVELS, {kModel, 3, "PL&evels"}, {}, {12, "plevels"},
        "Draw p-levels\nPLevels"},
    {ID_MODEL_POWERFROMP, {kModel, 4, "Po&wer from p"}, {}, {13, "power"},
        "Dependence power from parameter p\nPower from p"},
    {ID_MODEL_SWEEP, {kModel, 5, "Power against &Sample Size..."}, {}, {},
        "Simulate the power against lists of true parameters, hypotheses, sample sizes and "
        "levels\nPower against Sample Size"},
    {ID_MODEL_LONG_PERIOD_SOURCE, {kModel, 7, "&Long-Period Random Source"}, {}, {},
        "Draw from the long-period random source Philox4x32-10: every seed its own stream, "
        "no period in reach"},

    {ID_HELP_FINDER, {kHelp, 1, "&Contents"}, {"F1"}, {},
        "Open the manual in the web browser\nContents"},
    {ID_APP_ABOUT, {kHelp, 3, "&About Sivrak..."}, {}, {15, "about"},
        "Display program information, version number and copyright\nAbout"},

    // Off the menus: the other recent files, and the panes' keys.
    {ID_FILE_MRU_FILE1 + 1, {}, {}, {},
        "Open this document"},
    {ID_FILE_MRU_FILE1 + 2, {}, {}, {},
        "Open this document"},
    {ID_FILE_MRU_FILE1 + 3, {}, {}, {},
        "Open this document"},
    {ID_NEXT_PANE, {}, {nullptr, "F6"}, {},
        "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, {}, {nullptr, "Shift+F6"}, {},
        "Switch back to the previous window pane\nPrevious Pane"},
};
// clang-format on

// The strings that name no command.
struct OtherString {
    int id;
    const char* text;
};
constexpr OtherString kOtherStrings[] = {
    {IDR_MAINFRAME, "Modelling\nresult\n\nmodelling files\n.txt\nSivrak.Document\nSivrak.Document"},
    {AFX_IDS_APP_TITLE, "Sivrak"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
};

// The commands in the menus' order, menu by menu and item by item, those on no menu last in the
// table's order.
std::vector<const Command*> InMenuOrder() {
    std::vector<const Command*> commands;
    for (const Command& c : kCommands) commands.push_back(&c);
    std::stable_sort(commands.begin(), commands.end(), [](const Command* a, const Command* b) {
        return std::pair(a->menu.menu, a->menu.item) < std::pair(b->menu.menu, b->menu.item);
    });
    return commands;
}

// Puts `entry` at place `place` of `entries`, after a separator for each place skipped since
// `filled`, the last place filled (0 for none); `filled` becomes `place`.
template <class Entry>
void PutAt(std::vector<Entry>& entries, int& filled, int place, Entry entry,
           const Entry& separator) {
    while (++filled < place) entries.push_back(separator);
    entries.push_back(std::move(entry));
}

const Command* Find(int id) {
    for (const Command& c : kCommands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

}  // namespace

std::string LoadString(int id) {
    if (const Command* command = Find(id)) return command->text;
    for (const OtherString& s : kOtherStrings) {
        if (s.id == id) return s.text;
    }
    return std::string();
}

std::string CommandPrompt(int id) {
    const std::string text = LoadString(id);
    return text.substr(0, text.find('\n'));
}

std::string CommandTooltip(int id) {
    const std::string text = LoadString(id);
    const auto newline = text.find('\n');
    return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

const std::vector<MenuTemplate>& MainMenu() {
    static const std::vector<MenuTemplate> menus = [] {
        std::vector<MenuTemplate> made;
        for (const char* title : kMenuTitles) made.push_back({title, {}});
        std::vector<int> lastItem(kMenuCount, 0);
        for (const Command* c : InMenuOrder()) {
            if (c->menu.menu == kNoMenu) continue;
            std::string text = c->menu.text;
            if (c->keys.named) text += std::string("\t") + c->keys.named;
            PutAt(made[c->menu.menu].items, lastItem[c->menu.menu], c->menu.item,
                  MenuItemTemplate{c->id, text}, MenuItemTemplate{0, ""});
        }
        return made;
    }();
    return menus;
}

// The keys the menus name, in the menus' order, then the others.
const std::vector<AcceleratorTemplate>& MainAccelerators() {
    static const std::vector<AcceleratorTemplate> keys = [] {
        std::vector<AcceleratorTemplate> made;
        const std::vector<const Command*> commands = InMenuOrder();
        for (const Command* c : commands) {
            if (c->keys.named) made.push_back({c->keys.named, c->id});
        }
        for (const Command* c : commands) {
            if (c->keys.other) made.push_back({c->keys.other, c->id});
        }
        return made;
    }();
    return keys;
}

const std::vector<int>& MainToolbar() {
    static const std::vector<int> entries = [] {
        std::map<int, int> buttons;  // by entry
        for (const Command& c : kCommands) {
            if (c.button.entry > 0) buttons[c.button.entry] = c.id;
        }
        std::vector<int> made;
        int filled = 0;
        for (const auto& [entry, id] : buttons) PutAt(made, filled, entry, id, 0);
        return made;
    }();
    return entries;
}

std::string ToolbarImage(int command) {
    const Command* c = Find(command);
    return c && c->button.image ? std::string("toolbar/") + c->button.image + ".svg"
                                : std::string();
}
