// A sweep on the long-period source split into parts (each run on a machine of its own, the
// repetitions of every combination cut into equal slices) and added together again: the table
// one machine gives for the whole sweep, to the byte; or, for parts of parts, the table of a
// run of them, which adds up with the others in turn.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/page_csv.h"
#include "view/sweep_page.h"

// Which parts a sum is to hold: parts `first` to `last` of `parts`.
struct PartRun {
    int first = 1;
    int last = 1;
    int parts = 1;
};

// The parts' tables as SweepCsv writes them, one after another in any order (a header line
// begins each), read as a stream in pieces of any size and added up as they come: every part
// of one sweep exactly once (the same model, rule, least expected count, tails, seed, first
// substream, REPS and number of parts, the same combinations in the same order), the repetitions,
// rejections and untestable samples of each combination summed. A part written before the
// tables had the true model's and the asymptotic power's columns (its 18 columns) adds up as
// well: its model is the geometric law of its p, and the power is worked out from its row, as
// it is for every row of the geometric law; so does one written before the tails' column (its
// 21), read as of the classic tails, and one written before the hypothesis's, read as p0 given.
// Parts of different tails are refused. The size-corrected power of parts run with
// --size-correct adds up from the rejections its power and repetitions give, every part's row
// with the same attained size and critical value (each part draws the whole null sample, the
// same for all). Every row must be what sivrak-cli writes for its values, to the byte. Memory:
// the rows of one table and a few words
// a part, whatever the size of the text.
class SweepPartsSum {
  public:
    // The parts asked for: by default all of them, the whole sweep.
    explicit SweepPartsSum(std::optional<PartRun> asked = std::nullopt);
    // The next piece of the text. False with a reason naming the line once the parts cannot
    // make the sum; every later call then fails too.
    bool Add(std::string_view piece, std::string& error);
    // After the last piece: the sum (the whole sweep as part 1 of 1, or the parts asked for as
    // "I-J/K"), or false with the reason.
    bool Finish(SweepTable& sum, std::string& error);

  private:
    struct Table {
        int line = 0;  // of its header
        int first = 0, last = 0;
        std::size_t rows = 0;
        int columns = 0;  // of its rows: with the new columns (model, statistic, ...) or without
    };
    bool Line(std::string_view line, std::string& error);
    bool HeaderLine(int columns, std::string& error);
    bool RowLine(std::string_view line, std::string& error);
    bool ReadRow(std::string_view line, SweepTable& t, SweepRow& r, CorrectedRow& c,
                 std::string& error);
    bool WithinBounds(bool tabled, const SweepTable& t, const SweepRow& r, std::string& error);
    bool AsymptoticOfRow(const std::vector<std::string_view>& fields, const SweepTable& t,
                         SweepRow& r, std::string& error);
    bool CorrectedOfRow(const std::vector<std::string_view>& fields, const SweepTable& t,
                        const SweepRow& r, CorrectedRow& c, std::string& error);
    bool PlaceRow(std::string_view line, const SweepTable& t, const SweepRow& r,
                  const CorrectedRow& c, std::string& error);
    bool AddToSums(const SweepTable& t, const SweepRow& r, const CorrectedRow& c,
                   std::string& error);
    bool EndTable(std::string& error);
    bool CheckCombinations(std::string& error);
    // The index of a row's statistic among the sweep's, which takes it when it is new.
    int StatisticIndex(const Statistic& statistic);
    // Whether two rows are of one combination: the same p, n, p0, statistic and alpha.
    static bool SameCombination(const SweepRow& a, const SweepRow& b);
    bool Fail(std::string& error, const std::string& reason, bool atLine = true);

    std::optional<PartRun> m_asked;
    std::string m_carry;  // a line begun in one piece and not yet ended
    int m_line = 0;
    bool m_failed = false;
    bool m_ended = false;
    // The first row read, which every other must be of one sweep with, and its line.
    std::optional<SweepTable> m_sweep;
    int m_firstLine = 0;
    // The first table's line, and the sum of each of its rows with the same rows of the others.
    int m_modelLine = 0;
    bool m_modelDone = false;
    std::vector<SweepRow> m_sums;
    // Their size-corrected figures, one a sum, once a row of the first table has them; empty
    // for parts run without the size correction.
    std::vector<CorrectedRow> m_corrected;
    std::optional<Table> m_table;  // the one being read
    // The parts seen: the first of each run, with its last and the line of its table's header.
    std::map<int, std::pair<int, int>> m_seen;
};

// The parts' whole text at once, for the asked parts (by default the whole sweep).
bool CombineSweepParts(std::string_view text, SweepTable& sum, std::string& error,
                       std::optional<PartRun> asked = std::nullopt);
