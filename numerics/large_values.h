// Storage for the values of a whole large sample.
#pragma once

#include <vector>

// Sizes `values` to n. A large sample (a trial-by-trial sample of 10^7 values is 40 MB) is
// asked of the system in pages of 2 MB where it allows them: in 4 KB pages its first writes
// cost ten thousand page faults, which in a virtual machine take longer than drawing the sample
// on one core, and which no other worker can share.
void SizeLargeValues(std::vector<int>& values, int n);
