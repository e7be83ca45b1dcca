// A sweep's parts added up: the whole sweep's table to the byte under every rule for the
// untestable samples, in any order, from pieces of any size and from runs of parts added up
// first; and every kind of table that is not the parts of one sweep, as the program writes
// them, refused with its reason.
#include "view/sweep_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "numerics/studies/power_sweep.h"
#include "view/page_csv.h"

namespace {

constexpr int kReps = 10;
constexpr int kParts = 3;  // slices of 3, 3 and 4 repetitions

// A sweep's table of four combinations (n 20 and 50, p0 0.3 and 0.4) as parts first to last of
// kParts write it; parts 1 to kParts of 1: the whole. Each part's counts are its own, with
// untestable samples in most rows, so that a sum that drops or miscounts them shows.
SweepTable Part(UntestableRule rule, int first, int last, int parts = kParts,
                const std::vector<Statistic>& statistics = {Statistic{}}) {
    SweepTable t;
    t.statistics = statistics;
    t.method = "exponential";
    t.rule = rule;
    t.wholeRepeats = kReps;
    t.source = SweepSource{42, 7, first, parts, last};
    int j = 0;
    for (int n : {20, 50}) {
        for (double p0 : {0.3, 0.4})
            for (int s = 0; s < static_cast<int>(statistics.size()); ++s) {
                SweepRow row{0.35, n, p0, 0.05, 0, 0, 0};
                row.statistic = s;
                for (int k = first; k <= last; ++k) {
                    const int slice = SliceOf(kReps, k, kParts).count;
                    const int untestable = (j + k) % 3;
                    row.repeats += slice;
                    row.untestable += untestable;
                    row.rejections += untestable + (j * k) % (slice - untestable + 1);
                }
                // as the sweep has it
                row.asymptoticPower =
                    AsymptoticPowerOf(GeometricModel(ExpGeom(row.p)), row, t.settings);
                t.rows.push_back(row);
                ++j;
            }
    }
    if (first == 1 && last == parts) t.source = SweepSource{42, 7, 1, 1, 1};
    return t;
}

std::string Csv(UntestableRule rule, int first, int last) {
    return SweepCsv(Part(rule, first, last));
}

std::string Combined(const std::string& text, std::optional<PartRun> asked = std::nullopt) {
    SweepTable sum;
    std::string error;
    if (!CombineSweepParts(text, sum, error, asked)) return "refused: " + error;
    return SweepCsv(sum);
}

TEST(SweepPartsTest, PartsAddUpToTheWholeUnderEveryRule) {
    for (UntestableRule rule :
         {UntestableRule::kReject, UntestableRule::kAccept, UntestableRule::kExclude}) {
        SCOPED_TRACE(UntestableRuleName(rule));
        const std::string whole = Csv(rule, 1, kParts);
        const std::string parts = Csv(rule, 3, 3) + Csv(rule, 1, 1) + Csv(rule, 2, 2);
        EXPECT_EQ(Combined(parts), whole);
        // A whole table is one part of itself.
        EXPECT_EQ(Combined(whole), whole);
        // Parts of parts: 1 and 2 into "1-2/3", which adds up with part 3.
        const std::string first = Combined(Csv(rule, 2, 2) + Csv(rule, 1, 1), PartRun{1, 2, 3});
        EXPECT_EQ(first, Csv(rule, 1, 2));
        EXPECT_NE(first.find(",1-2/3,10,geometric(0.35),pearson,"), std::string::npos);
        EXPECT_EQ(Combined(Csv(rule, 3, 3) + first), whole);
        EXPECT_EQ(Combined(Csv(rule, 3, 3), PartRun{3, 3, 3}), Csv(rule, 3, 3));
    }
}

// The text may come in pieces cut anywhere, line ends with a carriage return or none at the
// end.
TEST(SweepPartsTest, PiecesOfAnySize) {
    const std::string whole = Csv(UntestableRule::kAccept, 1, kParts);
    const std::string parts =
        Csv(UntestableRule::kAccept, 2, 3) + "\n" + Csv(UntestableRule::kAccept, 1, 1);
    for (std::size_t size : {1, 2, 7, 64, 1000}) {
        SCOPED_TRACE(size);
        SweepPartsSum sum;
        std::string error;
        for (std::size_t at = 0; at < parts.size(); at += size) {
            ASSERT_TRUE(sum.Add(std::string_view(parts).substr(at, size), error)) << error;
        }
        SweepTable table;
        ASSERT_TRUE(sum.Finish(table, error)) << error;
        EXPECT_EQ(SweepCsv(table), whole);
    }
    std::string crlf;
    for (char c : parts) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    crlf.pop_back();
    crlf.pop_back();
    EXPECT_EQ(Combined(crlf), whole);
}

// A part as tables were written before columns were added: the first `count` values of each
// line (its rows of the geometric law, whose model holds no comma).
std::string FirstValues(const std::string& csv, int count) {
    std::string old;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = csv.substr(at, end - at);
        std::size_t cut = 0;
        for (int k = 0; k < count && cut != std::string::npos; ++k) cut = line.find(',', cut + 1);
        old += line.substr(0, cut) + "\n";
    }
    return old;
}

