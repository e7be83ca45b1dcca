// The texts of the framework's standard commands are its usual ones, so that the program reads
// like any other desktop program of its kind.
#include "res/main_resources.h"

#include <map>

#include "res/resource.h"

namespace {

const std::map<int, std::string>& StringTable() {
    static const std::map<int, std::string> table{
        {IDR_MAINFRAME,
         "Modelling\nresult\n\nmodelling files\n.txt\nSivrak.Document\nSivrak.Document"},
        {ID_MODEL_PARAMETERS, "set parameters of distribution"},
        {ID_MODEL_PLEVELS, "Draw p-levels\nPLevels"},
        {ID_MODEL_GENERATESAMPLE, "generate new sample and draw bar chart\nGenerate Sample"},
        {ID_MODEL_POWERFROMP, "Dependence power from parameter p\nPower from p"},
        {ID_MODEL_SWEEP,
         "Simulate the power against lists of true parameters, hypotheses, sample sizes and "
         "levels\nPower against Sample Size"},
        {AFX_IDS_APP_TITLE, "Sivrak"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_FILE_EXPORT,
         "Export the page as a picture (PNG, SVG or PDF) or its numbers (CSV)\nExport"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
        {ID_FILE_MRU_FILE1, "Open this document"},
        {ID_FILE_MRU_FILE1 + 1, "Open this document"},
        {ID_FILE_MRU_FILE1 + 2, "Open this document"},
        {ID_FILE_MRU_FILE1 + 3, "Open this document"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
        {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        {ID_VIEW_MONTE_CARLO_ERROR,
         "Show or hide the 95% Monte Carlo error of the power and p-level curves"},
        {ID_MODEL_LONG_PERIOD_SOURCE,
         "Draw from the long-period random source Philox4x32-10: every seed its own stream, "
         "no period in reach"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
    };
    return table;
}

}  // namespace

std::string LoadString(int id) {
    const auto it = StringTable().find(id);
    return it == StringTable().end() ? std::string() : it->second;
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
    static const std::vector<MenuTemplate> menu{
        {"&File",
         {
             {ID_FILE_NEW, "&New\tCtrl+N"},
             {ID_FILE_OPEN, "&Open...\tCtrl+O"},
             {ID_FILE_SAVE, "&Save\tCtrl+S"},
             {ID_FILE_SAVE_AS, "Save &As..."},
             {ID_FILE_EXPORT, "&Export..."},
             {0, ""},
             {ID_FILE_PRINT, "&Print...\tCtrl+P"},
             {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
             {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
             {0, ""},
             {ID_FILE_MRU_FILE1, "Recent File"},
             {0, ""},
             {ID_APP_EXIT, "E&xit"},
         }},
        {"&Edit",
         {
             {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
             {0, ""},
             {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
             {ID_EDIT_COPY, "&Copy\tCtrl+C"},
             {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
         }},
        {"&View",
         {
             {ID_VIEW_TOOLBAR, "&Toolbar"},
             {ID_VIEW_STATUS_BAR, "&Status Bar"},
             {0, ""},
             {ID_VIEW_MONTE_CARLO_ERROR, "&Monte Carlo Error"},
         }},
        {"&Model",
         {
             {ID_MODEL_PARAMETERS, "&Parameters"},
             {ID_MODEL_GENERATESAMPLE, "&Generate Sample"},
             {ID_MODEL_PLEVELS, "PL&evels"},
             {ID_MODEL_POWERFROMP, "Po&wer from p"},
             {ID_MODEL_SWEEP, "Power against &Sample Size..."},
             {0, ""},
             {ID_MODEL_LONG_PERIOD_SOURCE, "&Long-Period Random Source"},
         }},
        {"&Help",
         {
             {ID_APP_ABOUT, "&About Sivrak..."},
         }},
    };
    return menu;
}

const std::vector<AcceleratorTemplate>& MainAccelerators() {
    static const std::vector<AcceleratorTemplate> keys{
        {"Ctrl+N", ID_FILE_NEW},    {"Ctrl+O", ID_FILE_OPEN},   {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+P", ID_FILE_PRINT},  {"Ctrl+Z", ID_EDIT_UNDO},   {"Ctrl+X", ID_EDIT_CUT},
        {"Ctrl+C", ID_EDIT_COPY},   {"Ctrl+V", ID_EDIT_PASTE},  {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+Del", ID_EDIT_CUT}, {"Ctrl+Ins", ID_EDIT_COPY}, {"Shift+Ins", ID_EDIT_PASTE},
        {"F6", ID_NEXT_PANE},       {"Shift+F6", ID_PREV_PANE},
    };
    return keys;
}

const std::vector<int>& MainToolbar() {
    static const std::vector<int> buttons{
        ID_FILE_NEW,
        ID_FILE_OPEN,
        ID_FILE_SAVE,
        0,
        ID_EDIT_CUT,
        ID_EDIT_COPY,
        ID_EDIT_PASTE,
        0,
        ID_FILE_PRINT,
        0,
        ID_MODEL_GENERATESAMPLE,
        ID_MODEL_PLEVELS,
        ID_MODEL_POWERFROMP,
        0,
        ID_APP_ABOUT,
    };
    return buttons;
}

std::string ToolbarImage(int command) {
    static const std::map<int, std::string> images{
        {ID_FILE_NEW, "new"},          {ID_FILE_OPEN, "open"},
        {ID_FILE_SAVE, "save"},        {ID_EDIT_CUT, "cut"},
        {ID_EDIT_COPY, "copy"},        {ID_EDIT_PASTE, "paste"},
        {ID_FILE_PRINT, "print"},      {ID_MODEL_GENERATESAMPLE, "generate"},
        {ID_MODEL_PLEVELS, "plevels"}, {ID_MODEL_POWERFROMP, "power"},
        {ID_APP_ABOUT, "about"},
    };
    const auto it = images.find(command);
    return it == images.end() ? std::string() : "toolbar/" + it->second + ".svg";
}
