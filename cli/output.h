// sivrak-cli's standard streams and files: what it writes, where, and what it reads in.
#pragma once

#include <cstddef>
#include <string>

// A standard stream that the caller closed (">&-") is held by /dev/null opened for reading:
// writes to it fail and are reported, and no file the program opens later can take its number
// and receive what was meant for the stream. And SIGPIPE is ignored, so that a reader that goes
// early (`| head`) ends the run through OutputClosed rather than half-way through a save.
void PrepareStandardStreams();

// Writes `bytes` to `path`, replacing the file whole, or to standard output for "-". Refuses
// when it cannot; throws OutputClosed when the reader of standard output has gone.
void Write(const std::string& path, const std::string& bytes);

// Writes `text` to standard output and flushes it; false with the reason in `error` when it
// could not. Throws OutputClosed when the reader has gone.
bool WriteStandardOutput(const std::string& text, std::string& error);

// All of standard input, at most `maxBytes` of it; false when there is more or it cannot be
// read.
bool ReadStandardInput(std::string& text, std::size_t maxBytes);
