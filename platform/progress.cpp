#include "platform/progress.h"

#include <atomic>

namespace {
std::atomic<ProgressSink*> g_sink{nullptr};
}  // namespace

ProgressSink* SetProgressSink(ProgressSink* sink) {
    return g_sink.exchange(sink);
}

bool ReportProgress(long long done, long long total) {
    ProgressSink* sink = g_sink.load();
    return sink == nullptr || sink->OnProgress(done, total);
}
