#include "platform/message_box.h"

#include <cstdio>

void AfxMessageBox(const std::string& text, MessageKind kind) {
    if (MessageSink* sink = HookSlot<MessageSink>().load()) {
        sink->ShowMessage(text, kind);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}