// Before the true model's and the asymptotic power's columns: 18 values.
std::string WithoutAsymptotic(const std::string& csv) {
    return FirstValues(csv, 18);
}

// Parts of the 18 columns add up with one another and with parts of today's, to the whole
// table with the asymptotic power worked out from each row; a row whose asymptotic power is
// not its own is refused.
TEST(SweepPartsTest, PartsWithoutTheAsymptoticPowerAddUp) {
    const UntestableRule accept = UntestableRule::kAccept;
    const std::string whole = Csv(accept, 1, kParts);
    EXPECT_NE(whole.find(",10,geometric(0.35),pearson,0."),
              std::string::npos);  // the power is there, not empty
    const std::string old1 = WithoutAsymptotic(Csv(accept, 1, 1));
    const std::string old3 = WithoutAsymptotic(Csv(accept, 3, 3));
    EXPECT_EQ(old1.find("asymptotic"), std::string::npos);
    EXPECT_EQ(Combined(old1 + WithoutAsymptotic(Csv(accept, 2, 2)) + old3), whole);
    EXPECT_EQ(Combined(Csv(accept, 2, 2) + old3 + old1), whole);
    std::string wrong = Csv(accept, 2, 2);
    // The first row's asymptotic power, found by its column's name (column k, from 0, k the
    // commas before it), with a digit more: it ends at the row's (k + 1)-th comma.
    const std::string header = wrong.substr(0, wrong.find('\n'));
    const long k =
        std::count(header.begin(), header.begin() + header.find("asymptotic_power"), ',');
    std::size_t at = header.size();
    for (long c = 0; c <= k; ++c) at = wrong.find(',', at + 1);
    wrong.insert(at, "1");
    EXPECT_NE(Combined(old1 + wrong + old3).find("line 7: not a row as sivrak-cli writes it"),
              std::string::npos);
}

// Parts written before the tails' column (21 values) were of the classic tails alone: they add
// up with today's parts of those, and parts of the exact tails add up with none of them.
TEST(SweepPartsTest, PartsAddUpOnlyWithPartsOfTheirTails) {
    const UntestableRule reject = UntestableRule::kReject;
    const auto exact = [&](int first, int last) {
        SweepTable t = Part(reject, first, last);
        t.settings.tails = ChiSquareTails::kExact;
        return SweepCsv(t);
    };
    const std::string whole = Csv(reject, 1, kParts);
    EXPECT_NE(whole.find(",pearson,0.1"), std::string::npos);
    EXPECT_NE(whole.find(",classic,given,,,,,\n"), std::string::npos);
    EXPECT_NE(exact(1, kParts).find(",exact,given,,,,,\n"), std::string::npos);
    const std::string old2 = FirstValues(Csv(reject, 2, 2), 21);
    EXPECT_EQ(old2.find("tails"), std::string::npos);
    EXPECT_EQ(Combined(Csv(reject, 1, 1) + old2 + Csv(reject, 3, 3)), whole);
    EXPECT_EQ(Combined(exact(3, 3) + exact(1, 1) + exact(2, 2)), exact(1, kParts));
    const std::string refused = "refused: line 7: this row's chi-square tails are ";
    const std::string why = ": parts run with and without --exact-tails do not add up";
    EXPECT_EQ(Combined(Csv(reject, 1, 1) + exact(2, 2) + Csv(reject, 3, 3)),
              refused + "exact where line 2's are classic" + why);
    EXPECT_EQ(Combined(exact(1, 1) + old2 + exact(3, 3)),
              refused + "classic where line 2's are exact" + why);
}

