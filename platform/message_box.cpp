#include "platform/message_box.h"

#include <cstdio>

namespace {
MessageSink* g_sink = nullptr;
}  // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
    MessageSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

void AfxMessageBox(const std::string& text, MessageKind kind) {
    if (g_sink) {
        g_sink->ShowMessage(text, kind);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}
