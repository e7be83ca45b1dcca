// Progress of long experiments, and the user's wish to stop one. The front end installs a sink
// (the window's progress dialog with its Cancel button); experiments report how far they are
// now and then and stop when the sink asks. Without a sink nothing is reported and nothing
// stops: the batch front end installs none.
#pragma once

#include <exception>

#include "platform/scoped_hook.h"

// Installed with ScopedHook<ProgressSink>.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    // `done` of `total` units of work are done (repetitions, or the variates of one large
    // sample). Called often, from the thread that runs the experiment, which need not be the
    // front end's own: it must be cheap and thread-safe. False asks the experiment to stop.
    virtual bool OnProgress(long long done, long long total) = 0;
};

// Reports to the installed sink; true, go on, when none is installed.
bool ReportProgress(long long done, long long total);

// Thrown out of a command whose experiment the user stopped. The document is then exactly as
// it was before the command, and so is the random stream.
class CExperimentCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "The experiment was cancelled."; }
};
