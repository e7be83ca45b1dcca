#include "view/sweep_parts.h"

#include <algorithm>

#include "platform/quoted.h"
#include "view/page_csv.h"
#include "view/sweep_row.h"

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

bool OneSweep(const SweepTable& a, const SweepTable& b) {
    return a.method == b.method && a.rule == b.rule && a.minExpected == b.minExpected &&
           a.source->seed == b.source->seed && a.source->substream == b.source->substream &&
           a.source->parts == b.source->parts && a.wholeRepeats == b.wholeRepeats;
}

bool SameCombination(const SweepRow& a, const SweepRow& b) {
    return a.p == b.p && a.sampleSize == b.sampleSize && a.p0 == b.p0 && a.alpha == b.alpha;
}

// Whether the values `get` takes from rows 0, step, 2 step, ... (count of them) are distinct.
template <class Get>
bool Distinct(const std::vector<SweepRow>& rows, std::size_t count, std::size_t step, Get get) {
    std::vector<double> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) values.push_back(get(rows[i * step]));
    std::sort(values.begin(), values.end());
    return std::adjacent_find(values.begin(), values.end()) == values.end();
}

}  // namespace

SweepPartsSum::SweepPartsSum(std::optional<PartRun> asked) : m_asked(asked) {}

bool SweepPartsSum::Fail(std::string& error, const std::string& reason, bool atLine) {
    m_failed = true;
    error = atLine ? "line " + std::to_string(m_line) + ": " + reason : reason;
    return false;
}

