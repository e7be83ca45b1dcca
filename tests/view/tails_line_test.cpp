// The line of the exact chi-square tails on every page and in its CSV, and on no page of the
// classic tails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "page_docs.h"
#include "platform/recording_dc.h"
#include "view/page_csv.h"
#include "view/page_header.h"
#include "view/sivrak_view.h"

namespace {

using Op = CRecordingDC::Op;

TEST(TailsLineTest, PagesOfTheExactTailsSaySo) {
    const std::vector<std::pair<const char*, std::function<void(CSivrakDoc&)>>> pages = {
        {"bar chart",
         [](CSivrakDoc& d) {
             ShowBarChart(d, {0, 0, 0, 0, 0, 0, 0, 1, 1, 2});
         }},
        {"p-levels", [](CSivrakDoc& d) { ShowPLevels(d, 0.3, 200); }},
        {"power", [](CSivrakDoc& d) { ShowPower(d, std::vector<int>(GRID_POINTS, 3), 200); }},
    };
    for (const auto& [name, show] : pages) {
        for (const ChiSquareTails tails : {ChiSquareTails::kClassic, ChiSquareTails::kExact}) {
            SCOPED_TRACE(std::string(name) + ", " + ChiSquareTailsName(tails));
            CSivrakDoc doc;
            CSivrakView view;
            TestHost host(800, 600);
            view.SetHost(&host);
            doc.AddView(&view);
            SetModel(doc, 0.5, 20);
            doc.SetTails(tails);
            show(doc);
            // Local to the loop body, so each recording context is gone before the next is made;
            // two must not observe the objects at once.
            CRecordingDC dc;
            view.OnDraw(&dc);
            // The column's texts, and the line under all of them but the bar chart's three.
            int lowest = 0, line = -1;
            for (const auto& c : dc.Of(Op::TextOut)) {
                if (c.text == kExactTailsText) line = c.y();
                // Counts only the left column at x = 10; the bar chart's three statistics stand
                // near the right edge of the 800-unit page and are skipped.
                if (c.x() == 10 && c.text != kExactTailsText) lowest = std::max(lowest, c.y());
            }
            std::string csv, error;
            // A failed conversion ends the whole test here, leaving the remaining pages unchecked.
            ASSERT_TRUE(PageCsv(doc.ShownPage(), csv, error)) << error;
            const std::string comment =
                "# chi-square tails: exact (regularised incomplete gamma)\n";
            if (tails == ChiSquareTails::kClassic) {
                EXPECT_EQ(line, -1);
                // Searches for the bare word, so any mention of tails fails, not just the full
                // comment line.
                EXPECT_EQ(csv.find("tails"), std::string::npos);
            } else {
                // A missing line fails here too, as -1 is below the least bound of 14. On the
                // p-level page the hypothesis stands at y = 48, so the line must start at 62 or
                // further down.
                EXPECT_GE(line, lowest + 14);
                EXPECT_TRUE(csv.starts_with(comment)) << csv;
            }
        }
    }
}

}  // namespace
