// The data of the current page as comma-separated numbers, so that users can plot it again in
// their own tools: one header row, then one row per bar or grid point, every number in full
// (the shortest text that reads back to the same double) but the grid's, which reads as the
// page labels it (0.15). The curve pages begin with a comment line, starting with "#", that
// says how many repetitions the numbers rest on and how sure they are. A page of the
// long-period source begins with one more, which names it, its seed and the substream the
// page's experiment began at; a page whose experiment drew more than the classic source's period
// begins with its warning as a comment line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "document/page_data.h"
#include "view/sweep_page.h"

// A number as the tables write it: the shortest text that reads back as the same double.
std::string TableNumber(double value);

// Bar-chart page: class, observed count, expected count n P(class) (not truncated), the last
// class the open tail, so that the expected counts add up to n as the test takes them; a
// comment line first gives the grouped test: its groups, statistic, degrees of freedom and
// p-level.
// P-levels page: level, p-levels strictly below it, count the uniform law gives, and the 95%
// Dvoretzky-Kiefer-Wolfowitz band of the fraction below (lower and upper limits); its comment
// gives the Kolmogorov-Smirnov distance of the p-levels from the uniform law and its p-value.
// Power page: p0, rejections, power as a fraction of the repetitions, and the 95% Wilson score
// interval of the power (lower and upper limits).
// While the page is a sweep: the sweep's table, as SweepCsv writes it.
// Returns false with a reason in `error` when the page shows no data.
bool PageCsv(const PageData& page, std::string& csv, std::string& error);

// The page of a test of the user's data: a comment line naming the data, n, p0 and the least
// expected count of a group, a comment line a statistic with its groups, value, degrees of
// freedom and p-level (empty for a single group), then value,observed,expected, the last
// value's expected count that of the open tail, as the test takes it (they add up to n).
std::string DataTestPageCsv(const DataTest& test);

// The test of the user's data as a tidy table, its columns kDataTestColumns, a row a statistic
// in the order asked: the statistic's word, the groups, the degrees of freedom, the value, the
// asymptotic p-value (empty for a single group), then the Monte Carlo p-value, its standard
// error and the estimated p, empty where the test has none (p0 given, no simulation).
inline constexpr const char* kDataTestColumns =
    "statistic,groups,df,value,p_asymptotic,p_monte_carlo,p_monte_carlo_se,p_hat";
std::string DataTestCsv(const DataTest& test);

// Every p-level of the last p-level experiment, one a line in the order of the repetitions,
// each in full. False with a reason when the page has none.
bool PLevelsList(const PageData& page, std::string& text, std::string& error);

// A sweep as a tidy table: a header row, then one row a combination with the true p, the
// method, n, p0, alpha, the repetitions, the rejections, the power and the 95% Wilson score
// interval of the power (lower and upper limits), the samples left with a single group
// (untestable), the rule the rejections and power follow for them and the least expected
// count of a group. Under the rule reject the rejections count the untestable samples and the
// power divides by the repetitions; under accept neither counts them as rejections; under
// exclude the power divides by the testable repetitions alone (and is "nan" without any). Then
// the random source ("classic" or "philox"); on the long-period source its seed, the substream
// the sweep began at and the part ("2/8", "1-4/8" for parts 1 to 4 of 8 added up; "1/1" for the
// whole sweep), empty on the classic source; and the repetitions of the whole sweep (REPS),
// of which each row's are its part's slice; then the asymptotic power of the row's test, the
// noncentral chi-square's (numerics/studies/asymptotic.h), empty where it has none; then the
// tails its p-levels came from ("classic" or "exact"). A search
// for n appends four more to every row,
// after all the others: the target power, the answer, and the least and greatest n of the
// answer's range (SizeRange: the n evaluated whose 95% interval holds the target, the answer
// among them); an answer or a range that is not there is left empty.
std::string SweepCsv(const SweepTable& table);

