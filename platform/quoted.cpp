#include "platform/quoted.h"

std::string Escaped(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string Quoted(const std::string& text) {
    return "\"" + Escaped(text) + "\"";
}

std::string QuotedShort(const std::string& text, std::size_t most) {
    if (text.size() <= most) return Quoted(text);
    return Quoted(text.substr(0, most)) + "...";
}

std::string EscapedShort(const std::string& text, std::size_t most) {
    if (text.size() <= most) return Escaped(text);
    return Escaped(text.substr(0, most)) + "...";
}
