#include "platform/progress.h"

bool ReportProgress(long long done, long long total) {
    ProgressSink* sink = HookSlot<ProgressSink>().load();
    return sink == nullptr || sink->OnProgress(done, total);
}
