// The p-levels strictly below each of a row of levels, as the p-level page, its report and
// both engines count them: a p-level equal to a level is not below it, and a p-level that is no
// number (NaN) lies below none.
#pragma once

#include <span>

// Adds to below[i] the number of `pLevels` strictly below levels[i]. Adding, not setting, lets
// each worker of the fast engine count its own repetitions one at a time.
inline void AddLevelsBelow(std::span<const double> pLevels, std::span<const double> levels,
                           int* below) {
    for (double pLevel : pLevels) {
        for (std::size_t i = 0; i < levels.size(); ++i) below[i] += pLevel < levels[i];
    }
}
