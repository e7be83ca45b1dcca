#include "view/sweep_parts.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "numerics/geom_method.h"
#include "numerics/power_sweep.h"
#include "numerics/random_source.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"
#include "view/page_csv.h"

namespace {

// The header SweepCsv writes for a sweep on the long-period source.
const std::string kPartsHeader = std::string(kSweepColumns) + ",source,seed,substream,part";
constexpr int kColumns = 17;

// One row of a part, with the line it stood on and what its table says of all its rows. Its
// rejections are those the pages count (the untestable samples among them), whatever the rule
// its table was written under.
struct PartRow {
    int line = 0;
    std::string method;
    UntestableRule rule = UntestableRule::kReject;
    double minExpected = 0.0;
    SweepRow row;
    SweepSource source;
};

// A part's table: its header's line and its rows.
struct PartTable {
    int line = 0;
    std::vector<PartRow> rows;
};

// The whole field as a number of type T, as SweepCsv writes it.
template <class T>
bool Whole(const std::string& field, T& value) {
    const char* end = field.data() + field.size();
    const auto r = std::from_chars(field.data(), end, value);
    return !field.empty() && r.ec == std::errc() && r.ptr == end;
}

class Refusal {
  public:
    explicit Refusal(std::string& error) : m_error(error) {}
    bool At(int line, const std::string& reason) {
        m_error = "line " + std::to_string(line) + ": " + reason;
        return false;
    }
    bool Say(const std::string& reason) {
        m_error = reason;
        return false;
    }

  private:
    std::string& m_error;
};

std::string PartName(int part, int parts) {
    return "part " + std::to_string(part) + "/" + std::to_string(parts);
}

// A data row of a part's table.
bool ParseRow(const std::string& line, int number, PartRow& out, Refusal& refuse) {
    const std::vector<std::string> f = SplitAt(line, ',');
    if (static_cast<int>(f.size()) != kColumns) {
        return refuse.At(number, "a row of a sweep's part needs " + std::to_string(kColumns) +
                                     " values separated by commas");
    }
    out.line = number;
    out.method = f[1];
    const std::optional<UntestableRule> rule = UntestableRuleNamed(f[11]);
    const std::size_t slash = f[16].find('/');
    if (!Whole(f[0], out.row.p) || !MethodNamed(out.method) || !Whole(f[2], out.row.sampleSize) ||
        !Whole(f[3], out.row.p0) || !Whole(f[4], out.row.alpha) || !Whole(f[5], out.row.repeats) ||
        !Whole(f[6], out.row.rejections) || !Whole(f[10], out.row.untestable) || !rule ||
        !Whole(f[12], out.minExpected) || f[13] != RandomSourceName(RandomSourceKind::kPhilox) ||
        !Whole(f[14], out.source.seed) || !Whole(f[15], out.source.substream) ||
        slash == std::string::npos || !Whole(f[16].substr(0, slash), out.source.part) ||
        !Whole(f[16].substr(slash + 1), out.source.parts)) {
        return refuse.At(
            number, "not a row of a sweep's part as sivrak-cli writes it: " + QuotedShort(line));
    }
    out.rule = *rule;
    if (out.source.part < 1 || out.source.part > out.source.parts) {
        return refuse.At(number, "the part " + QuotedShort(f[16]) + " is none of its parts");
    }
    // The rejections as the pages count them: the untestable samples among them.
    if (out.rule != UntestableRule::kReject) out.row.rejections += out.row.untestable;
    if (out.row.repeats < 1 || out.row.untestable < 0 || out.row.rejections < out.row.untestable ||
        out.row.rejections > out.row.repeats) {
        return refuse.At(number,
                         "its counts cannot be a sweep's: at least one repetition, and "
                         "no more rejections and untestable samples than repetitions");
    }
    return true;
}

// The parts' tables in the order they come, each begun by its header.
bool ReadTables(const std::string& text, std::vector<PartTable>& tables, Refusal& refuse) {
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line == kPartsHeader) {
            tables.push_back({number, {}});
            continue;
        }
        if (line.starts_with("p,method,")) {
            return refuse.At(number,
                             "a sweep table without the random source's columns: only the parts "
                             "of a sweep run with --source philox --part I/K add up");
        }
        if (tables.empty()) return refuse.At(number, "each part must begin with its header line");
        PartRow row;
        if (!ParseRow(line, number, row, refuse)) return false;
        tables.back().rows.push_back(std::move(row));
    }
    if (tables.empty()) return refuse.Say("there is no part of a sweep to add up");
    return true;
}

