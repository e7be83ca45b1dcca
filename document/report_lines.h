// The lines of a report as its reader takes them: in their fixed order, numbered for messages,
// each matched as scanf would match the written format. Shared by the report's reader and
// writer only.
#pragma once

#include <optional>
#include <string>

#include "platform/archive.h"

// Every line is formatted into a buffer of this size, and read in pieces of at most as many
// characters.
inline constexpr int kReportLineBuffer = 1000;

// The beginning of the line that names the long-period source, its seed and the substream the
// page's experiment began at: "Random source = philox, seed = 42, substream = 17".
inline constexpr const char* kReportSourceLine = "Random source = ";
// The fields that may follow its substream: where the p-levels began, and where the source
// stands after the study (", p-levels substream = 0, next substream = 88").
inline constexpr const char* kReportPLevelsField = "p-levels substream";
inline constexpr const char* kReportNextField = "next substream";
// The line of the exact chi-square tails, where the study's p-levels were evaluated by them:
// "Chi-square tails = exact" (ChiSquareTailsName; "classic" reads as no line).
inline constexpr const char* kReportTailsLine = "Chi-square tails = ";
// The power block's own count of repetitions, where it differs from the p-levels'.
inline constexpr const char* kReportPowerRepeatsLine = "Repetitions of powers = ";
// The hypothesis's estimate of p, where p is estimated from each sample: "ml" or "grouped".
inline constexpr const char* kReportEstimateLine = "Estimate of p = ";

// "%5.2lf": the form of p and of the fractions in the results' tables.
std::string TwoDecimals(double value);

class ReportLines {
  public:
    explicit ReportLines(CArchive& ar) : m_ar(ar) {}

    // Takes the next line; at the end of the file the last line stays current and this
    // returns false, as it does once the report is refused. A line that holds a lone carriage
    // return or another control character refuses it, except the first, which the reader tests
    // for being a report at all before its text.
    bool Next();
    const std::string& Line() const { return m_line; }
    bool Is(const char* text) const { return m_line == text; }
    bool StartsWith(const char* prefix) const { return m_line.starts_with(prefix); }

    // Refuses the report unless the current line is printable text.
    bool CheckText();

    // The line as "line N ("text")" for a message: at most 60 characters, anything but
    // printable ASCII shown as '?'.
    std::string Where() const;

    // Refuses the report with "line N ("text"): reason.", or with `message` as it is; only the
    // first refusal counts, and reading stops there. Returns false, for its callers to return.
    bool Fail(const std::string& reason);
    bool Refuse(std::string message);
    // The refusal, when there is one: no report is read then. Refusals are not thrown: a parser
    // that refuses most of what a fuzzer gives it pays nothing for each one.
    const std::optional<std::string>& Refusal() const { return m_refusal; }

    // The line read as scanf reads it with the format `literal` followed by "%lf" or "%d":
    // a blank in the literal stands for any run of white space, white space may precede the
    // number, and text after it is ignored. False when it does not match. An integer outside
    // the range of int does not match (scanf would leave it undefined).
    bool Scan(const char* literal, double& value) const;
    bool Scan(const char* literal, int& value) const;

    // A count line: a line that does not match leaves `previous` (0 when never set). Refused
    // when that leaves no count, or when the count lies outside 1 to `max`; an integer too
    // large for int is refused like any other count out of range.
    int ReadCount(const char* literal, int previous, int max, const std::string& what);

    // Goes to the first line of the results: past the heading "Results:" and the one empty
    // line that may follow it. False when the report has no heading or nothing after it.
    bool ToFirstResult();

  private:
    // Whether an integer, of any size, follows `literal` (blanks, a sign, then a digit).
    bool HasInteger(const char* literal) const;
    // Where the number starts when the line begins with `literal` in scanf's sense, or null.
    const char* AfterLiteral(const char* literal) const;

    CArchive& m_ar;
    std::string m_line;
    int m_number = 0;
    std::optional<std::string> m_refusal;
};

// "between LOW and HIGH", the numbers as the dialogs write them.
std::string Bounds(double low, double high);
std::string Bounds(int low, int high);
