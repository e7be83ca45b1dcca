/*
 * Passes a request for a file path to whichever FileChooser is currently installed.
 */
#include "platform/file_chooser.h"

std::optional<std::string> AskFileToRead(const std::string& title, const std::string& start) {
    FileChooser* chooser = HookSlot<FileChooser>().load();
    if (!chooser) return std::nullopt;
    return chooser->ChooseFileToRead(title, start);
}
