// The data of the current page as comma-separated numbers, so that users can plot it again in
// their own tools: one header row, then one row per bar or grid point, every number in full
// (the shortest text that reads back to the same double).
#pragma once

#include <string>

#include "document/sivrak_doc.h"

// Bar-chart page: class, observed count, expected count n P(class) (not truncated).
// P-levels page: level, p-levels strictly below it, count the uniform law gives.
// Power page: p0, rejections, power as a fraction of the repetitions.
// Returns false with a reason in `error` when the page shows no data.
bool PageCsv(const CSivrakDoc& doc, std::string& csv, std::string& error);