// `text` with the first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SweepPartsTest, RefusesWhatIsNotThePartsOfOneSweep) {
    const UntestableRule reject = UntestableRule::kReject;
    const std::string p1 = Csv(reject, 1, 1), p2 = Csv(reject, 2, 2), p3 = Csv(reject, 3, 3);
    const std::string whole = Csv(reject, 1, kParts);
    const std::string header = std::string(kSweepColumns) + "\n";
    // Row 1 of the whole table, and of part 1.
    const std::string row =
        whole.substr(header.size(), whole.find('\n', header.size()) + 1 - header.size());
    const std::string row1 =
        p1.substr(header.size(), p1.find('\n', header.size()) + 1 - header.size());
    SweepTable other = Part(reject, 3, 3);
    other.wholeRepeats = 11;
    for (SweepRow& r : other.rows) r.repeats = SliceOf(11, 3, kParts).count;
    SweepTable classic = Part(reject, 1, kParts);
    classic.source.reset();
    struct Case {
        const char* what;
        std::string text;
        std::optional<PartRun> asked;
        std::string error;
    };
    const std::string sweep =
        "line 2: its values lie outside a sweep's: p from 0.0001 to 1, n "
        "from 1 to 10000000, p0 and alpha from 0 to 1, min_expected from "
        "0.01 to 1000, sweep_repetitions from 1 to 10000000, the part I/K "
        "or I-J/K with 1 <= I <= J <= K <= 1000000";
    const Case cases[] = {
        {"nothing", "", {}, "there is no part of a sweep to add up"},
        {"a part missing", p1 + p3, {}, "part 2/3 is missing"},
        {"a part twice",
         p1 + p2 + p3 + p2,
         {},
         "line 16: part 2/3 appears twice (first on line 6)"},
        {"a part within a run",
         Csv(reject, 1, 2) + p2,
         {},
         "line 6: part 2/3 appears twice (first on line 1)"},
        {"a part not asked for", p1 + p3, PartRun{1, 2, 3},
         "line 7: part 3/3 is none of the parts 1-2/3 asked for"},
        {"rows without a header",
         p1.substr(header.size()),
         {},
         "line 1: each part must begin with its header line"},
        {"a part without rows", header + p1, {}, "line 1: a part without rows"},
        {"parts of another REPS",
         p1 + p2 + SweepCsv(other),
         {},
         "line 12: this row belongs to another sweep than line 2's (its method, rule, least "
         "expected count, seed, first substream, REPS or number of parts differ)"},
        {"a row of another part",
         p1 + p2.substr(0, header.size() + row1.size()) +
             Replaced(p2.substr(header.size() + row1.size()), ",2/3,", ",1/3,"),
         {},
         "line 8: a row of part 1/3 in the table of part 2/3 begun on line 6"},
        {"fewer rows",
         p1 + p2.substr(0, p2.rfind('\n', p2.size() - 2) + 1) + p3,
         {},
         "line 6: part 2/3 has 3 rows where the table begun on line 1 has 4"},
        {"more rows",
         p1 + p2 + p2.substr(header.size(), row1.size()),
         {},
         "line 11: part 2/3 has more rows than the 4 of the table begun on line 1"},
        {"a count that contradicts its power",
         Replaced(whole, ",10,3,0.3,", ",10,4,0.3,"),
         {},
         "line 2: not a row as sivrak-cli writes it: \"0.35,exponential,20,0.3,0.05,10,4,0.3,"
         "0.10779126740630104,0.\"... would read \"0.35,exponential,20,0.3,0.05,10,4,0.4,"
         "0.16818032970623614,0.\"..."},
        {"a number written otherwise", Replaced(whole, "0.35,", "0.350,"), {}, ""},
        {"p out of range", Replaced(whole, "0.35,", "1e308,"), {}, sweep},
        {"n out of range", Replaced(whole, ",20,", ",-5,"), {}, sweep},
        {"p0 below 0", Replaced(whole, ",0.3,", ",-0,"), {}, sweep},
        {"no parts", Replaced(whole, ",1/1,", ",1/0,"), {}, sweep},
        {"parts beyond what --part takes", Replaced(whole, ",1/1,", ",1/2147483647,"), {}, sweep},
        {"more parts than repetitions",
         Replaced(whole, ",1/1,", ",1/11,"),
         {},
         "line 2: part 1/11: a sweep of 10 repetitions has at most as many parts"},
        {"repetitions not the part's slice",
         Replaced(p1, ",3,", ",4,"),
         {},
         "line 2: part 1/3 has 4 repetitions where its slice of the sweep's 10 has 3"},
        {"another rule than its counts were written by", Replaced(p1, "reject", "accept"), {}, ""},
        {"a combination twice",
         header + row + row,
         {},
         "line 1: the rows of the table begun on line 1 are not a sweep's: one row a combination, "
         "by true p, then n, then p0, then statistic, then alpha, each value once"},
        {"rows out of order",
         header + whole.substr(header.size() + row.size()).substr(0, row.size()) + row,
         {},
         ""},
        {"a row of the classic source",
         SweepCsv(classic),
         {},
         "line 2: a row of a sweep on the classic source: only the parts of a sweep run with "
         "--source philox --part I/K add up"},
        {"a table stopped by a signal",
         p1 + "# incomplete: stopped by signal 15 after the first 0 of the table's 4 rows\n",
         {},
         "line 6: the table was stopped before its end, and an incomplete part does not add up: "
         "\"# incomplete: stopped by signal 15 after the first 0 of the \"..."},
        {"a line too long",
         p1 + std::string(5000, '0'),
         {},
         "line 6: longer than any line of a sweep's table (4096 bytes)"},
        {"a header of an earlier version",
         Replaced(p1, ",part,sweep_repetitions", ",part"),
         {},
         "line 1: not the header of a sweep's table as this sivrak-cli writes it: \"p,method,n,"
         "p0,alpha,repetitions,rejections,power,lower,upper\"... (a sweep's parts made by another "
         "version do not add up)"},
        {"a table of another kind",
         Replaced(p1, kSweepColumns, std::string(kSweepColumns) + ",n_answer"),
         {},
         "line 1: a table of another kind, with columns of its own after a sweep's: only the parts "
         "of a sweep run with --source philox --part I/K add up"},
        {"too few values",
         Replaced(p1, row1, "0.35,exponential\n"),
         {},
         "line 2: a row of a sweep's part needs 28 values separated by commas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got = Combined(c.text, c.asked);
        ASSERT_TRUE(got.starts_with("refused: ")) << got;
        if (!c.error.empty()) {
            EXPECT_EQ(got, "refused: " + c.error);
        }
    }
}

