// A document driven the way the window drives it: commands through the command map, dialogs
// answered by a script, views and the cursor observed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "document/sivrak_doc.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "res/resource.h"

#ifdef SIVRAK_CLI
// What sivrak-cli writes on standard output for `args`: the window's results are checked
// against the command line's for the same choices.
inline std::string CliOutput(const std::string& args) {
    const std::string command = std::string(SIVRAK_CLI) + " " + args + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}
#endif

// One answer to a dialog: the texts typed (by control id), the method chosen, OK or Cancel,
// the positions chosen in other radio groups (by the group's first id), the check boxes set
// and the positions chosen in drop-down lists (by id).
struct Answer {
    std::vector<std::pair<int, std::string>> typed;
    std::optional<int> method;
    bool ok = true;
    std::vector<std::pair<int, int>> radios = {};
    std::vector<std::pair<int, bool>> checks = {};
    std::vector<std::pair<int, int>> lists = {};
};

// What a dialog showed when it opened.
struct Shown {
    std::string caption;
    DialogControls controls;
};

class ScriptedDialogs : public DialogRunner {
  public:
    int Run(CDialog& dialog) override {
        EXPECT_FALSE(answers.empty()) << "unexpected dialog " << dialog.Template().caption;
        if (answers.empty()) return IDCANCEL;
        const Answer answer = answers.front();
        answers.pop_front();
        dialog.UpdateData(false);
        shown.push_back({dialog.Template().caption, dialog.Controls()});
        if (!answer.ok) return IDCANCEL;
        for (const auto& [id, text] : answer.typed) dialog.Controls().SetText(id, text);
        if (answer.method) dialog.Controls().SetRadioPosition(IDC_BERNULLY, *answer.method);
        for (const auto& [group, position] : answer.radios) {
            dialog.Controls().SetRadioPosition(group, position);
        }
        for (const auto& [id, checked] : answer.checks) dialog.Controls().SetCheck(id, checked);
        for (const auto& [id, position] : answer.lists) {
            dialog.Controls().SetComboIndex(id, position);
        }
        if (!dialog.UpdateData(true)) {
            ADD_FAILURE() << "dialog refused: " << dialog.LastFailure().message;
            return IDCANCEL;
        }
        return IDOK;
    }

    std::deque<Answer> answers;
    std::vector<Shown> shown;
};

// Counts updates and notes the cursor shown at each.
class CountingView : public CView {
  public:
    void OnUpdate(CView*, long, void*) override {
        ++updates;
        cursorAtUpdate.push_back(GetCursor());
    }
    int updates = 0;
    std::vector<HCURSOR> cursorAtUpdate;
};

class CursorLog : public CursorSink {
  public:
    void ShowCursorShape(HCURSOR cursor) override { shapes.push_back(cursor); }
    std::vector<HCURSOR> shapes;
};

class MessageLog : public MessageSink {
  public:
    void ShowMessage(const std::string& text, MessageKind kind) override {
        messages.push_back(text);
        kinds.push_back(kind);
    }
    std::vector<std::string> messages;
    std::vector<MessageKind> kinds;
};

class DocTest : public ::testing::Test {
  protected:
    DocTest() {
        doc.AddView(&view);
        doc.SeedSources(1);
    }

    // Carries out a command as a menu item would: only when it is enabled.
    void Command(unsigned id) { doc.OnCmdMsg(id, nullptr); }
    bool Enabled(unsigned id) { return IsCommandEnabled(doc, id); }

    void Parameters(int method, const std::string& p, const std::string& n) {
        dialogs.answers.push_back({{{IDC_PARAMETER, p}, {IDC_SAMPLE_SIZE, n}}, method, true});
        Command(ID_MODEL_PARAMETERS);
    }
    void PLevels(const std::string& p0, const std::string& count) {
        dialogs.answers.push_back({{{IDC_PARAMETER, p0}, {IDC_COUNT, count}}, {}, true});
        Command(ID_MODEL_PLEVELS);
    }
    void Power(const std::string& alpha, const std::string& n) {
        dialogs.answers.push_back({{{IDC_PARAMETER, alpha}, {IDC_COUNT, n}}, {}, true});
        Command(ID_MODEL_POWERFROMP);
    }

    std::string Save() { return SaveOf(doc); }
    bool Read(const std::string& text) { return ReadInto(doc, text); }
    static std::string SaveOf(CSivrakDoc& document) {
        CArchive ar;
        document.Serialize(ar);
        return ar.Bytes();
    }
    // Reads a report as opening it would; false (with the message logged) when refused.
    bool ReadInto(CSivrakDoc& document, const std::string& text) {
        CArchive ar(text);
        try {
            document.Serialize(ar);
            return true;
        } catch (const CArchiveException& e) {
            messages.messages.push_back(e.what());
            return false;
        }
    }

    ScriptedDialogs dialogs;
    CountingView view;
    CursorLog cursor;
    MessageLog messages;
    CSivrakDoc doc;

  private:
    // Installed once the document is made, and taken out before it goes.
    ScopedHook<DialogRunner> m_answering{&dialogs};
    ScopedHook<CursorSink> m_showing{&cursor};
    ScopedHook<MessageSink> m_telling{&messages};
};