// Whether two rows come from the tables of one sweep.
bool OneSweep(const PartRow& a, const PartRow& b) {
    return a.method == b.method && a.rule == b.rule && a.minExpected == b.minExpected &&
           a.source.seed == b.source.seed && a.source.substream == b.source.substream &&
           a.source.parts == b.source.parts;
}

}  // namespace

bool CombineSweepParts(const std::string& text, SweepTable& whole, std::string& error) {
    Refusal refuse(error);
    std::vector<PartTable> tables;
    if (!ReadTables(text, tables, refuse)) return false;

    // Every row of every table belongs to the sweep of the first row, and each table to a
    // part of its own.
    const PartRow* first = nullptr;
    for (const PartTable& t : tables) {
        if (t.rows.empty()) return refuse.At(t.line, "a part without rows");
        if (!first) first = &t.rows.front();
    }
    const int parts = first->source.parts;
    std::vector<const PartTable*> byPart(parts + 1, nullptr);
    for (const PartTable& t : tables) {
        const int part = t.rows.front().source.part;
        for (const PartRow& r : t.rows) {
            if (!OneSweep(r, *first)) {
                return refuse.At(r.line, "this row belongs to another sweep than line " +
                                             std::to_string(first->line) +
                                             "'s (its method, rule, least expected count, seed, "
                                             "first substream or number of parts differ)");
            }
            if (r.source.part != part) {
                return refuse.At(r.line, "a row of " + PartName(r.source.part, parts) +
                                             " in the table of " + PartName(part, parts) +
                                             " begun on line " + std::to_string(t.line));
            }
        }
        if (byPart[part]) {
            return refuse.At(t.line, PartName(part, parts) + " appears twice (first on line " +
                                         std::to_string(byPart[part]->line) + ")");
        }
        byPart[part] = &t;
    }
    for (int part = 1; part <= parts; ++part) {
        if (!byPart[part]) return refuse.Say(PartName(part, parts) + " is missing");
    }

    // The same combinations in every part, row by row; the repetitions add up to a whole that
    // each part holds its slice of.
    const std::vector<PartRow>& model = byPart[1]->rows;
    whole = SweepTable{first->method,
                       {},
                       first->rule,
                       first->minExpected,
                       SweepSource{first->source.seed, first->source.substream, 1, 1},
                       std::nullopt,
                       std::nullopt,
                       std::nullopt};
    for (std::size_t j = 0; j < model.size(); ++j) {
        SweepRow sum = model[j].row;
        sum.repeats = sum.rejections = sum.untestable = 0;
        for (int part = 1; part <= parts; ++part) {
            const std::vector<PartRow>& rows = byPart[part]->rows;
            if (rows.size() != model.size()) {
                return refuse.At(byPart[part]->line, PartName(part, parts) + " has " +
                                                         std::to_string(rows.size()) +
                                                         " rows where " + PartName(1, parts) +
                                                         " has " + std::to_string(model.size()));
            }
            const SweepRow& r = rows[j].row;
            if (r.p != sum.p || r.sampleSize != sum.sampleSize || r.p0 != sum.p0 ||
                r.alpha != sum.alpha) {
                return refuse.At(rows[j].line, "its p, n, p0 and alpha differ from those of line " +
                                                   std::to_string(model[j].line) + ", row " +
                                                   std::to_string(j + 1) + " of " +
                                                   PartName(1, parts));
            }
            if (sum.repeats > INT32_MAX - r.repeats) {
                return refuse.At(rows[j].line, "the repetitions add up to more than 2147483647");
            }
            sum.repeats += r.repeats;
            sum.rejections += r.rejections;
            sum.untestable += r.untestable;
        }
        for (int part = 1; part <= parts; ++part) {
            const PartRow& r = byPart[part]->rows[j];
            const int slice = SliceOf(sum.repeats, part, parts).count;
            if (r.row.repeats != slice) {
                return refuse.At(r.line, PartName(part, parts) + " has " +
                                             std::to_string(r.row.repeats) +
                                             " repetitions where its slice of the " +
                                             std::to_string(sum.repeats) +
                                             " the parts add up to has " + std::to_string(slice) +
                                             ": the parts come from sweeps of different REPS");
            }
        }
        whole.rows.push_back(sum);
    }
    return true;
}