// The table as it was written before the model's column.
std::string WithoutModel(const std::string& csv) {
    return WithoutAsymptotic(csv);
}

// Part() over two true models: a negative binomial law's rows (no p, drawn by inversion) and
// then the geometric law's.
SweepTable ModelsPart(int first, int last) {
    SweepTable t = Part(UntestableRule::kReject, first, last);
    t.models = {"negbin(2,0.4)", "geometric(0.35)"};
    std::vector<SweepRow> rows = t.rows;
    for (SweepRow& row : rows) row.p = 0.0;
    for (SweepRow& row : t.rows) row.model = 1;
    t.rows.insert(t.rows.begin(), rows.begin(), rows.end());
    return t;
}

TEST(SweepPartsTest, PartsOfModelsAndPartsWithoutTheModelColumn) {
    const UntestableRule rule = UntestableRule::kReject;
    // Parts written before the model's column are the geometric law's, and add up with others.
    const std::string whole = Csv(rule, 1, kParts);
    EXPECT_NE(whole.find(",geometric(0.35),"), std::string::npos);
    EXPECT_EQ(
        Combined(WithoutModel(Csv(rule, 3, 3)) + Csv(rule, 1, 1) + WithoutModel(Csv(rule, 2, 2))),
        whole);
    // A sweep of models adds up, its model column quoted where it holds a comma.
    const std::string models = SweepCsv(ModelsPart(1, kParts));
    EXPECT_NE(models.find("\n,inversion,20,0.3,"), std::string::npos) << models;
    EXPECT_NE(models.find(",\"negbin(2,0.4)\","), std::string::npos) << models;
    const std::string part2 = SweepCsv(ModelsPart(2, 2));
    const std::string parts = SweepCsv(ModelsPart(3, 3)) + SweepCsv(ModelsPart(1, 1)) + part2;
    EXPECT_EQ(Combined(parts), models);
    // A part of another model, or a model's row that claims a p, is refused.
    std::string other = part2;
    other.replace(other.find("negbin(2,0.4)"), 13, "negbin(2,0.5)");
    EXPECT_EQ(
        Combined(SweepCsv(ModelsPart(1, 1)) + other + SweepCsv(ModelsPart(3, 3))),
        "refused: line 11: its p, n, p0, statistic and alpha differ from those of row 1 of the "
        "table "
        "begun on line 1");
    std::string claimed = part2;
    claimed.replace(claimed.find("\n,inversion,"), 12, "\n0.3,inversion,");
    EXPECT_EQ(Combined(claimed).rfind("refused: line 2: not a row of a sweep's part", 0), 0u)
        << Combined(claimed);
}

}  // namespace

