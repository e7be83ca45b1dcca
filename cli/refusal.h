// What stops sivrak-cli: a step or an option that cannot run, thrown with its reason and caught
// where the step is named; and standard output closed by its reader.
#pragma once

#include <string>

// Exit status of a refused step or a bad command line.
inline constexpr int kRefused = 2;

// Exit status when the reader of standard output has gone (`sivrak-cli ... | head`): what a
// shell reports for a program that SIGPIPE ended, 128 + 13, without a message.
inline constexpr int kOutputClosed = 141;

struct Refusal {
    std::string reason;
};

// Standard output's reader closed it; the run ends quietly.
struct OutputClosed {};

[[noreturn]] inline void Refuse(const std::string& reason) {
    throw Refusal{reason};
}
