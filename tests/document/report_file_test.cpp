// The report as a value: parsed without a document, written from a value, and refused where it
// is no well-formed report or states a test no sample could have given.
#include "document/report_file.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

std::variant<Report, ReportError> Parse(const std::string& text, const ReportBasis& basis = {}) {
    CArchive ar(text);
    return ParseReport(ar, basis);
}

std::string Write(const Report& report) {
    CArchive ar;
    WriteReport(ar, report);
    return ar.Bytes();
}

const char kModel[] = "p = 0.500000\r\nMethod of modelling: bernully\r\nSample size = 100\r\n";

// A report written from a value reads back as that value, to the precision written.
TEST(ReportFileTest, WrittenReportReadsBack) {
    Report report;
    report.page = PAGE_POWER;
    report.model = ReportModel{0.25, GeomMethod::kExponential, 40};
    report.hypothesis = ReportHypothesis{0.3, 8};
    ReportPower& power = report.power.emplace();
    power.level = 0.01;
    power.repeats = 8;
    for (int k = 0; k < GRID_POINTS; ++k) power.rejections[k] = k % 9;
    report.source = ReportSource{PhiloxStream(-7, 123), 100, 291};
    const std::string text = Write(report);

    const auto read = Parse(text);
    ASSERT_TRUE(std::holds_alternative<Report>(read)) << std::get<ReportError>(read).message;
    const Report& back = std::get<Report>(read);
    EXPECT_EQ(back.page, PAGE_POWER);
    ASSERT_TRUE(back.model && back.hypothesis && back.power && back.source);
    EXPECT_EQ(back.model->p, 0.25);
    EXPECT_EQ(back.model->method, GeomMethod::kExponential);
    EXPECT_EQ(back.model->sampleSize, 40);
    EXPECT_EQ(back.hypothesis->p0, 0.3);
    EXPECT_EQ(back.hypothesis->repeats, 8);
    EXPECT_EQ(back.power->level, 0.01);
    EXPECT_EQ(back.power->rejections, power.rejections);
    EXPECT_EQ(back.source->page, PhiloxStream(-7, 123));
    EXPECT_EQ(back.source->pLevels, 100u);
    EXPECT_EQ(back.source->next, 291u);
    EXPECT_FALSE(back.test);
    EXPECT_EQ(Write(back), text);
}

