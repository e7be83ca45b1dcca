// Names and words from outside (file names, command-line words) as messages show them: in
// double quotes, with every control character written as a C escape, so that a message stays
// one line whatever the name holds and no name can pass for the message's own text.
#pragma once

#include <cstddef>
#include <string>

// "text" with \n, \r, \t, \\, \" and \xNN for the other control characters (below 0x20 and
// 0x7f). Other bytes, UTF-8 included, stay as they are.
std::string Quoted(const std::string& text);
// The same without the surrounding quotes, for a word inside a quoted step.
std::string Escaped(const std::string& text);
// Quoted, cut after `most` bytes with "..." after the closing quote: a long word (a list of
// thousands of values) must not make a message of many kilobytes.
std::string QuotedShort(const std::string& text, std::size_t most = 60);
// Escaped, cut the same way.
std::string EscapedShort(const std::string& text, std::size_t most = 60);
