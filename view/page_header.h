// The texts at the top of the experiment document's pages: the column they stand in down the
// page's left edge (each wrapped at its words to the page's width), the header lines every page
// shares, a geometric parameter as the pages label it, and the warning of an experiment that
// drew past the random stream's period.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/page_data.h"
#include "platform/dc.h"
#include "view/plot_frame.h"

// The texts down the page's left edge, one under another, in the header font: the header
// lines at the places the pages have always given them, what a page adds under them. A text
// too wide for the page is wrapped at its words, 10 units from either edge, and the texts after
// it move down by the rows it took more.
class PageTextColumn {
  public:
    PageTextColumn(CDC* pDC, const CRect& client) : m_dc(pDC), m_client(client) {}

    // At y below the client's top, or lower by the rows the texts before took more.
    void AddAt(const std::string& text, int y) { Place(text, m_client.top + y + m_shift); }
    // Under the last text.
    void Add(const std::string& text) { Place(text, Bottom()); }
    // Under the last text and no higher than y below the client's top.
    void AddBelow(const std::string& text, int y) {
        Place(text, std::max(Bottom(), m_client.top + y));
    }
    // Whether the box comes within `gap` units, across, of a text of the column.
    bool Meets(const CRect& box, int gap) const {
        for (const Row& row : m_rows) {
            const CRect r = TextBox(row.x, row.y, row.extent);
            if (box.top < r.bottom && r.top < box.bottom && box.left < r.right + gap &&
                r.left < box.right + gap) {
                return true;
            }
        }
        return false;
    }
    // The bottom of the last text; the client's top when there is none.
    int Bottom() const {
        return m_rows.empty() ? m_client.top : m_rows.back().y + m_rows.back().extent.cy;
    }
    // Bottom up: the header lines stand 14 apart in cells 15 high, and a cell drawn later
    // paints its background over the one above; so it covers the empty top row of the cell
    // below, not the descenders of the line above.
    void Draw() const {
        for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
            m_dc->TextOut(row->x, row->y, row->text);
        }
    }
    // The width a text may take: the page's less 10 units at either side.
    int Width() const { return m_client.Width() - 20; }

  private:
    struct Row {
        int x, y;
        std::string text;
        CSize extent;
    };
    void Place(const std::string& text, int y);

    CDC* m_dc;
    CRect m_client;
    std::vector<Row> m_rows;
    int m_shift = 0;
};

// A geometric parameter as a page labels it: with two decimals, as the pages always have, unless
// two decimals would not show it (p = 0.003 is no "0.00", p0 = 0.337 no "0.34"): then with the
// significant digits it was given.
std::string ParameterText(double p);


// The header lines every page of the document starts with: the model, the sample size and, once
// there are p-levels, the repetitions they were counted over.
void AddHeaderLines(PageTextColumn& column, const PageData& page);

// The line of a page whose p-levels come from the exact chi-square tails; a page of the classic
// tails has none, as the pages always had.
inline constexpr const char* kExactTailsText =
    "Chi-square tails: exact (regularised incomplete gamma)";
// That line under the column's texts, where the page's tails are exact.
void AddTailsLine(PageTextColumn& column, const PageData& page);

// The warning of an experiment that drew past the classic source's period, under the page's
// other texts: a picture of the page says what its numbers are worth. Where it would take more
// than three rows, which a small page needs for its plot, it is said in short.
std::string PageWarning(CDC* pDC, std::string_view warning, int width);
// The line of the exact tails and the warning, where the page has them, under the column's texts.
void AddWarning(CDC* pDC, PageTextColumn& column, const PageData& page);
