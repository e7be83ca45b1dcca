// The column of texts at the top of a page, the header lines, the parameters' labels and the
// warning of an experiment past the random stream's period.
#include "view/page_header.h"

#include <algorithm>

#include "platform/text_scan.h"

void PageTextColumn::Place(const std::string& text, int y) {
    const int first = y;
    for (const std::string& line : WrapWords(m_dc, text, Width())) {
        const CSize extent = m_dc->GetTextExtent(line);
        m_rows.push_back({m_client.left + 10, y, line, extent});
        y += extent.cy;
    }
    m_shift += y - first - m_rows.back().extent.cy;
}

std::string ParameterText(double p) {
    const CNumericLocaleScope cLocale;  // in file names too, not only on the page
    const std::string given = FormatDouble15(p);
    const std::size_t point = given.find('.');
    const bool twoDecimals = given.find('e') == std::string::npos &&
                             (point == std::string::npos || given.size() - point - 1 <= 2);
    return twoDecimals ? Format("%.2lf", p) : given;
}

void AddHeaderLines(PageTextColumn& column, const PageData& page) {
    column.AddAt("Geometric distribution with p = " + ParameterText(page.model->m_p) + " ", 4);
    column.AddAt(Format("Sample size = %d ", page.sampleSize), 20);
    if (page.pLevels) {
        column.AddAt(Format("Number of repeats cycle to calculate plevels = %d", page.repeats), 34);
    }
}

std::string PageWarning(CDC* pDC, std::string_view warning, int width) {
    std::string text(warning);
    if (WrapWords(pDC, text, width).size() <= 3) return text;
    return "Samples repeat: past the random stream's period";
}
void AddTailsLine(PageTextColumn& column, const PageData& page) {
    if (page.tails == ChiSquareTails::kExact) column.Add(kExactTailsText);
}

void AddWarning(CDC* pDC, PageTextColumn& column, const PageData& page) {
    AddTailsLine(column, page);
    if (!page.warning.empty()) column.Add(PageWarning(pDC, page.warning, column.Width()));
}
