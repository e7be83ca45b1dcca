#include "document/report_lines.h"

#include <cctype>
#include <cstdio>

#include "platform/text_scan.h"

std::string TwoDecimals(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%5.2lf", value);
    return text;
}

std::string Bounds(double low, double high) {
    return "between " + FormatDouble15(low) + " and " + FormatDouble15(high);
}

std::string Bounds(int low, int high) {
    return "between " + std::to_string(low) + " and " + std::to_string(high);
}

bool ReportLines::Next() {
    if (m_refusal || !m_ar.ReadString(m_line, kReportLineBuffer)) return false;
    ++m_number;
    return m_number == 1 || CheckText();
}

// A report is written as printable text with CR LF line ends. A carriage return left in a line
// is a line end of another system (CR alone, or CR CR LF after a conversion): read as it stands
// it would silently lose the line it ends, the page line among them. A tab or another control
// character is no part of any line written, and one in place of a blank would silently take a
// parameter's line for no line at all.
bool ReportLines::CheckText() {
    for (char c : m_line) {
        if (c == '\r') {
            return Fail("a carriage return stands inside the line: a report's lines end in CR LF");
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return Fail(
                "the line holds a tab or another control character (shown as ?), which no "
                "report has");
        }
    }
    return true;
}

std::string ReportLines::Where() const {
    std::string shown;
    for (char c : m_line.substr(0, 60)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (m_line.size() > 60) shown += "...";
    return "line " + std::to_string(m_number) + " (\"" + shown + "\")";
}

bool ReportLines::Fail(const std::string& reason) {
    return Refuse(Where() + ": " + reason + ".");
}

bool ReportLines::Refuse(std::string message) {
    if (!m_refusal) m_refusal = std::move(message);
    return false;
}

bool ReportLines::Scan(const char* literal, double& value) const {
    const char* number = AfterLiteral(literal);
    return number && ScanLeadingDouble(number, value);
}

bool ReportLines::Scan(const char* literal, int& value) const {
    const char* number = AfterLiteral(literal);
    return number && ScanLeadingInt(number, value);
}

int ReportLines::ReadCount(const char* literal, int previous, int max, const std::string& what) {
    int count = previous;
    if (!Scan(literal, count)) {
        if (HasInteger(literal)) Fail("the " + what + " must lie " + Bounds(1, max));
        if (previous == 0) Fail("the report gives no readable " + what);
    }
    if (count < 1 || count > max) Fail("the " + what + " must lie " + Bounds(1, max));
    return count;
}

bool ReportLines::ToFirstResult() {
    while (!Is("Results:")) {
        if (!Next()) return false;
    }
    if (!Next()) return false;
    return !m_line.empty() || Next();
}

bool ReportLines::HasInteger(const char* literal) const {
    const char* text = AfterLiteral(literal);
    if (!text) return false;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (*text == '+' || *text == '-') ++text;
    return std::isdigit(static_cast<unsigned char>(*text));
}

const char* ReportLines::AfterLiteral(const char* literal) const {
    int consumed = -1;
    const std::string format = std::string(literal) + "%n";
    std::sscanf(m_line.c_str(), format.c_str(), &consumed);
    return consumed < 0 ? nullptr : m_line.c_str() + consumed;
}
