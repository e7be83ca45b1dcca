// Document and views, command routing, the wait cursor and messages.
#include "platform/document.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/cmd_target.h"
#include "platform/cursor.h"
#include "platform/message_box.h"

namespace {

class RecordingView : public CView {
  public:
    void OnUpdate(CView* sender, long hint, void* object) override {
        updates.push_back({sender, hint, object});
    }
    struct Update {
        CView* sender;
        long hint;
        void* object;
    };
    std::vector<Update> updates;
};

class TestDoc : public CDocument {
  public:
    void Serialize(CArchive&) override {}
};

TEST(DocumentTest, UpdateAllViewsSkipsTheSender) {
    TestDoc doc;
    RecordingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    int payload = 0;
    doc.UpdateAllViews(&a, 7, &payload);
    EXPECT_TRUE(a.updates.empty());
    ASSERT_EQ(b.updates.size(), 1u);
    EXPECT_EQ(b.updates[0].sender, &a);
    EXPECT_EQ(b.updates[0].hint, 7);
    EXPECT_EQ(b.updates[0].object, &payload);

    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(a.updates.size(), 1u);
    EXPECT_EQ(b.updates.size(), 2u);
}

TEST(DocumentTest, ViewsAndDocumentDetachWhenDestroyed) {
    auto doc = std::make_unique<TestDoc>();
    RecordingView staying;
    doc->AddView(&staying);
    {
        RecordingView leaving;
        doc->AddView(&leaving);
        EXPECT_EQ(leaving.GetDocument(), doc.get());
        EXPECT_EQ(doc->Views().size(), 2u);
    }
    EXPECT_EQ(doc->Views(), std::vector<CView*>{&staying});
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(staying.updates.size(), 1u);

    doc.reset();
    EXPECT_EQ(staying.GetDocument(), nullptr);
}

TEST(DocumentTest, AddingAViewTakesItFromItsFormerDocument) {
    TestDoc first, second;
    RecordingView view;
    first.AddView(&view);
    second.AddView(&view);
    second.AddView(&view);
    EXPECT_TRUE(first.Views().empty());
    EXPECT_EQ(second.Views(), std::vector<CView*>{&view});
    EXPECT_EQ(view.GetDocument(), &second);
}

class CommandDoc : public TestDoc {
  public:
    bool OnCmdMsg(unsigned id, CCmdUI* pUI) override {
        return RouteCommand<CommandDoc>(this,
                                        {
                                            {10, &CommandDoc::OnRun, &CommandDoc::OnUpdateRun},
                                            {11, &CommandDoc::OnFree, nullptr},
                                        },
                                        id, pUI);
    }
    void OnRun() { ++runs; }
    void OnUpdateRun(CCmdUI* ui) { ui->Enable(runAllowed); }
    void OnFree() { ++frees; }

    bool runAllowed = false;
    int runs = 0;
    int frees = 0;
};

TEST(CommandTest, RoutingHonoursTheUpdateHandler) {
    CommandDoc doc;
    EXPECT_FALSE(IsCommandEnabled(doc, 10));
    EXPECT_TRUE(doc.OnCmdMsg(10, nullptr)) << "a disabled command is still recognised";
    EXPECT_EQ(doc.runs, 0);

    doc.runAllowed = true;
    EXPECT_TRUE(IsCommandEnabled(doc, 10));
    EXPECT_TRUE(doc.OnCmdMsg(10, nullptr));
    EXPECT_EQ(doc.runs, 1);

    EXPECT_TRUE(IsCommandEnabled(doc, 11));
    EXPECT_TRUE(doc.OnCmdMsg(11, nullptr));
    EXPECT_EQ(doc.frees, 1);
}

TEST(CommandTest, UnknownCommandIsNotHandled) {
    CommandDoc doc;
    CCmdUI ui(99);
    EXPECT_FALSE(doc.OnCmdMsg(99, &ui));
    EXPECT_FALSE(doc.OnCmdMsg(99, nullptr));
    EXPECT_FALSE(IsCommandEnabled(doc, 99));
    TestDoc plain;
    EXPECT_FALSE(IsCommandEnabled(plain, 10));
    EXPECT_EQ(doc.runs + doc.frees, 0);
}

class RecordingCursorSink : public CursorSink {
  public:
    void ShowCursorShape(HCURSOR cursor) override { shown.push_back(cursor); }
    std::vector<HCURSOR> shown;
};

TEST(CursorTest, WaitCursorScopeRestoresOnEveryExit) {
    RecordingCursorSink sink;
    const ScopedHook<CursorSink> showing(&sink);
    ASSERT_EQ(GetCursor(), CURSOR_ARROW);
    {
        CWaitCursorScope wait;
        EXPECT_EQ(GetCursor(), CURSOR_WAIT);
        wait.Restore();
        EXPECT_EQ(GetCursor(), CURSOR_ARROW);
    }
    EXPECT_EQ(sink.shown, (std::vector<HCURSOR>{CURSOR_WAIT, CURSOR_ARROW}));

    EXPECT_THROW(
        {
            CWaitCursorScope wait;
            throw std::bad_alloc();
        },
        std::bad_alloc);
    EXPECT_EQ(GetCursor(), CURSOR_ARROW);
}

class RecordingMessageSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text, MessageKind kind) override {
        shown.emplace_back(text, kind);
    }
    std::vector<std::pair<std::string, MessageKind>> shown;
};

// Installs nest: each sink hears what is said while it is the innermost one, and the one it
// hid hears again once it goes; with none left, standard error.
TEST(MessageBoxTest, GoesToTheInnermostSinkElseToStandardError) {
    RecordingMessageSink outer, inner;
    {
        const ScopedHook<MessageSink> telling(&outer);
        AfxMessageBox(kOutOfMemoryMessage, MB_ICONSTOP);
        {
            const ScopedHook<MessageSink> tellingInner(&inner);
            AfxMessageBox("Please enter a number.");
            {
                const ScopedHook<MessageSink> none(nullptr);
                testing::internal::CaptureStderr();
                AfxMessageBox("nobody installed");
                EXPECT_EQ(testing::internal::GetCapturedStderr(), "nobody installed\n");
            }
        }
        AfxMessageBox("outer again", MB_ICONWARNING);
    }
    ASSERT_EQ(outer.shown.size(), 2u);
    EXPECT_EQ(outer.shown[0], std::make_pair(std::string("Out of memory."), MB_ICONSTOP));
    EXPECT_EQ(outer.shown[1], std::make_pair(std::string("outer again"), MB_ICONWARNING));
    ASSERT_EQ(inner.shown.size(), 1u);
    EXPECT_EQ(inner.shown[0].second, MB_ICONEXCLAMATION);

    testing::internal::CaptureStderr();
    AfxMessageBox("no sink");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no sink\n");
}

}  // namespace
