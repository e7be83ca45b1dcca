#include "platform/text_scan.h"

#include <ctype.h>
#include <locale.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// "%lf" from the start of `text`: where the number ends, or null when none leads.
const char* ScanDouble(const char* text, double& value) {
    char* end = nullptr;
    const double v = strtod_l(text, &end, CLocale());
    if (end == text) return nullptr;
    // Out of range: +-HUGE_VAL or a value near 0, which the range checks judge. -0 reads as 0,
    // which the report would otherwise print "-0.000000".
    value = v + 0.0;
    return end;
}

// "%d" from the start of `text`: where the integer ends, or null when none leads. An integer
// that does not fit in int counts as none: scanf leaves that case undefined, and no field here
// can take such a value.
const char* ScanInt(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = strtol_l(text, &end, 10, CLocale());
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return nullptr;
    value = static_cast<int>(v);
    return end;
}

// Whether only blanks, as the scanners skip them before a number, follow `rest`.
bool OnlyBlanksFrom(const char* rest) {
    while (*rest != '\0' && isspace_l(static_cast<unsigned char>(*rest), CLocale())) ++rest;
    return *rest == '\0';
}

// The whole of `text` read by `scan`: only blanks may follow its number. `value` is left as it
// was when the text is refused.
template <class T>
bool ScanWhole(const char* text, T& value, const char* (*scan)(const char*, T&)) {
    T read{};
    const char* end = scan(text, read);
    if (!end || !OnlyBlanksFrom(end)) return false;
    value = read;
    return true;
}

}  // namespace

// "%.*g" with 15 significant digits: the shortest form that gives 0.5 back as 0.5.
std::string FormatDouble15(double value) {
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, r.ptr);
}

bool ScanLeadingDouble(const char* text, double& value) {
    return ScanDouble(text, value) != nullptr;
}

bool ScanLeadingInt(const char* text, int& value) {
    return ScanInt(text, value) != nullptr;
}

bool ScanFieldDouble(const char* text, double& value) {
    return ScanWhole(text, value, ScanDouble);
}

bool ScanFieldInt(const char* text, int& value) {
    return ScanWhole(text, value, ScanInt);
}

CNumericLocaleScope::CNumericLocaleScope() : m_previous(uselocale(CLocale())) {}
CNumericLocaleScope::~CNumericLocaleScope() {
    uselocale(m_previous);
}

bool ParseWholeInt64(const char* text, std::int64_t& value, bool& outOfRange) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    outOfRange = false;
    if (end == text || *end != '\0') return false;
    if (errno == ERANGE) {
        outOfRange = true;
        return false;
    }
    value = v;
    return true;
}

bool ParseDigitsUint64(const std::string& text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> items(1);
    for (char c : text) {
        if (c == separator) {
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    return items;
}

bool ParseWholeInt(const char* text, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}
