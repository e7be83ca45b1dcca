// The studies every engine test runs, on each engine, source and number of workers: samples of
// one value (p = 1), of one variate (n = 1), the smallest model parameter by both methods, long
// tails (p = 0.05) and the hypothesis beside the model (p0 = 0.06, 0.0002). The numeric core
// runs them on the engines directly, the document through its commands.
#pragma once

struct EngineStudy {
    int seed;
    bool transform;  // the method: the transform (ExpGeom), else trial by trial
    double p;
    int n;
    double p0;    // the p-level study's hypothesis
    int repeats;  // its repetitions
    int powerN;   // the power study's sample size, over the grid
};

inline constexpr EngineStudy kEngineStudies[] = {
    {1, true, 0.5, 100, 0.5, 30, 100},    {2, false, 0.5, 100, 0.4, 30, 50},
    {7, true, 0.05, 37, 0.06, 11, 20},    {9, false, 0.05, 37, 0.05, 11, 20},
    {3, false, 0.3, 1, 0.3, 9, 3},        {5, true, 1.0, 25, 0.5, 4, 7},
    {5, false, 1.0, 25, 1.0, 4, 7},       {11, false, 0.0001, 3, 0.0002, 3, 2},
    {11, true, 0.0001, 40, 0.0001, 3, 2},
};
