// The page of a test of the user's data: its header lines (the data, its size, the hypothesis,
// each statistic with its p-level) over the bar chart of the data's frequencies against the
// counts the hypothesis expects. Its numbers and the test's tidy table are page_csv.h's.
#pragma once

#include "document/data_test.h"
#include "platform/dc.h"

// Draws the page on `pDC` in the client rectangle `client`, in the header font and bar chart of
// the "Generate Sample" page: the values 0 to the greatest, each value's observed count in blue
// in front of its expected one, n P(v) truncated, in light red.
void DrawDataTestPage(CDC* pDC, const DataTest& test, const CRect& client);
