// What every written report must be, checked by both fuzz targets.
#pragma once

#include <cstddef>
#include <string>

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Only ASCII; every line, the last included, ends in CR LF; the page line comes first.
inline void CheckWritten(const std::string& text) {
    Check(text.starts_with("Page: "));
    Check(text.ends_with("\r\n"));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        Check(c != 0 && c < 0x80);
        if (c == '\n') Check(i > 0 && text[i - 1] == '\r');
        if (c == '\r') Check(i + 1 < text.size() && text[i + 1] == '\n');
    }
}
