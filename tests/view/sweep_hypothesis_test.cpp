// The hypothesis of a sweep's rows in its table: the column that names it, p0 and the
// asymptotic power empty where p is estimated, and combine's reading of it: older parts read
// as p0 given, parts whose hypotheses differ refused.
#include <gtest/gtest.h>

#include <string>

#include "numerics/studies/power_sweep.h"
#include "view/page_csv.h"
#include "view/sweep_curves.h"
#include "view/sweep_parts.h"

namespace {

// Part `part` of 2 of a sweep of 10 repetitions at n = 50 over p0 = 0.3 and the hypotheses
// after it, each row's counts its own.
SweepTable Part(int part, Hypothesis second, Hypothesis third = Hypothesis::kGrouped) {
    SweepTable t;
    t.method = "exponential";
    t.wholeRepeats = 10;
    t.source = SweepSource{42, 7, part, 2, part};
    int j = 0;
    for (Hypothesis h : {Hypothesis::kP0Given, second, third}) {
        SweepRow row{0.35, 50, h == Hypothesis::kP0Given ? 0.3 : 0.0, 0.05, 5, 1 + j + part, 0};
        row.hypothesis = h;
        row.asymptoticPower = AsymptoticPowerOf(GeometricModel(ExpGeom(row.p)), row, t.settings);
        t.rows.push_back(row);
        ++j;
    }
    return t;
}

std::string Combined(const std::string& text) {
    SweepTable sum;
    std::string error;
    if (!CombineSweepParts(text, sum, error)) return "refused: " + error;
    return SweepCsv(sum);
}

// `csv` with the last six columns of every line cut: a table as written before the hypothesis's.
std::string WithoutHypothesis(const std::string& csv) {
    std::string old;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = csv.substr(at, end - at);
        // Its hypothesis and the five size-corrected columns after it.
        std::size_t cut = line.size();
        for (int k = 0; k < 6; ++k) cut = line.rfind(',', cut - 1);
        old += line.substr(0, cut) + "\n";
    }
    return old;
}

TEST(SweepHypothesisTest, TheColumnNamesEachRowsHypothesis) {
    const std::string csv = SweepCsv(Part(1, Hypothesis::kMaxLikelihood));
    EXPECT_TRUE(csv.starts_with(std::string(kSweepColumns) + "\n"));
    EXPECT_NE(std::string(kSweepColumns).find(",asymptotic_power,tails,hypothesis,"),
              std::string::npos);
    EXPECT_NE(csv.find(",50,0.3,0.05,5,2,"), std::string::npos);
    EXPECT_NE(csv.find(",pearson,0."), std::string::npos);  // p0 given: its asymptotic power
    EXPECT_NE(csv.find(",given,,,,,\n"), std::string::npos);
    // Estimated: p0 and the asymptotic power empty.
    EXPECT_NE(csv.find(",50,,0.05,5,3,"), std::string::npos);
    EXPECT_NE(csv.find(",geometric(0.35),pearson,,classic,ml,,,,,\n"), std::string::npos);
    EXPECT_NE(csv.find(",geometric(0.35),pearson,,classic,grouped,,,,,\n"), std::string::npos);
}

// The sweep's page draws each hypothesis as a curve of its own: the estimates, whose p0 is 0
// alike, are not one curve.
TEST(SweepHypothesisTest, EachHypothesisItsOwnCurve) {
    const std::vector<Curve> curves = CurvesOf(Part(1, Hypothesis::kMaxLikelihood));
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[1].hypothesis, Hypothesis::kMaxLikelihood);
    EXPECT_EQ(curves[2].hypothesis, Hypothesis::kGrouped);
    EXPECT_NE(curves[1].look.color, curves[2].look.color);
}

TEST(SweepHypothesisTest, CombineAddsUpTheHypothesesAndRefusesDifferentOnes) {
    const Hypothesis ml = Hypothesis::kMaxLikelihood;
    SweepTable whole = Part(1, ml);
    const SweepTable second = Part(2, ml);
    for (std::size_t r = 0; r < whole.rows.size(); ++r) {
        whole.rows[r].repeats += second.rows[r].repeats;
        whole.rows[r].rejections += second.rows[r].rejections;
    }
    whole.source = SweepSource{42, 7, 1, 1, 1};
    const std::string p1 = SweepCsv(Part(1, ml)), p2 = SweepCsv(second);
    EXPECT_EQ(Combined(p2 + p1), SweepCsv(whole));
    // A part written before the column reads as p0 given: its estimated rows cannot be told,
    // but one of p0 given alone adds up with today's.
    SweepTable given1 = Part(1, ml), given2 = Part(2, ml);
    given1.rows.resize(1);
    given2.rows.resize(1);
    whole.rows.resize(1);
    EXPECT_EQ(Combined(WithoutHypothesis(SweepCsv(given1)) + SweepCsv(given2)), SweepCsv(whole));
    // The same combinations but for a hypothesis.
    EXPECT_EQ(Combined(p1 + SweepCsv(Part(2, Hypothesis::kGrouped, ml))),
              "refused: line 7: its hypothesis (grouped) differs from that of row 2 of the table "
              "begun on line 1 (ml)");
    // Each hypothesis once in a table, and p0 only where it is given.
    EXPECT_TRUE(Combined(SweepCsv(Part(1, ml, ml))).starts_with("refused: line 1: the rows of"));
    std::string withP0 = p1;
    withP0.replace(withP0.find(",50,,"), 5, ",50,0.3,");
    EXPECT_TRUE(Combined(withP0).starts_with("refused: line 3: not a row of a sweep's part"));
}

}  // namespace
