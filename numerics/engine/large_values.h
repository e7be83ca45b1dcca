// Storage for the values of a whole large sample.
#pragma once

#include <vector>

// Sizes `values` to n. A large sample (a trial-by-trial sample of 10^7 values is 40 MB) is
// asked of the system in pages of 2 MB where it allows them, all made present at once: in a
// virtual machine, fresh 4 KB pages faulted in one at a time and then written cost more than
// drawing the sample on one core (40 MB: 120 ms against 8 ms, measured), and the caller pays
// it alone before the workers can write.
void SizeLargeValues(std::vector<int>& values, int n);