// The source line names the p-levels' substream and the next one only where they are not what
// its substream alone gives (the p-levels from it, the source after them), so that the reports
// it told everything of stay as they were; each form reads back as the value written.
TEST(ReportFileTest, SourceLineNamesWhatItsSubstreamDoesNot) {
    struct Case {
        std::uint64_t page, pLevels, next;
        int repeats;  // 0: no hypothesis
        const char* fields;
    };
    const Case cases[] = {
        {5, 5, 5, 0, ""},                      // a new study, or one without p-levels
        {5, 5, 8, 3, ""},                      // the p-level page
        {5, 5, 6, 0, ", next substream = 6"},  // a bar chart
        {4, 0, 88, 4, ", p-levels substream = 0, next substream = 88"},  // the power curve
        {9, 1, 9, 3, ", p-levels substream = 1, next substream = 9"},    // new parameters after
        {4, 0, 4, 4, ", p-levels substream = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Report report;
        report.model = ReportModel{0.5, GeomMethod::kBernully, 100};
        if (c.repeats) report.hypothesis = ReportHypothesis{0.5, c.repeats};
        report.source = ReportSource{PhiloxStream(3, c.page), c.pLevels, c.next};
        const std::string text = Write(report);
        const std::string line =
            "Random source = philox, seed = 3, substream = " + std::to_string(c.page) + c.fields +
            "\r\n\r\nResults:";
        EXPECT_NE(text.find(line), std::string::npos) << text;
        const auto read = Parse(text);
        ASSERT_TRUE(std::holds_alternative<Report>(read)) << std::get<ReportError>(read).message;
        const ReportSource& back = *std::get<Report>(read).source;
        EXPECT_EQ(back.page, report.source->page);
        EXPECT_EQ(back.pLevels, c.pLevels);
        EXPECT_EQ(back.next, c.next);
    }
}

// What a report without the lines leans on: the study's model and counts, unless a model block
// starts the study afresh, when only the sample size stays.
TEST(ReportFileTest, WhatAReportLeansOn) {
    const ReportBasis study{true, 60, 7};
    const std::string hypothesis = "Hypothesis with p0 = 0.500000\r\n";
    const auto alone = Parse("Page: Plevels\r\n" + hypothesis, study);
    ASSERT_TRUE(std::holds_alternative<Report>(alone));
    EXPECT_EQ(std::get<Report>(alone).hypothesis->repeats, 7);

    const auto withModel = Parse(
        "Page: Plevels\r\np = 0.5\r\nMethod of modelling: bernully\r\nno size\r\n" + hypothesis,
        study);
    ASSERT_TRUE(std::holds_alternative<ReportError>(withModel));
    EXPECT_EQ(std::get<ReportError>(withModel).message,
              "line 5 (\"Hypothesis with p0 = 0.500000\"): the report gives no readable number "
              "of p-levels.");
}

// Line ends of another system and control characters: read as they stand they would lose the
// page or a parameter's line without a word.
TEST(ReportFileTest, MalformedLinesAreRefused) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        // CR alone ends the lines (an old Macintosh file): one line, which once gave "None".
        {"Page: Bar Chart\rp = 0.500000\rMethod of modelling: bernully\rSample size = 100\r\r"
         "Results:\r\r",
         "line 1 (\"Page: Bar Chart?p = 0.500000?Method of modelling: bernully?S...\"): a "
         "carriage return stands inside the line: a report's lines end in CR LF."},
        // CR CR LF (CR LF converted once more): the page line ends in a CR.
        {"Page: Power\r\r\np = 0.300000\r\r\n",
         "line 1 (\"Page: Power?\"): a carriage return stands inside the line"},
        {std::string("Page: None\r\n") + kModel + "Hypothesis with p0 = 0.5\r\r\n",
         "line 5 (\"Hypothesis with p0 = 0.5?\"): a carriage return"},
        // A tab for the blank after the equals sign dropped the model without a word.
        {"Page: None\r\np =\t0.5\r\nMethod of modelling: bernully\r\nSample size = 100\r\n",
         "line 2 (\"p =?0.5\"): the line holds a tab or another control character (shown as ?), "
         "which no report has."},
        {"Page: None\r\np = 0.5\r\nMethod of modelling: bernully\r\nSample size =\t100\r\n",
         "line 4 (\"Sample size =?100\"): the line holds a tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = Parse(c.text);
        ASSERT_TRUE(std::holds_alternative<ReportError>(read));
        EXPECT_NE(std::get<ReportError>(read).message.find(c.message), std::string::npos)
            << std::get<ReportError>(read).message;
    }
}