namespace {

// The statistics of a sweep that decides several: Pearson's, Neyman's and lambda 0.5.
const std::vector<Statistic> kSeveral = {Statistic{}, *StatisticNamed("neyman"),
                                         *StatisticNamed("0.5")};

std::string SeveralCsv(int first, int last) {
    return SweepCsv(Part(UntestableRule::kReject, first, last, kParts, kSeveral));
}

// A part as the tables were written before their rows named the statistic: Pearson's.
std::string WithoutStatistic(const std::string& csv) {
    return WithoutAsymptotic(csv);
}

// Parts that decide several statistics add up statistic by statistic, and a table written
// before the statistic column reads as Pearson's; parts whose statistics differ do not add up.
TEST(SweepPartsTest, SeveralStatisticsAndTablesWithoutTheColumn) {
    const std::string whole = SeveralCsv(1, kParts);
    EXPECT_NE(whole.find(",10,geometric(0.35),neyman,"), std::string::npos);
    EXPECT_EQ(Combined(SeveralCsv(2, 2) + SeveralCsv(3, 3) + SeveralCsv(1, 1)), whole);
    const std::string pearson = Csv(UntestableRule::kReject, 1, kParts);
    EXPECT_EQ(Combined(WithoutStatistic(Csv(UntestableRule::kReject, 1, 1)) +
                       Csv(UntestableRule::kReject, 2, 2) +
                       WithoutStatistic(Csv(UntestableRule::kReject, 3, 3))),
              pearson);
    const std::string p1 = SeveralCsv(1, 1);
    EXPECT_EQ(Combined(p1 + Csv(UntestableRule::kReject, 2, 2) + SeveralCsv(3, 3)),
              "refused: line 16: its p, n, p0, statistic and alpha differ from those of row 2 "
              "of the table begun on line 1");
    EXPECT_TRUE(Combined(Replaced(p1, ",neyman,", ",chi2,"))
                    .starts_with("refused: line 3: not a row of a sweep's part as sivrak-cli "
                                 "writes it: \""));
    EXPECT_TRUE(Combined(Replaced(p1, ",geometric(0.35),0.5,", ",geometric(0.35),0.50,"))
                    .starts_with("refused: line 4: not a row as sivrak-cli writes it: \""));
}

}  // namespace
