// Asking the user for a file to read, from inside a command or a dialog: the window shows its
// open-file dialog, tests answer from a script, and without a front end that can ask (the batch
// front end) nothing is chosen.
#pragma once

#include <optional>
#include <string>

#include "platform/scoped_hook.h"

// Installed with ScopedHook<FileChooser>.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The path of an existing file chosen in a dialog titled `title` that opens at `start` (a
    // file or a folder; empty for the current folder); none for Cancel.
    virtual std::optional<std::string> ChooseFileToRead(const std::string& title,
                                                        const std::string& start) = 0;
};

// Asks the installed chooser; none when none is installed.
std::optional<std::string> AskFileToRead(const std::string& title, const std::string& start);
