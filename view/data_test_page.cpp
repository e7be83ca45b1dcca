/*
 * Writes the header lines of a data test into a text column and draws the bar chart in the room
 * left under them. The line of sizes and the line of each statistic are first built in full
 * wording, measured in the selected font, and replaced by a shorter wording where they are wider
 * than the column. The column is drawn before the chart because its bottom edge decides where the
 * plot may begin.
 */
#include "view/data_test_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/models/sample.h"
#include "view/bar_chart.h"
#include "view/page_header.h"
#include "view/plot_frame.h"

namespace {

// "pearson = 2.312000, 4 groups, df = 3, p-level = 0.5102", or why it has no p-level; in
// `brief`, "pearson 2.312, df 3, p 0.5102", for a page too narrow for the whole words.
std::string AsymptoticLine(const DataTestRow& row, bool brief) {
    const std::string word = StatisticWord(row.statistic);
    const std::string groups =
        row.groups == 1 ? std::string("1 group") : Format("%d groups", row.groups);
    // A NaN value means that there is no statistic to print, so this case comes before the formats
    // below, which would otherwise show "nan" as a figure.
    if (!row.pAsymptotic && std::isnan(row.value)) {
        return word + (brief ? ": no grouped estimate"
                             : ": untestable, the grouped likelihood "
                               "has no maximum");
    }
    if (brief) {
        // The value is a number here but has no p-level, so the group count takes the place of the
        // degrees of freedom and p.
        if (!row.pAsymptotic) return word + Format(" %.5g, ", row.value) + groups + ": untestable";
        return word + Format(" %.5g, ", row.value) + Format("df %d, ", row.DegreesOfFreedom()) +
               Format("p %.4g", *row.pAsymptotic);
    }
    const std::string head = word + Format(" = %lf, ", row.value);
    if (!row.pAsymptotic) return head + groups + ": untestable, no degree of freedom";
    return head + Format("%d groups, ", row.groups) + Format("df = %d, ", row.DegreesOfFreedom()) +
           Format("p-level = %.4g", *row.pAsymptotic);
}

// The row's line, and its Monte Carlo p-value where one was simulated: ", Monte Carlo p =
// 0.02673 (se 0.00051)"; in `brief`, ", MC 0.02673".
std::string StatisticLine(const DataTest& test, std::size_t s, bool brief) {
    const std::string line = AsymptoticLine(test.rows[s], brief);
    if (s >= test.monteCarlo.size()) return line;
    const MonteCarloPValue& mc = test.monteCarlo[s];
    if (brief) return line + Format(", MC %.4g", mc.p);
    return line + Format(", Monte Carlo p = %.4g", mc.p) + Format(" (se %.2g)", mc.standardError);
}

}  // namespace

void DrawDataTestPage(CDC* pDC, const DataTest& test, const CRect& client) {
    CFont font;
    const LOGFONT description = HeaderFont();
    font.CreateFontIndirect(&description);
    CFont* previousFont = pDC->SelectObject(&font);

    PageTextColumn column(pDC, client);
    column.AddAt("Data: " + test.name, 4);
    const bool given = test.settings.hypothesis == Hypothesis::kP0Given;
    const std::string p =
        given ? "p0 = " + ParameterText(test.p0) : Format("p-hat = %.6g", test.ModelP());
    const std::string hypothesis =
        given ? "hypothesis " + p
              : "hypothesis " + EstimateText(test.settings.hypothesis) + ", " + p;
    const std::string sizes = Format("n = %d, ", test.table.total) + hypothesis +
                              Format(", groups expecting >= %g", test.settings.minExpected);
    // The width is measured with the header font, so the font has to be selected before this line.
    const bool sizesFit = pDC->GetTextExtent(sizes).cx <= column.Width();
    column.AddAt(sizesFit
                     ? sizes
                     : Format("n = %d, ", test.table.total) +
                           (given ? std::string()
                                  : std::string(HypothesisWord(test.settings.hypothesis)) + ": ") +
                           p + Format(", groups >= %g", test.settings.minExpected),
                 20);
    int y = 34;
    // Each statistic chooses its wording for itself, so a long line does not shorten its
    // neighbours. The lines stand 14 units apart: 34, 48, 62.
    for (std::size_t s = 0; s < test.rows.size(); ++s) {
        const std::string whole = StatisticLine(test, s, false);
        const bool fits = pDC->GetTextExtent(whole).cx <= column.Width();
        column.AddAt(fits ? whole : StatisticLine(test, s, true), y);
        y += 14;
    }
    column.Draw();

    const std::vector<double> expected =
        DataExpectedCounts(test.table, test.ModelP(), LastClass::kValue);
    std::vector<int> bars(expected.size());
    // The cast drops the fraction, so an expected count of 3.9 gives a bar of 3 and one below 1
    // gives none of its height.
    for (std::size_t v = 0; v < bars.size(); ++v) bars[v] = static_cast<int>(expected[v]);
    const Sample chart(static_cast<int>(bars.size()), test.table.counts.data(), bars.data());
    // Under the texts, lower where they reach past the header lines' room, as the other pages.
    CRect plot = PagePlotRect(client);
    // A long text column pushes the plot down and a short one leaves it alone: with a top of 60
    // and a column ending at 80 the plot starts at 75.
    plot.top = std::max(plot.top, column.Bottom() - 5);
    BarChart(chart).DrawBarChart(plot, pDC);

    // The font has to leave the device context before it is deleted, as GDI does not delete a
    // selected font properly.
    pDC->SelectObject(previousFont);
    font.DeleteObject();
}