// A bar-chart report's test must be one a sample of its size could give: its p-level is that of
// its statistic and degrees of freedom (P(X >= x), 1 at x = 0), each within the rounding of
// "%lf", and its degrees of freedom fewer than its sample's values.
TEST(ReportFileTest, ContradictoryTestsAreRefused) {
    const std::string head = std::string("Page: Bar Chart\r\n") + kModel + "\r\nResults:\r\n\r\n";
    struct Case {
        const char* results;
        const char* message;  // none: accepted
    };
    const Case cases[] = {
        {"Chi Square = 0\r\nDegree of freedom = 40\r\nplevel = 0\r\n",
         "line 10 (\"plevel = 0\"): the p-level of a chi-square of 0.000000 with 40 degrees of "
         "freedom is 1.000000."},
        {"Chi Square = 0\r\nDegree of freedom = 0\r\nplevel = 0\r\n", "is 1.000000."},
        {"Chi Square = 3.141593\r\nDegree of freedom = 4\r\nplevel = 0.534567\r\n",
         "the p-level of a chi-square of 3.141593 with 4 degrees of freedom is 0.534416."},
        {"Chi Square = 1.0\r\nDegree of freedom = 2147483647\r\nplevel = 1\r\n",
         "line 9 (\"Degree of freedom = 2147483647\"): a test of a sample of 100 has between 0 "
         "and 99 degrees of freedom."},
        {"Chi Square = 1.0\r\nDegree of freedom = 100\r\nplevel = 1\r\n",
         "a test of a sample of 100"},
        // Within the rounding: a statistic written as 0 may be up to 5e-7, whose p-level at one
        // degree of freedom is 0.9994358; the p-level itself is rounded too. The last digit
        // either side of what the roundings allow, here and at 3.141593 (0.5344159 to 0.5344161).
        {"Chi Square = 0.000000\r\nDegree of freedom = 1\r\nplevel = 0.999436\r\n", nullptr},
        {"Chi Square = 0.000000\r\nDegree of freedom = 1\r\nplevel = 1.000000\r\n", nullptr},
        {"Chi Square = 0.000000\r\nDegree of freedom = 1\r\nplevel = 0.999435\r\n", "is 1.000000"},
        {"Chi Square = 3.141593\r\nDegree of freedom = 4\r\nplevel = 0.534416\r\n", nullptr},
        {"Chi Square = 3.141593\r\nDegree of freedom = 4\r\nplevel = 0.534415\r\n", "0.534416."},
        {"Chi Square = 3.141593\r\nDegree of freedom = 4\r\nplevel = 0.534417\r\n", "0.534416."},
        {"Chi Square = 12.5\r\nDegree of freedom = 0\r\nplevel = 0.001930\r\n", nullptr},
        {"Chi Square = 250.0\r\nDegree of freedom = 99\r\nplevel = 0.000000\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        const auto read = Parse(head + c.results);
        if (!c.message) {
            EXPECT_TRUE(std::holds_alternative<Report>(read))
                << std::get<ReportError>(read).message;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ReportError>(read));
        EXPECT_NE(std::get<ReportError>(read).message.find(c.message), std::string::npos)
            << std::get<ReportError>(read).message;
    }
}

}  // namespace

namespace {

// A hypothesis with p estimated writes one line more, after the power block and before the
// source line, where readers that do not know it pass it by; it reads back, and the reports of
// p0 given have none. A line with another word, or without a hypothesis, is refused.
TEST(ReportFileTest, EstimatedHypothesisHasALineOfItsOwn) {
    Report report;
    report.page = PAGE_POWER;
    report.model = ReportModel{0.25, GeomMethod::kExponential, 40};
    report.hypothesis = ReportHypothesis{0.25, 8};
    ReportPower& power = report.power.emplace();
    power.level = 0.05;
    power.repeats = 8;
    report.source = ReportSource{PhiloxStream(3, 1), 1, 9};
    const std::string given = Write(report);
    EXPECT_EQ(given.find("Estimate"), std::string::npos);
    for (Hypothesis kind : {Hypothesis::kMaxLikelihood, Hypothesis::kGrouped}) {
        report.hypothesis->kind = kind;
        const std::string text = Write(report);
        const std::string line = std::string("Estimate of p = ") + HypothesisWord(kind) + "\r\n";
        EXPECT_NE(text.find("probability level = 0.050000\r\n" + line + "Random source = "),
                  std::string::npos)
            << text;
        const auto read = Parse(text);
        ASSERT_TRUE(std::holds_alternative<Report>(read)) << std::get<ReportError>(read).message;
        EXPECT_EQ(std::get<Report>(read).hypothesis->kind, kind);
        EXPECT_EQ(Write(std::get<Report>(read)), text);
        // Without the line the report is that of p0 given.
        std::string old = text;
        old.erase(old.find(line), line.size());
        EXPECT_EQ(old, given);
    }
    const std::string estimate = "Estimate of p = ml\r\n";
    std::string wrong = Write(report);
    wrong.replace(wrong.find("Estimate of p = grouped"), 23, "Estimate of p = given");
    const auto refused = Parse(wrong);
    ASSERT_TRUE(std::holds_alternative<ReportError>(refused));
    EXPECT_NE(std::get<ReportError>(refused).message.find("must be ml or grouped"),
              std::string::npos);
    const auto alone =
        Parse(std::string("Page: None\r\n") + kModel + estimate + "\r\nResults:\r\n");
    ASSERT_TRUE(std::holds_alternative<ReportError>(alone));
    EXPECT_NE(std::get<ReportError>(alone).message.find("needs a hypothesis"), std::string::npos);
}

}  // namespace
