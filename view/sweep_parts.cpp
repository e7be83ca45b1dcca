/*
 * Adds up the tables of a sweep's parts into the table of the whole sweep, or of a run of its
 * parts. Text comes through Add in pieces of any size; Line tells headers from rows, and a row
 * then passes ReadRow, PlaceRow and AddToSums. The first row sets the sweep that later rows must
 * belong to, and the first table sets the combinations, which later tables must repeat row for row
 * in the same order. Finish closes the last table, checks that no part is missing and hands over
 * the sums. A refusal is final: later calls to Add or Finish fail.
 */
#include "view/sweep_parts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "document/parameter_dialogs.h"
#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"
#include "numerics/studies/power_sweep.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"
#include "view/page_csv.h"
#include "view/sweep_fields.h"

using namespace sivrak::sweep_fields;

namespace {

// Every line a sweep's table holds is some 330 bytes at most (seventeen numbers in full); a
// longer one is no line of a table, and holding it could take any memory.
constexpr std::size_t kLongestLine = 4096;

// The header of the classic source's tables before they took the columns of both sources.
constexpr const char* kClassicHeader =
    "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected";

std::string RunName(const PartRun& run) {
    return "parts " + PartText(SweepSource{0, 0, run.first, run.parts, run.last});
}

// A table's method is that of its geometric rows; one of rows drawn by inversion alone has none.
bool OneSweep(const SweepTable& a, const SweepTable& b) {
    // An empty method matches any other. The part itself is left out of the comparison, since it
    // differs from table to table. Both tables must have their source set, as ReadRow leaves it.
    return (a.method == b.method || a.method.empty() || b.method.empty()) && a.rule == b.rule &&
           a.settings == b.settings && a.source->seed == b.source->seed &&
           a.source->substream == b.source->substream && a.source->parts == b.source->parts &&
           a.wholeRepeats == b.wholeRepeats;
}

// A row of p estimated whose samples were all left out as untestable (--untestable exclude)
// writes its bootstrap figures as five empty columns, as a table without them does: beside the
// same row of a part that has them, it has them too, none of its samples rejected.
bool AllLeftOut(const SweepTable& t, const SweepRow& row) {
    return t.rule == UntestableRule::kExclude && row.hypothesis != Hypothesis::kP0Given &&
           row.untestable == row.repeats;
}

}  // namespace

// Without `asked`, parts are taken as they come and Finish demands every part from 1 to K.
SweepPartsSum::SweepPartsSum(std::optional<PartRun> asked) : m_asked(asked) {}

bool SweepPartsSum::Fail(std::string& error, const std::string& reason, bool atLine) {
    // A refusal can come when some rows of a table are already in the sums, so the object cannot
    // go on from there.
    m_failed = true;
    error = atLine ? "line " + std::to_string(m_line) + ": " + reason : reason;
    return false;
}

// Cuts the piece at its newlines. A line without its newline yet waits in m_carry for the next
// call, or for Finish.
bool SweepPartsSum::Add(std::string_view piece, std::string& error) {
    if (m_failed) return Fail(error, "the parts were refused before", false);
    if (m_ended) return Fail(error, "the parts were read to their end before", false);
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        // Tested before anything is appended, so m_carry never grows past the limit even if no
        // newline ever comes.
        if (m_carry.size() + part.size() > kLongestLine) {
            // The line is not complete, so it has not been counted yet; the message must still
            // name it.
            ++m_line;
            return Fail(error, "longer than any line of a sweep's table (" +
                                   std::to_string(kLongestLine) + " bytes)");
        }
        if (end == std::string_view::npos) {
            m_carry.append(part);
            return true;
        }
        // Counted before the line is read, because Fail puts m_line in its message.
        ++m_line;
        bool read;
        if (m_carry.empty()) {
            read = Line(part, error);
        } else {
            // Line gets a view of m_carry itself, so the clearing has to wait until it returns.
            m_carry.append(part);
            read = Line(m_carry, error);
            m_carry.clear();
        }
        if (!read) return false;
        piece.remove_prefix(end + 1);
    }
    return true;
}

