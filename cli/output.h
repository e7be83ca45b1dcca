// sivrak-cli's standard streams and files: what it writes, where, and what it reads in.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/scoped_hook.h"

// A standard stream that the caller closed (">&-") is held by /dev/null opened for reading:
// writes to it fail and are reported, and no file the program opens later can take its number
// and receive what was meant for the stream. And SIGPIPE is ignored, so that a reader that goes
// early (`| head`) ends the run through OutputClosed rather than half-way through a save.
void PrepareStandardStreams();

// Where standard output goes while one is installed (ScopedHook<OutputCapture>): a front end that
// runs the steps in its own process (the Python module) keeps their tables as text instead. A
// table written there installs no signal handlers: the process is the caller's.
struct OutputCapture {
    std::vector<std::string> pieces;  // in the order written; a large table's in many
};

// Writes `bytes` to `path`, replacing the file whole, or to standard output for "-". Refuses
// when it cannot; throws OutputClosed when the reader of standard output has gone.
void Write(const std::string& path, const std::string& bytes);

// Writes `text` to standard output and flushes it; false with the reason in `error` when it
// could not. Throws OutputClosed when the reader has gone.
bool WriteStandardOutput(const std::string& text, std::string& error);

// A table of `rows` rows going to standard output piece by piece, each piece whole lines. While
// it lives, SIGINT, SIGTERM and SIGHUP (where nobody else handles them) first end what was
// written with a comment line that says the table is incomplete and which rows it holds, then
// end the program as they would have: a table cut short never looks whole to its reader.
class TableOutput {
  public:
    explicit TableOutput(std::size_t rows);
    ~TableOutput();
    TableOutput(const TableOutput&) = delete;
    TableOutput& operator=(const TableOutput&) = delete;
    // Writes the piece, after which the table's first `rowsAfter` rows are out. Refuses or
    // throws OutputClosed as Write does.
    void Write(const std::string& piece, std::size_t rowsAfter);

  private:
    bool m_installed[3]{};  // one for each of SIGINT, SIGTERM and SIGHUP
    struct sigaction m_previous[3]{};
};
