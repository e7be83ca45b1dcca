// Whole-file reading and atomic writing for reports.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A report is a few hundred bytes; anything past this bound is no report, and reading it
// whole could exhaust memory (a device such as /dev/zero never ends).
inline constexpr std::size_t kMaxReportBytes = std::size_t{1} << 20;  // 1 MiB

// Reads the regular file at `path` into `bytes`. Refuses, before reading, anything that is not
// a regular file (a folder, a device, a FIFO: opening one never blocks) and a file larger than
// `maxBytes`. On failure returns false and puts a message naming the file and the reason into
// `error`; `bytes` is then unchanged.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kMaxReportBytes);

// Writes `bytes` to a new file in the folder of the target, flushes it to disk and renames it
// over the target, so a failed save leaves any earlier file exactly as it was. The target is
// `path`, or for a symbolic link the name at the end of its chain (a dangling link creates its
// target). Refused with a message, the target untouched: an existing target that is not a
// regular file, a link that cannot be resolved, a read-only file or one the user may not
// write. A replaced file keeps its mode, owner and group. On failure returns false with a
// message in `error` and leaves no temporary file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Whether WriteFileAtomically would take `path` as its target, told before anything is written:
// the same refusals, and a folder that does not exist or the user may not write in. False with
// the message WriteFileAtomically would give.
bool CheckSaveTarget(const std::string& path, std::string& error);

// Reads the descriptor to its end in pieces of 64 KiB at most, handing each to `take`, which
// may stop the reading by answering false. False with errno's reason in `error` when a read
// fails; true otherwise (also when `take` stopped it).
bool ReadInPieces(int fd, const std::function<bool(std::string_view)>& take, std::string& error);

// The regular file at `path` read so, whatever its size; refused as ReadFileBytes refuses what
// is not a regular file, with a message naming the file and what it is not (`wanted`).
bool ReadFileInPieces(const std::string& path, const std::function<bool(std::string_view)>& take,
                      std::string& error, const char* wanted = "a report file");