bool SweepPartsSum::Line(std::string_view line, std::string& error) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are passed over but have been counted, so the numbers in messages agree with the
    // text.
    if (line.empty()) return true;
    // The header must match a known one exactly, and which one it is fixes the number of values
    // ReadRow expects in each row of the table.
    if (line == kSweepColumns) return HeaderLine(kColumns, error);
    if (line == kSweepColumnsBeforeCorrected) return HeaderLine(kColumnsBeforeCorrected, error);
    if (line == kSweepColumnsBeforeHypothesis) return HeaderLine(kColumnsBeforeHypothesis, error);
    if (line == kSweepColumnsBeforeTails) return HeaderLine(kColumnsBeforeTails, error);
    if (line == kSweepColumnsBeforeModel) return HeaderLine(kColumnsBeforeModel, error);
    if (line.starts_with("# incomplete")) {
        return Fail(
            error,
            "the table was stopped before its end, and an incomplete part does not add up: " +
                QuotedShort(std::string(line)));
    }
    // This header also begins with "p,method,", so it has to be tested before the general refusal
    // below to get its own reason.
    if (line == kClassicHeader) {
        return Fail(error, "a sweep table without the random source's columns: " + OnlyParts());
    }
    if (line.starts_with(std::string(kSweepColumnsBeforeModel) + ",")) {
        return Fail(error, "a table of another kind, with columns of its own after a sweep's: " +
                               OnlyParts());
    }
    if (line.starts_with("p,method,")) {
        return Fail(error, "not the header of a sweep's table as this sivrak-cli writes it: " +
                               QuotedShort(std::string(line)) +
                               " (a sweep's parts made by another version do not add up)");
    }
    return RowLine(line, error);
}

bool SweepPartsSum::HeaderLine(int columns, std::string& error) {
    // A header is what ends the table before it; the last table has none after it and is ended by
    // Finish.
    if (!EndTable(error)) return false;
    m_table = Table{m_line};
    m_table->columns = columns;
    return true;
}

bool SweepPartsSum::RowLine(std::string_view line, std::string& error) {
    SweepTable t;
    SweepRow r;
    CorrectedRow c;
    // PlaceRow must come before StatisticIndex: it sets m_sweep on the first row, and it writes
    // the row out against `t`, whose lists hold this row's model and statistic alone.
    if (!ReadRow(line, t, r, c, error) || !PlaceRow(line, t, r, c, error)) return false;
    r.statistic = StatisticIndex(t.statistics.front());
    return AddToSums(t, r, c, error);
}

// The statistic's place in the sweep's list, added at the end when new, so that places given to
// earlier rows stay valid.
int SweepPartsSum::StatisticIndex(const Statistic& statistic) {
    std::vector<Statistic>& all = m_sweep->statistics;
    const auto at = std::find(all.begin(), all.end(), statistic);
    if (at != all.end()) return static_cast<int>(at - all.begin());
    all.push_back(statistic);
    return static_cast<int>(all.size()) - 1;
}

// The row in its sweep, its part and its table, and written as sivrak-cli writes it.
bool SweepPartsSum::PlaceRow(std::string_view line, const SweepTable& t, const SweepRow& r,
                             const CorrectedRow& c, std::string& error) {
    const SweepSource& source = *t.source;
    const std::string name = PartName(source.part, source.lastPart, source.parts);
    if (!m_sweep) {
        m_sweep = t;
        m_firstLine = m_line;
    } else if (t.settings.tails != m_sweep->settings.tails) {
        return Fail(error, std::string("this row's chi-square tails are ") +
                               ChiSquareTailsName(t.settings.tails) + " where line " +
                               std::to_string(m_firstLine) + "'s are " +
                               ChiSquareTailsName(m_sweep->settings.tails) +
                               ": parts run with and without --exact-tails do not add up");
    } else if (!OneSweep(t, *m_sweep)) {
        return Fail(error, "this row belongs to another sweep than line " +
                               std::to_string(m_firstLine) +
                               "'s (its method, rule, least expected count, seed, first "
                               "substream, REPS or number of parts differ)");
    }
    // The first row with a method settles it for the sweep. After rows with none, then one method,
    // a row with another method is refused by OneSweep.
    if (m_sweep->method.empty()) m_sweep->method = t.method;
    Table& table = *m_table;
    // The count goes up in AddToSums, so it is still 0 at the table's first row, which fixes the
    // parts the table stands for.
    if (table.rows == 0) {
        if (m_asked && (source.parts != m_asked->parts || source.part < m_asked->first ||
                        source.lastPart > m_asked->last)) {
            return Fail(error, name + " is none of the " + RunName(*m_asked) + " asked for");
        }
        // m_seen maps the first part of each run to its last part and its header's line. Its runs
        // do not overlap, so only the one with the greatest start not above lastPart needs a look.
        // With 1-2 and 5-6 seen, a new 2-4 finds 1-2, whose end 2 is not below 2: part 2 appears
        // twice.
        auto next = m_seen.upper_bound(source.lastPart);
        if (next != m_seen.begin() && std::prev(next)->second.first >= source.part) {
            const auto& [first, seen] = *std::prev(next);
            const int twice = std::max(first, source.part);
            // The message names the line of the table's header, not that of its first row.
            m_line = table.line;
            return Fail(error, PartName(twice, twice, source.parts) +
                                   " appears twice (first on line " + std::to_string(seen.second) +
                                   ")");
        }
        m_seen.emplace(source.part, std::make_pair(source.lastPart, table.line));
        table.first = source.part;
        table.last = source.lastPart;
    } else if (source.part != table.first || source.lastPart != table.last) {
        return Fail(error, "a row of " + name + " in the table of " +
                               PartName(table.first, table.last, source.parts) + " begun on line " +
                               std::to_string(table.line));
    }
    // Its text is what sivrak-cli writes for the values read.
    std::string written;
    // ReadRow takes nothing from the power, lower and upper columns; this comparison is what
    // checks them, along with the exact spelling of the numbers.
    SweepRowText(t, table.columns).Append(r, &c, written);
    if (line != written) {
        return Fail(error, "not a row as sivrak-cli writes it: " + QuotedShort(std::string(line)) +
                               " would read " + QuotedShort(written));
    }
    return true;
}

