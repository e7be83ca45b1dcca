// Number conversions of the dialogs and the report, in the "C" locale whatever locale the front
// end set, so that a decimal-comma locale neither writes "0,5" nor stops reading "0.5" at the
// point.
#pragma once

#include <locale.h>

#include <cstdint>
#include <string>
#include <vector>

// "%lf" on the leading text: blanks skipped, the longest leading number taken, the rest
// ignored. False when no number leads.
bool ScanLeadingDouble(const char* text, double& value);
// "%d" on the leading text. An integer that does not fit in int counts as none: scanf leaves
// that case undefined.
bool ScanLeadingInt(const char* text, int& value);
// The whole text of a dialog's field, read as the two above read its start: blanks may stand
// before and after the number, anything else after it makes the text no number ("1e9" is no
// integer, "0.3xyz" no number), so that a typed value is never taken for a part of itself.
bool ScanFieldDouble(const char* text, double& value);
bool ScanFieldInt(const char* text, int& value);
// A whole command-line word as a decimal int: false when anything follows the number or it does
// not fit in int.
bool ParseWholeInt(const char* text, int& value);
// A whole command-line word as a decimal 64-bit integer: false when anything follows the number
// or there is none, and then `outOfRange` tells whether it was an integer too large for 64 bits.
bool ParseWholeInt64(const char* text, std::int64_t& value, bool& outOfRange);
// Decimal digits alone, as an unsigned 64-bit integer: false for anything else or one too large.
bool ParseDigitsUint64(const std::string& text, std::uint64_t& value);
// The texts between the separators: "a,,b" gives "a", "" and "b"; an empty text one empty item.
std::vector<std::string> SplitAt(const std::string& text, char separator);
// "%.*g" with 15 significant digits: the shortest form that gives 0.5 back as 0.5.
std::string FormatDouble15(double value);

// printf and scanf in the "C" locale on this thread for the lifetime of the scope.
class CNumericLocaleScope {
  public:
    CNumericLocaleScope();
    ~CNumericLocaleScope();
    CNumericLocaleScope(const CNumericLocaleScope&) = delete;
    CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

  private:
    locale_t m_previous;
};
