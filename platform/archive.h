// Text lines of a report over a buffer of bytes.
//
// The front end reads the whole file into memory before loading and writes the stored bytes
// atomically after storing (file_io.h), so the document never sees a half-written file and
// the archive itself never touches the file system.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// Writing to a loading archive or reading from a storing one throws std::logic_error.
// A report that cannot be read (or written): Serialize throws it with a message for the user,
// and the document's open or save reports it and leaves the document as it was.
class CArchiveException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CArchive {
  public:
    enum Mode { store, load };

    // An archive that collects what is written.
    CArchive();
    // An archive that reads the given bytes.
    explicit CArchive(std::string bytes);

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Appends the text as it is; line ends are the caller's ("\r\n").
    void WriteString(const char* text);

    // Reads the next piece of a line: the characters up to the line end ("\n", with a "\r"
    // before it dropped), at most `limit` of them. A longer line stays for the following reads,
    // `limit` characters at a time; the line end is consumed with the piece shorter than `limit`
    // that reaches it, so a line of exactly `limit` characters gives one more, empty, piece.
    // At the end of the bytes returns false and leaves `line` as it was. A limit of 0 counts as 1.
    bool ReadString(std::string& line, std::size_t limit = 1000);

    // Everything written so far (storing) or the bytes being read (loading).
    const std::string& Bytes() const { return m_bytes; }

  private:
    Mode m_mode;
    std::string m_bytes;
    std::size_t m_readPos = 0;
};