// The row added to the sum of its combination.
bool SweepPartsSum::AddToSums(const SweepTable& t, const SweepRow& r, const CorrectedRow& read,
                              std::string& error) {
    const SweepSource& source = *t.source;
    const std::string name = PartName(source.part, source.lastPart, source.parts);
    Table& table = *m_table;
    // A row is matched to its sum by its position in the table.
    const std::size_t j = table.rows++;
    // The row's model by its place in the sweep's list, in the order the first table gives.
    std::vector<std::string>& models = m_sweep->models;
    const auto known = std::find(models.begin(), models.end(), t.models.front());
    SweepRow row = r;
    // For a model not in the list this is the list's size, the very place it gets when the first
    // table adds it below. It is worked out first because push_back may invalidate `known`.
    row.model = static_cast<int>(known - models.begin());
    if (!m_modelDone) {
        if (known == models.end()) models.push_back(t.models.front());
        m_sums.push_back(row);
        // Parallel to the sums from the first row with the figures on, the rows before it none.
        if (read.rejections >= 0 || !m_corrected.empty()) {
            // If the third row is the first with figures, two empty entries are put in before its
            // own.
            m_corrected.resize(m_sums.size() - 1);
            m_corrected.push_back(read);
        }
        return true;
    }
    const std::string model = "the table begun on line " + std::to_string(m_modelLine);
    if (j >= m_sums.size()) {
        return Fail(error, name + " has more rows than the " + std::to_string(m_sums.size()) +
                               " of " + model);
    }
    SweepRow& sum = m_sums[j];
    SweepRow asGiven = row;
    asGiven.hypothesis = sum.hypothesis;
    asGiven.p0 = sum.p0;
    if (!SameCombination(row, sum) && SameCombination(asGiven, sum)) {
        return Fail(error, std::string("its hypothesis (") + HypothesisWord(row.hypothesis) +
                               ") differs from that of row " + std::to_string(j + 1) + " of " +
                               model + " (" + HypothesisWord(sum.hypothesis) + ")");
    }
    if (!SameCombination(row, sum)) {
        return Fail(error, "its p, n, p0, statistic and alpha differ from those of row " +
                               std::to_string(j + 1) + " of " + model);
    }
    // Every part draws the whole null sample, the same one: a part of another B would have
    // another critical value or size.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // Rejections here include the samples left out, so a part with all 100 left out counts 100.
    // Add a part with 40 left out and 30 rejected, which counts 70: the sum is 170, and less the
    // 140 left out it gives 30. Both cases must be settled before `sum` takes in this row, since
    // the second asks whether everything so far was left out.
    CorrectedRow c = read;
    if (c.rejections < 0 && j < m_corrected.size() && m_corrected[j].rejections >= 0 &&
        AllLeftOut(t, r)) {
        c.rejections = r.untestable;
    }
    if (c.rejections >= 0 && (j >= m_corrected.size() || m_corrected[j].rejections < 0) &&
        AllLeftOut(t, sum)) {
        if (j >= m_corrected.size()) m_corrected.resize(j + 1);
        m_corrected[j].rejections = sum.untestable;
    }
    CorrectedRow none;
    // `none` stands for an entry without figures; its negative rejections keep the addition below
    // from touching it.
    CorrectedRow& sumCorrected = j < m_corrected.size() ? m_corrected[j] : none;
    if ((c.rejections < 0) != (sumCorrected.rejections < 0) ||
        !same(c.attainedSize, sumCorrected.attainedSize) ||
        !same(c.criticalValue, sumCorrected.criticalValue)) {
        return Fail(error, "its size correction differs from that of row " + std::to_string(j + 1) +
                               " of " + model +
                               " (every part must be run with the same --size-correct B)");
    }
    // Just the counts add up; the asymptotic power stays the one of the first table, which
    // AsymptoticOfRow has held this row to.
    sum.repeats += r.repeats;
    sum.rejections += r.rejections;
    sum.untestable += r.untestable;
    if (sumCorrected.rejections >= 0) sumCorrected.rejections += c.rejections;
    return true;
}

