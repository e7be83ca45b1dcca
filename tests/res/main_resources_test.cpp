// The main resource set as the window reads it: every string, the menu, the keys, the toolbar and
// its images, written out as text and held to the set as it was first released, line by line, so
// that a change to how the set is kept cannot change a text, a key or a button.
#include "res/main_resources.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "res/resource.h"

namespace {

// The ids the window can ask for: the resource ids are 16-bit.
constexpr int kLastId = 0xFFFF;

// Line breaks and tabs shown as C escapes, so that each text is one line.
std::string Visible(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Strings() {
    std::ostringstream out;
    for (int id = 0; id <= kLastId; ++id) {
        const std::string text = LoadString(id);
        if (text.empty()) continue;
        out << id << " \"" << Visible(text) << "\"\n";
    }
    return out.str();
}

std::string Menu() {
    std::ostringstream out;
    for (const MenuTemplate& menu : MainMenu()) {
        out << menu.title << "\n";
        for (const MenuItemTemplate& item : menu.items) {
            out << "  " << item.id << " \"" << Visible(item.text) << "\"\n";
        }
    }
    return out.str();
}

std::string Keys() {
    std::ostringstream out;
    for (const AcceleratorTemplate& key : MainAccelerators()) {
        out << key.key << " " << key.command << "\n";
    }
    return out.str();
}

std::string Toolbar() {
    std::ostringstream out;
    for (int id : MainToolbar()) out << id << " " << ToolbarImage(id) << "\n";
    // No command off the toolbar has an image.
    for (int id = 0; id <= kLastId; ++id) {
        const std::string image = ToolbarImage(id);
        bool onTheBar = false;
        for (int button : MainToolbar()) onTheBar = onTheBar || button == id;
        if (!image.empty() && !onTheBar) out << "off the bar: " << id << " " << image << "\n";
    }
    return out.str();
}

TEST(MainResourcesTest, StringTableIsAsReleased) {
    EXPECT_EQ(
        Strings(),
        "128 \"Modelling\\nresult\\n\\nmodelling files\\n.txt\\nSivrak.Document\\n"
        "Sivrak.Document\"\n"
        "32775 \"set parameters of distribution\"\n"
        "32777 \"Draw p-levels\\nPLevels\"\n"
        "32778 \"generate new sample and draw bar chart\\nGenerate Sample\"\n"
        "32781 \"Dependence power from parameter p\\nPower from p\"\n"
        "32790 \"Show or hide the 95% Monte Carlo error of the power and p-level curves\"\n"
        "32791 \"Draw from the long-period random source Philox4x32-10: every seed its own stream, "
        "no period in reach\"\n"
        "32792 \"Export the page as a picture (PNG, SVG or PDF) or its numbers (CSV)\\nExport\"\n"
        "32793 \"Simulate the power against lists of true parameters, hypotheses, sample sizes and "
        "levels\\nPower against Sample Size\"\n"
        "32800 \"Test a file of counts against the geometric law of a given p0\\nTest Data\"\n"
        "57344 \"Sivrak\"\n"
        "57345 \"Ready\"\n"
        "57600 \"Create a new document\\nNew\"\n"
        "57601 \"Open an existing document\\nOpen\"\n"
        "57603 \"Save the active document\\nSave\"\n"
        "57604 \"Save the active document with a new name\\nSave As\"\n"
        "57606 \"Change the printer and printing options\\nPrint Setup\"\n"
        "57607 \"Print the active document\\nPrint\"\n"
        "57609 \"Display full pages\\nPrint Preview\"\n"
        "57616 \"Open this document\"\n"
        "57617 \"Open this document\"\n"
        "57618 \"Open this document\"\n"
        "57619 \"Open this document\"\n"
        "57634 \"Copy the selection and put it on the Clipboard\\nCopy\"\n"
        "57635 \"Cut the selection and put it on the Clipboard\\nCut\"\n"
        "57637 \"Insert Clipboard contents\\nPaste\"\n"
        "57643 \"Undo the last action\\nUndo\"\n"
        "57664 \"Display program information, version number and copyright\\nAbout\"\n"
        "57665 \"Quit the application; prompts to save documents\\nExit\"\n"
        "57667 \"Open the manual in the web browser\\nContents\"\n"
        "57680 \"Switch to the next window pane\\nNext Pane\"\n"
        "57681 \"Switch back to the previous window pane\\nPrevious Pane\"\n"
        "59137 \"CAP\"\n"
        "59138 \"NUM\"\n"
        "59139 \"SCRL\"\n"
        "59392 \"Show or hide the toolbar\\nToggle ToolBar\"\n"
        "59393 \"Show or hide the status bar\\nToggle StatusBar\"\n");
}

// A text is its prompt, then after the first line break its tooltip.
TEST(MainResourcesTest, PromptAndTooltipSplitTheTextAtItsFirstLineBreak) {
    for (int id = 0; id <= kLastId; ++id) {
        const std::string text = LoadString(id), prompt = CommandPrompt(id),
                          tooltip = CommandTooltip(id);
        EXPECT_EQ(prompt.find('\n'), std::string::npos) << id;
        EXPECT_EQ(text.find('\n') == std::string::npos ? prompt : prompt + "\n" + tooltip, text)
            << id;
    }
    EXPECT_EQ(CommandPrompt(ID_MODEL_PLEVELS), "Draw p-levels");
    EXPECT_EQ(CommandTooltip(ID_MODEL_PLEVELS), "PLevels");
    EXPECT_EQ(CommandTooltip(ID_MODEL_PARAMETERS), "");
    EXPECT_EQ(CommandPrompt(1), "");
}

TEST(MainResourcesTest, MenuIsAsReleased) {
    EXPECT_EQ(Menu(),
              "&File\n"
              "  57600 \"&New\\tCtrl+N\"\n"
              "  57601 \"&Open...\\tCtrl+O\"\n"
              "  57603 \"&Save\\tCtrl+S\"\n"
              "  57604 \"Save &As...\"\n"
              "  32792 \"&Export...\"\n"
              "  32800 \"&Test Data...\"\n"
              "  0 \"\"\n"
              "  57607 \"&Print...\\tCtrl+P\"\n"
              "  57609 \"Print Pre&view\"\n"
              "  57606 \"P&rint Setup...\"\n"
              "  0 \"\"\n"
              "  57616 \"Recent File\"\n"
              "  0 \"\"\n"
              "  57665 \"E&xit\"\n"
              "&Edit\n"
              "  57643 \"&Undo\\tCtrl+Z\"\n"
              "  0 \"\"\n"
              "  57635 \"Cu&t\\tCtrl+X\"\n"
              "  57634 \"&Copy\\tCtrl+C\"\n"
              "  57637 \"&Paste\\tCtrl+V\"\n"
              "&View\n"
              "  59392 \"&Toolbar\"\n"
              "  59393 \"&Status Bar\"\n"
              "  0 \"\"\n"
              "  32790 \"&Monte Carlo Error\"\n"
              "&Model\n"
              "  32775 \"&Parameters\"\n"
              "  32778 \"&Generate Sample\"\n"
              "  32777 \"PL&evels\"\n"
              "  32781 \"Po&wer from p\"\n"
              "  32793 \"Power against &Sample Size...\"\n"
              "  0 \"\"\n"
              "  32791 \"&Long-Period Random Source\"\n"
              "&Help\n"
              "  57667 \"&Contents\\tF1\"\n"
              "  0 \"\"\n"
              "  57664 \"&About Sivrak...\"\n");
}

TEST(MainResourcesTest, KeysAreAsReleased) {
    EXPECT_EQ(Keys(),
              "Ctrl+N 57600\n"
              "Ctrl+O 57601\n"
              "Ctrl+S 57603\n"
              "Ctrl+P 57607\n"
              "Ctrl+Z 57643\n"
              "Ctrl+X 57635\n"
              "Ctrl+C 57634\n"
              "Ctrl+V 57637\n"
              "F1 57667\n"
              "Alt+Backspace 57643\n"
              "Shift+Del 57635\n"
              "Ctrl+Ins 57634\n"
              "Shift+Ins 57637\n"
              "F6 57680\n"
              "Shift+F6 57681\n");
}

TEST(MainResourcesTest, ToolbarAndItsImagesAreAsReleased) {
    EXPECT_EQ(Toolbar(),
              "57600 toolbar/new.svg\n"
              "57601 toolbar/open.svg\n"
              "57603 toolbar/save.svg\n"
              "0 \n"
              "57635 toolbar/cut.svg\n"
              "57634 toolbar/copy.svg\n"
              "57637 toolbar/paste.svg\n"
              "0 \n"
              "57607 toolbar/print.svg\n"
              "0 \n"
              "32778 toolbar/generate.svg\n"
              "32777 toolbar/plevels.svg\n"
              "32781 toolbar/power.svg\n"
              "0 \n"
              "57664 toolbar/about.svg\n");
}

}  // namespace
