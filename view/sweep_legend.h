// The legend of a power sweep's page: its entries (each p0, or pair of true p and p0, with its
// colour and marker, then each level with its line style), laid out in rows across the page,
// denser rows where the roomy ones would leave the plot too little, else a note that points to
// the CSV.
#pragma once

#include <vector>

#include "platform/dc.h"
#include "view/sweep_curves.h"

// The legend under the header, every entry whole: each p0 (or pair of true p and p0) with its
// colour and marker (only its colour where there are several statistics), then, where there
// are several, each statistic with its marker and each level with its line style; entries in
// rows across the width, as many rows as they need. The legend ends no lower than `limit`, so
// that at least half the page is left for the plot: in denser rows if need be, else as a note
// that gives the number of curves and points to the CSV, which names each. Returns its bottom.
int DrawLegend(CDC* pDC, const std::vector<Curve>& curves, bool severalModels,
               const std::vector<double>& levels, const std::vector<Statistic>& statistics, int top,
               int limit, const CRect& client);