bool SweepPartsSum::EndTable(std::string& error) {
    if (!m_table) return true;
    // Copied before the reset, as the checks below still need its line, rows and parts.
    const Table table = *m_table;
    m_table.reset();
    if (table.rows == 0) {
        m_line = table.line;
        return Fail(error, "a part without rows");
    }
    // From here on AddToSums compares rows with the sums instead of appending them. The
    // combinations need checking just once, as later tables must repeat them.
    if (!m_modelDone) {
        m_modelLine = table.line;
        m_modelDone = true;
        return CheckCombinations(error);
    }
    // Too few rows, that is: a row too many was refused in AddToSums as it came.
    if (table.rows != m_sums.size()) {
        m_line = table.line;
        return Fail(error, PartName(table.first, table.last, m_sweep->source->parts) + " has " +
                               std::to_string(table.rows) + " rows where the table begun on line " +
                               std::to_string(m_modelLine) + " has " +
                               std::to_string(m_sums.size()));
    }
    return true;
}

bool SweepPartsSum::Finish(SweepTable& sum, std::string& error) {
    if (m_failed) return Fail(error, "the parts were refused before", false);
    if (m_ended) return Fail(error, "the parts were read to their end before", false);
    // The text may end without a newline; what is left is then a whole line, not yet counted.
    if (!m_carry.empty()) {
        ++m_line;
        const std::string last = std::move(m_carry);
        m_carry.clear();
        if (!Line(last, error)) return false;
    }
    if (!EndTable(error)) return false;
    m_ended = true;
    if (!m_sweep) {
        m_failed = true;
        error = "there is no part of a sweep to add up";
        return false;
    }
    const int parts = m_sweep->source->parts;
    const PartRun run = m_asked.value_or(PartRun{1, parts, parts});
    // `next` is the lowest part not yet covered, and m_seen runs in order of first part. With 1-2
    // and 4 seen of 4, it goes from 1 to 3, the run at 4 starts beyond it, and part 3 is reported
    // missing.
    int next = run.first;
    for (const auto& [first, seen] : m_seen) {
        if (first > next) break;
        next = seen.first + 1;
    }
    if (next <= run.last) {
        return Fail(error, PartName(next, next, parts) + " is missing", false);
    }
    // `sum` is first written here, after the last check, so a refusal leaves the caller's table as
    // it was.
    sum = *m_sweep;
    sum.rows = std::move(m_sums);
    m_sums.clear();
    sum.corrected = std::move(m_corrected);
    m_corrected.clear();
    // A full set is marked 1/1, as a sweep not divided at all; a run such as 1-2 of 4 keeps its
    // place and can still be told from the whole.
    sum.source->part = run.first == 1 && run.last == parts ? 1 : run.first;
    sum.source->lastPart = run.first == 1 && run.last == parts ? 1 : run.last;
    sum.source->parts = run.first == 1 && run.last == parts ? 1 : parts;
    return true;
}

bool CombineSweepParts(std::string_view text, SweepTable& sum, std::string& error,
                       std::optional<PartRun> asked) {
    SweepPartsSum parts(asked);
    // Finish is not called after a refusal in Add, as it would replace the reason with its own
    // message.
    return parts.Add(text, error) && parts.Finish(sum, error);
}
