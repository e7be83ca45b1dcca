/*
 * Reads a list of values or a value,count table into counts per value, from text that arrives in
 * arbitrary pieces. Add cuts the pieces into lines, Line settles the form and splits the fields,
 * and Count checks the numbers and updates the totals. The first refusal is stored with its line
 * number, stops the reading, and is what Finish returns. Finish must follow the last piece,
 * because only then is a line without a newline known to be complete.
 */
#include "numerics/models/data_text.h"

#include <algorithm>
#include <charconv>

namespace {

// Line compares the two names by fixed positions, 0 to 4 and from 6 on, so a change of this text
// must change those offsets too.
constexpr std::string_view kHeader = "value,count";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Empty text is not a number here, and signs, blanks and exponents fail as well.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number of digits, a point and digits (either run may be empty, not both).
bool IsDecimal(std::string_view text) {
    // Only the first point splits the text, so "1.2.3" leaves "2.3" as its fraction and fails. The
    // result serves to choose the wording of a refusal, never to accept a number.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return AllDigits(text);
    const std::string_view whole = text.substr(0, point), fraction = text.substr(point + 1);
    return (whole.empty() || AllDigits(whole)) && (fraction.empty() || AllDigits(fraction)) &&
           !(whole.empty() && fraction.empty());
}

std::string Quoted(std::string_view field) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(field.substr(0, kShown)) + (field.size() > kShown ? "...\"" : "\"");
}

// The field as a whole number at most `most`; or why it is none (`what`: "value" or "count").
std::optional<std::string> WholeNumber(std::string_view field, const char* what, std::uint64_t most,
                                       std::uint64_t& number) {
    // With digits alone, from_chars consumes the whole field, so its end pointer needs no check. A
    // number too long for 64 bits sets the error code and, like one above the limit, falls through
    // to the last message. Leading zeros are accepted: "007" is 7.
    if (AllDigits(field)) {
        const auto read = std::from_chars(field.data(), field.data() + field.size(), number);
        if (read.ec == std::errc() && number <= most) return std::nullopt;
    }
    const std::string name = std::string("the ") + what + " " + Quoted(field);
    // Must come before the test of the first character, which an empty field does not have.
    if (field.empty()) return std::string("a ") + what + " is missing";
    // The sign is tested before the point, so "-2.5" is reported as negative; "-0" is refused here
    // too.
    if (field.front() == '-' && IsDecimal(field.substr(1))) {
        return name + " is negative: the " + what + "s are 0 or more";
    }
    if (IsDecimal(field) && !AllDigits(field)) {
        return name + " has a decimal point: the " + what + "s are whole numbers, written without";
    }
    if (!AllDigits(field)) return name + " is not a whole number";
    return name + " is greater than " + std::to_string(most) + ", the largest " + what +
           " the table holds";
}

}  // namespace

// Returns false so that callers can refuse and leave in one statement. The reason is tied to the
// current m_line, which must already count the offending line.
bool DataTextReader::Fail(std::string reason) {
    m_refusal = DataRefusal{m_line, std::move(reason)};
    return false;
}

bool DataTextReader::Add(std::string_view piece) {
    while (!m_refusal && !piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::size_t taken = end == std::string_view::npos ? piece.size() : end;
        // Checked before anything is appended, so m_partial never grows past the limit even if no
        // newline ever comes.
        if (m_partial.size() + taken > kMaxDataLine) {
            // Line has not seen this line yet, so it is counted here for the refusal to name it.
            ++m_line;
            return Fail("the line is longer than " + std::to_string(kMaxDataLine) + " characters");
        }
        if (end == std::string_view::npos) {
            m_partial.append(piece);
            return true;
        }
        if (m_partial.empty()) {
            Line(piece.substr(0, end));
        } else {
            m_partial.append(piece.substr(0, end));
            // Line gets a view into m_partial, so the clearing has to wait until it returns. Its
            // result can be ignored, as the loop tests m_refusal.
            Line(m_partial);
            m_partial.clear();
        }
        piece.remove_prefix(end + 1);
    }
    return !m_refusal;
}