// The same table handed to `write` in pieces of about a megabyte, in order, so that a sweep of
// millions of rows goes out without its text held whole beside its rows. `written` is told,
// after each piece, how many rows the pieces so far hold.
void WriteSweepCsv(const SweepTable& table, const std::function<void(const std::string&)>& write,
                   const std::function<void(std::size_t rows)>& written = {});

// The counts of columns a sweep's table has had: 18 before the true model's, the statistic's
// and the asymptotic power's, 21 before the tails', 22 before the hypothesis's, 23 before the
// size-corrected power's five, 28 now.
inline constexpr int kSweepColumnsCountBeforeModel = 18;
inline constexpr int kSweepColumnsCountBeforeTails = 21;
inline constexpr int kSweepColumnsCountBeforeHypothesis = 22;
inline constexpr int kSweepColumnsCountBeforeCorrected = 23;
inline constexpr int kSweepColumnsCount = 28;

// The rows of one table as SweepCsv writes them, what is the same in every row of the table
// made once: a table of another kind appends its own values after them.
class SweepRowText {
  public:
    // With `columns` of the counts above: as the tables of that many were written (every row
    // Pearson's of the geometric law before the model's, with the classic tails before the
    // tails', p0 given before the hypothesis's, no size correction before its columns).
    explicit SweepRowText(const SweepTable& table, int columns = kSweepColumnsCount);
    // Appends the row's values, without a line end; its size-corrected figures are `corrected`
    // (nullptr: none, for a table without them).
    void Append(const SweepRow& row, const CorrectedRow* corrected, std::string& out) const;

  private:
    // The size-corrected power's columns (empty without it).
    void AppendCorrected(const SweepRow& row, const CorrectedRow* corrected,
                         std::string& out) const;

    const SweepTable& m_table;
    int m_columns;
    std::string m_tail;                     // from the rule to the part
    std::vector<std::string> m_statistics;  // the words of the table's statistics
};

// The header of SweepCsv's table, without its line end: a table of another kind built on it
// appends its own columns.
// The model column holds the model's text ("negbin(2,0.4)"), in double quotes where it holds a
// comma, as CSV quotes a field; the p column is empty and the method "inversion" for a model
// other than the geometric law. The tails column names how the p-levels were evaluated:
// "classic" or "exact" (ChiSquareTailsName). The hypothesis column names each row's: "given"
// (p0 the row's), "ml" or "grouped" (p estimated from each sample; p0 and the asymptotic power
// empty). The columns of the tables written before the model's, the statistic's and the
// asymptotic power's, before the tails' and before the hypothesis's:
inline constexpr const char* kSweepColumnsBeforeModel =
    "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected,"
    "source,seed,substream,part,sweep_repetitions";
inline constexpr const char* kSweepColumnsBeforeTails =
    "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected,"
    "source,seed,substream,part,sweep_repetitions,model,statistic,asymptotic_power";
inline constexpr const char* kSweepColumnsBeforeHypothesis =
    "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected,"
    "source,seed,substream,part,sweep_repetitions,model,statistic,asymptotic_power,tails";
inline constexpr const char* kSweepColumnsBeforeCorrected =
    "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected,"
    "source,seed,substream,part,sweep_repetitions,model,statistic,asymptotic_power,tails,"
    "hypothesis";
// Then the size-corrected power (--size-correct), its 95% Wilson interval, the attained size
// and the critical value, empty without it.
inline constexpr const char* kSweepColumns =
    "p,method,n,p0,alpha,repetitions,rejections,power,lower,upper,untestable,rule,min_expected,"
    "source,seed,substream,part,sweep_repetitions,model,statistic,asymptotic_power,tails,"
    "hypothesis,corrected_power,corrected_lower,corrected_upper,attained_size,critical_value";

// The part column of a sweep on the long-period source: "I/K", or "I-J/K" for parts I to J.
std::string PartText(const SweepSource& source);
