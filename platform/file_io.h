// Whole-file reading and atomic writing for reports.
#pragma once

#include <string>

// Reads the file into `bytes`. On failure returns false and puts a message naming the file
// and the reason into `error`; `bytes` is then unchanged.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

// Writes `bytes` to a new file beside `path`, flushes it to disk and renames it over `path`,
// so a failed save leaves any earlier file at `path` exactly as it was. On failure returns
// false with a message in `error` and removes the temporary file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
