// The user's data as a file gives it: non-negative whole numbers one a line, or a frequency
// table, a CSV of rows `value,count` under the header line `value,count`. Read line by line from
// pieces of text, so that a file of any number of values takes no more memory than its table of
// counts: whoever reads the file hands its pieces here, and no file is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The largest value the table holds, 10^6: it keeps a count for every value up to the greatest
// (4 bytes each, 4 MB at most), and a geometric law of p0 >= 1e-4 puts probability
// (1 - 1e-4)^(10^6) = e^-100 beyond it.
inline constexpr int kMaxDataValue = 1000000;
// The most values the counts may add up to, 2^31 - 1: a sample's size is an int.
inline constexpr std::int64_t kMaxDataValues = 2147483647;
// The longest line read, blanks included: no number of the file needs more.
inline constexpr std::size_t kMaxDataLine = 1024;

// The frequency table of the data: counts[v] values equal v, for v from 0 to the greatest value
// given a positive count (the last entry positive), adding up to total (at least 1).
struct DataTable {
    std::vector<int> counts;
    int total = 0;
    bool operator==(const DataTable&) const = default;
};

// Why a text is refused: the line (from 1; 0 for the text as a whole) and the reason.
struct DataRefusal {
    std::int64_t line = 0;
    std::string reason;
};

// Reads the text piece by piece, a line ending at '\n' (one '\r' before it dropped, and a last
// line without one read as well). Blank lines, and blanks (spaces and tabs) before and after a
// number or around the comma, are passed over; a UTF-8 byte order mark at the start too. The
// first line that is not blank decides the form: the header `value,count`, or a value. A value
// is decimal digits alone; refused are a negative number, a number with a decimal point, any
// other text, a value above kMaxDataValue, a line longer than kMaxDataLine, a row of the table
// that is not two numbers separated by one comma, a value given twice in the table, counts adding
// up to more than kMaxDataValues, and a text with no values.
class DataTextReader {
  public:
    // Takes the next piece; false once the text is refused (the pieces after it need not come).
    bool Add(std::string_view piece);
    // The table, or why the text is refused. Call once, after the last piece.
    std::variant<DataTable, DataRefusal> Finish();

  private:
    enum class Form { kUnknown, kValues, kTable };
    bool Line(std::string_view line);
    bool Fail(std::string reason);
    bool Count(std::string_view valueField, std::optional<std::string_view> countField);

    Form m_form = Form::kUnknown;
    std::string m_partial;  // the start of a line whose end has not come yet
    std::int64_t m_line = 0;
    std::int64_t m_total = 0;
    std::vector<int> m_counts;
    std::vector<bool> m_given;  // the table's values given a row so far
    std::optional<DataRefusal> m_refusal;
};

// The whole text read so.
std::variant<DataTable, DataRefusal> ReadDataText(std::string_view text);

// "line 3: the value -2 is negative: ...", or the reason alone for line 0.
std::string DataRefusalText(const DataRefusal& refusal);

// The table as a frequency table the reader reads back: the header, then `value,count` for
// every value of a positive count, in order.
std::string DataTableText(const DataTable& table);