bool SweepPartsSum::Add(std::string_view piece, std::string& error) {
    if (m_failed) return Fail(error, "the parts were refused before", false);
    if (m_ended) return Fail(error, "the parts were read to their end before", false);
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        if (m_carry.size() + part.size() > kLongestLine) {
            ++m_line;
            return Fail(error, "longer than any line of a sweep's table (" +
                                   std::to_string(kLongestLine) + " bytes)");
        }
        if (end == std::string_view::npos) {
            m_carry.append(part);
            return true;
        }
        ++m_line;
        bool read;
        if (m_carry.empty()) {
            read = Line(part, error);
        } else {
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
    if (line.empty()) return true;
    if (line == kSweepColumns) return HeaderLine(error);
    if (line.starts_with("# incomplete")) {
        return Fail(
            error,
            "the table was stopped before its end, and an incomplete part does not add up: " +
                QuotedShort(std::string(line)));
    }
    if (line == kClassicHeader) {
        return Fail(error, "a sweep table without the random source's columns: " + OnlyParts());
    }
    if (line.starts_with(std::string(kSweepColumns) + ",")) {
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

bool SweepPartsSum::HeaderLine(std::string& error) {
    if (!EndTable(error)) return false;
    m_table = Table{m_line};
    m_text.reset();
    return true;
}

bool SweepPartsSum::RowLine(std::string_view line, std::string& error) {
    if (!m_table) return Fail(error, "each part must begin with its header line");
    PartRow read;
    if (const std::string why = ReadPartRow(line, read); !why.empty()) return Fail(error, why);
    const SweepTable& t = read.sweep;
    const SweepRow& r = read.row;
    const SweepSource& source = *t.source;
    const std::string name = PartName(source.part, source.lastPart, source.parts);

    if (!m_sweep) {
        m_sweep = t;
        m_firstLine = m_line;
    } else if (!OneSweep(t, *m_sweep)) {
        return Fail(error, "this row belongs to another sweep than line " +
                               std::to_string(m_firstLine) +
                               "'s (its method, rule, least expected count, seed, first "
                               "substream, REPS or number of parts differ)");
    }
    Table& table = *m_table;
    if (table.rows == 0) {
        if (m_asked && (source.parts != m_asked->parts || source.part < m_asked->first ||
                        source.lastPart > m_asked->last)) {
            return Fail(error, name + " is none of the " + RunName(*m_asked) + " asked for");
        }
        auto next = m_seen.upper_bound(source.lastPart);
        if (next != m_seen.begin() && std::prev(next)->second.first >= source.part) {
            const auto& [first, seen] = *std::prev(next);
            const int twice = std::max(first, source.part);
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
    if (!m_text) m_text.emplace(t);  // every row of the table is of its sweep and part
    m_text->Append(r, written);
    if (line != written) {
        return Fail(error, "not a row as sivrak-cli writes it: " + QuotedShort(std::string(line)) +
                               " would read " + QuotedShort(written));
    }

    const std::size_t j = table.rows++;
    if (!m_modelDone) {
        m_sums.push_back(r);
        return true;
    }
    const std::string model = "the table begun on line " + std::to_string(m_modelLine);
    if (j >= m_sums.size()) {
        return Fail(error, name + " has more rows than the " + std::to_string(m_sums.size()) +
                               " of " + model);
    }
    SweepRow& sum = m_sums[j];
    if (!SameCombination(r, sum)) {
        return Fail(error, "its p, n, p0 and alpha differ from those of row " +
                               std::to_string(j + 1) + " of " + model);
    }
    sum.repeats += r.repeats;
    sum.rejections += r.rejections;
    sum.untestable += r.untestable;
    return true;
}

bool SweepPartsSum::EndTable(std::string& error) {
    if (!m_table) return true;
    const Table table = *m_table;
    m_table.reset();
    if (table.rows == 0) {
        m_line = table.line;
        return Fail(error, "a part without rows");
    }
    if (!m_modelDone) {
        m_modelLine = table.line;
        m_modelDone = true;
        return CheckCombinations(error);
    }
    if (table.rows != m_sums.size()) {
        m_line = table.line;
        return Fail(error, PartName(table.first, table.last, m_sweep->source->parts) + " has " +
                               std::to_string(table.rows) + " rows where the table begun on line " +
                               std::to_string(m_modelLine) + " has " +
                               std::to_string(m_sums.size()));
    }
    return true;
}

// The rows of the first table are a sweep's: by true p, then n, then p0, then alpha, each
// value of its list once, every combination once.
bool SweepPartsSum::CheckCombinations(std::string& error) {
    const std::vector<SweepRow>& rows = m_sums;
    const std::size_t size = rows.size();
    const auto run = [&](std::size_t step, auto same) {
        std::size_t count = 1;
        while (count * step < size && same(rows[count * step], rows[0])) ++count;
        return count;
    };
    const std::size_t levels = run(1, [](const SweepRow& a, const SweepRow& b) {
        return a.p == b.p && a.sampleSize == b.sampleSize && a.p0 == b.p0;
    });
    const std::size_t hypotheses = run(levels, [](const SweepRow& a, const SweepRow& b) {
        return a.p == b.p && a.sampleSize == b.sampleSize;
    });
    const std::size_t perP = levels * hypotheses;
    const std::size_t sizes =
        run(perP, [](const SweepRow& a, const SweepRow& b) { return a.p == b.p; });
    const std::size_t block = perP * sizes;
    const std::size_t ps = (size + block - 1) / block;
    const std::string refusal =
        "the rows of the table begun on line " + std::to_string(m_modelLine) +
        " are not a sweep's: one row a combination, by true p, then n, then p0, then alpha, each "
        "value once";
    for (std::size_t j = 0; j < size; ++j) {
        const SweepRow expected{rows[j / block * block].p,
                                rows[j / perP % sizes * perP].sampleSize,
                                rows[j / levels % hypotheses * levels].p0,
                                rows[j % levels].alpha,
                                0,
                                0,
                                0};
        if (!SameCombination(rows[j], expected)) {
            m_line = m_modelLine;
            return Fail(error, refusal + " (row " + std::to_string(j + 1) + ")");
        }
    }
    if (size != ps * block ||
        !Distinct(rows, levels, 1, [](const SweepRow& r) { return r.alpha; }) ||
        !Distinct(rows, hypotheses, levels, [](const SweepRow& r) { return r.p0; }) ||
        !Distinct(rows, sizes, perP, [](const SweepRow& r) { return double(r.sampleSize); }) ||
        !Distinct(rows, ps, block, [](const SweepRow& r) { return r.p; })) {
        m_line = m_modelLine;
        return Fail(error, refusal);
    }
    return true;
}

bool SweepPartsSum::Finish(SweepTable& sum, std::string& error) {
    if (m_failed) return Fail(error, "the parts were refused before", false);
    if (m_ended) return Fail(error, "the parts were read to their end before", false);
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
    int next = run.first;
    for (const auto& [first, seen] : m_seen) {
        if (first > next) break;
        next = seen.first + 1;
    }
    if (next <= run.last) {
        return Fail(error, PartName(next, next, parts) + " is missing", false);
    }
    sum = *m_sweep;
    sum.rows = std::move(m_sums);
    m_sums.clear();
    sum.source->part = run.first == 1 && run.last == parts ? 1 : run.first;
    sum.source->lastPart = run.first == 1 && run.last == parts ? 1 : run.last;
    sum.source->parts = run.first == 1 && run.last == parts ? 1 : parts;
    return true;
}

bool CombineSweepParts(std::string_view text, SweepTable& sum, std::string& error,
                       std::optional<PartRun> asked) {
    SweepPartsSum parts(asked);
    return parts.Add(text, error) && parts.Finish(sum, error);
}