bool DataTextReader::Line(std::string_view line) {
    // Blank lines are counted as well, so the number in a refusal matches the one an editor shows.
    ++m_line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The mark has to go before trimming and parsing, since its bytes are not blanks and would
    // spoil the first field.
    if (m_line == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    line = Trimmed(line);
    if (line.empty()) return true;
    const std::size_t comma = line.find(',');
    if (m_form == Form::kUnknown) {
        m_form = comma == std::string_view::npos ? Form::kValues : Form::kTable;
        if (m_form == Form::kTable) {
            const bool header = Trimmed(line.substr(0, comma)) == kHeader.substr(0, 5) &&
                                Trimmed(line.substr(comma + 1)) == kHeader.substr(6);
            return header ? true
                          : Fail("a frequency table begins with the header line " +
                                 std::string(kHeader) + ", not " + Quoted(line));
        }
    }
    if (m_form == Form::kValues) {
        if (comma != std::string_view::npos) {
            return Fail(Quoted(line) + " is not a value: a file of values has one a line");
        }
        return Count(line, std::nullopt);
    }
    if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos) {
        return Fail(Quoted(line) + " is not a row value,count of the table");
    }
    // Either field may be empty here, as in "5,"; WholeNumber then reports it as missing.
    return Count(Trimmed(line.substr(0, comma)), Trimmed(line.substr(comma + 1)));
}

bool DataTextReader::Count(std::string_view valueField,
                           std::optional<std::string_view> countField) {
    std::uint64_t value = 0, count = 1;
    if (auto why = WholeNumber(valueField, "value", kMaxDataValue, value)) return Fail(*why);
    if (countField) {
        if (auto why = WholeNumber(*countField, "count", kMaxDataValues, count)) return Fail(*why);
    }
    const auto v = static_cast<std::size_t>(value);
    if (countField) {
        // Rows are tracked apart from the counts because a row of count 0 leaves no trace there:
        // "5,0" followed by "5,3" is still refused as a repeat.
        if (m_given.size() <= v) m_given.resize(v + 1, false);
        if (m_given[v]) return Fail("the value " + std::to_string(v) + " is given a row before");
        m_given[v] = true;
    }
    // Both terms are at most 2^31 - 1, so the 64-bit sum cannot overflow, and passing the test
    // also keeps each entry of m_counts within int.
    if (m_total + static_cast<std::int64_t>(count) > kMaxDataValues) {
        return Fail("the counts add up to more than " + std::to_string(kMaxDataValues) +
                    " values, the most the table holds");
    }
    // Leaving before the resize keeps the last entry positive, as DataTable requires.
    if (count == 0) return true;
    if (m_counts.size() <= v) m_counts.resize(v + 1, 0);
    m_counts[v] += static_cast<int>(count);
    m_total += static_cast<std::int64_t>(count);
    return true;
}

std::variant<DataTable, DataRefusal> DataTextReader::Finish() {
    if (!m_refusal && !m_partial.empty()) {
        // The text is moved to a local string, so the view given to Line does not depend on the
        // member being cleared.
        const std::string last = std::move(m_partial);
        m_partial.clear();
        Line(last);
    }
    if (m_refusal) return *m_refusal;
    if (m_total == 0) {
        return DataRefusal{
            0, m_form == Form::kTable ? "the table counts no values" : "the file holds no values"};
    }
    DataTable table;
    table.counts = std::move(m_counts);
    // Every entry written was positive; none stand after the greatest value.
    table.total = static_cast<int>(m_total);
    return table;
}

std::variant<DataTable, DataRefusal> ReadDataText(std::string_view text) {
    DataTextReader reader;
    // The result can be dropped, since Finish returns a stored refusal.
    reader.Add(text);
    return reader.Finish();
}

std::string DataRefusalText(const DataRefusal& refusal) {
    return refusal.line > 0 ? "line " + std::to_string(refusal.line) + ": " + refusal.reason
                            : refusal.reason;
}

std::string DataTableText(const DataTable& table) {
    std::string text = std::string(kHeader) + "\n";
    // Values with no count are skipped: counts of 2, 0, 1 give the rows 0,2 and 2,1.
    for (std::size_t v = 0; v < table.counts.size(); ++v) {
        if (table.counts[v] > 0)
            text += std::to_string(v) + "," + std::to_string(table.counts[v]) + "\n";
    }
    return text;
}
