// The table of experiments_bench: ratios of measured rates, with the targets they are held to.
#include "bench/experiments_table.h"

#include <cstdio>
#include <string>
#include <vector>

#include "numerics/engine/kernels.h"
#include "numerics/engine/processors.h"

namespace {

struct Row {
    const char* workload;
    std::string measured;
    std::string yardstick;
    const char* yardstickName;
    double target;
    std::string twoThreads;  // empty: no speed-up column
};

}  // namespace

void PrintTable(const RatioReporter& r) {
    const std::string e = "BM_PLevels/", w = "BM_Power/";
    const auto fast = [](const std::string& base, int method, int threads) {
        return base + std::to_string(method) + "/1/" + std::to_string(threads) + "/real_time";
    };
    const std::vector<Row> rows = {
        {"transform generator, p = 0.5", "BM_Generation/1/500", "BM_PlainTransform/500",
         "plain std::log loop", 5.0, ""},
        {"trials generator, p = 0.5", "BM_Generation/0/500", "BM_Variates<BernullyGeom>/500",
         "plain trials loop", 0.0, ""},
        {"trials generator, p = 0.1", "BM_Generation/0/100", "BM_Variates<BernullyGeom>/100",
         "plain trials loop", 6.0, ""},
        {"trials generator, p = 0.01", "BM_Generation/0/10", "BM_Variates<BernullyGeom>/10",
         "plain trials loop", 6.0, ""},
        {"power, transform, p = 0.5, n = 100", fast(w, 1, 1), "BM_Generation/1/500",
         "generation alone", 0.9, fast(w, 1, 2)},
        {"power, trials, p = 0.5, n = 100", fast(w, 0, 1), "BM_Generation/0/500",
         "generation alone", 0.8, fast(w, 0, 2)},
        {"p-levels, transform, p = 0.5, n = 100", fast(e, 1, 1), "BM_Generation/1/500",
         "generation alone", 0.0, fast(e, 1, 2)},
        {"p-levels, trials, p = 0.5, n = 100", fast(e, 0, 1), "BM_Generation/0/500",
         "generation alone", 0.0, fast(e, 0, 2)},
        {"command p = 0.05, n = 10000, all cores", "BM_Command/0/1/real_time",
         "BM_Command/0/0/real_time", "reference engine", 4.0, ""},
        {"command p = 0.5, n = 1000, all cores", "BM_Command/1/1/real_time",
         "BM_Command/1/0/real_time", "reference engine", 4.0, ""},
        {"sweep 4 p0 x 4 n, transform, all cores", "BM_Sweep/1/0/real_time",
         "BM_Sweep/1/1/real_time", "16 separate runs", 0.0, ""},
        {"sweep 4 p0 x 4 n, trials, all cores", "BM_Sweep/0/0/real_time", "BM_Sweep/0/1/real_time",
         "16 separate runs", 0.0, ""},
    };
    std::printf("\n%-40s %13s  %-20s %7s %7s %9s\n", "workload (one thread unless said)",
                "variates/s", "yardstick", "ratio", "target", "2 threads");
    for (const Row& row : rows) {
        const double rate = r.Rate(row.measured);
        const double base = r.Rate(row.yardstick);
        if (rate <= 0 || base <= 0) continue;
        char target[16] = "";
        if (row.target > 0) std::snprintf(target, sizeof target, ">= %.1f", row.target);
        char speedUp[16] = "";
        if (!row.twoThreads.empty() && r.Rate(row.twoThreads) > 0) {
            std::snprintf(speedUp, sizeof speedUp, "%.2fx", r.Rate(row.twoThreads) / rate);
        }
        std::printf("%-40s %13.3g  %-20s %7.2f %7s %9s\n", row.workload, rate, row.yardstickName,
                    rate / base, target, speedUp);
    }
    std::printf("(kernels: %s; %d processors; speed-up target with 2 threads: >= 1.8x)\n",
                sivrak::kernels::KernelSet::Best().Name(), sivrak::UsableProcessors());

    // The long-period source's kernels against the classic ones, level by level.
    std::printf("\n%-28s %-7s %14s %14s %7s %7s\n", "long-period against classic", "level",
                "philox var/s", "classic var/s", "ratio", "target");
    const auto kernel = [](int source, int method, int p, int level) {
        return "BM_Kernel/" + std::to_string(source) + "/" + std::to_string(method) + "/" +
               std::to_string(p) + "/" + std::to_string(level);
    };
    const struct {
        const char* name;
        int method;
        int p;
        double target;
    } generators[] = {{"transform, p = 0.5", kTransform, 5000, 0.7},
                      {"trials, p = 0.5", kTrials, 5000, 0.3},
                      {"trials, p = 0.01", kTrials, 100, 0.3},
                      {"trials, p = 0.0001", kTrials, 1, 0.0}};
    for (int level = 0; level < 3; ++level) {
        for (const auto& g : generators) {
            const double philox = r.Rate(kernel(kPhilox, g.method, g.p, level));
            const double classic = r.Rate(kernel(kClassic, g.method, g.p, level));
            if (philox <= 0 || classic <= 0) continue;
            char target[16] = "";
            if (g.target > 0) std::snprintf(target, sizeof target, ">= %.1f", g.target);
            std::printf("%-28s %-7s %14.3g %14.3g %7.2f %7s\n", g.name, kLevels[level], philox,
                        classic, philox / classic, target);
        }
    }

    // Two workers against one, study by study.
    std::printf("\n%-8s %-10s %-9s %6s %-8s %11s %11s %9s\n", "source", "method", "p", "n", "study",
                "1 worker/s", "2 workers/s", "speed-up");
    double worst = 0.0;
    for (int source : {kClassic, kPhilox}) {
        for (int method : {kTransform, kTrials}) {
            for (int p : {5000, 500, 10}) {
                for (int n : {100, 10000}) {
                    for (int power : {0, 1}) {
                        const auto name = [&](int workers) {
                            return "BM_Study/" + std::to_string(method) + "/" + std::to_string(p) +
                                   "/" + std::to_string(n) + "/" + std::to_string(power) + "/" +
                                   std::to_string(workers) + "/" + std::to_string(source) +
                                   "/real_time";
                        };
                        const double one = r.Rate(name(1)), two = r.Rate(name(2));
                        if (one <= 0 || two <= 0) continue;
                        worst = worst == 0.0 ? two / one : std::min(worst, two / one);
                        std::printf("%-8s %-10s %-9g %6d %-8s %11.3g %11.3g %8.2fx\n",
                                    source == kPhilox ? "philox" : "classic",
                                    method == kTransform ? "transform" : "trials", p / 10000.0, n,
                                    power ? "power" : "p-levels", one, two, two / one);
                    }
                }
            }
        }
    }
    if (worst > 0) std::printf("(least speed-up: %.2fx; target >= 1.8x)\n", worst);
    const double one = r.Rate("BM_TwoCores/1/real_time"), two = r.Rate("BM_TwoCores/2/real_time");
    if (one > 0 && two > 0) {
        std::printf("(two threads of the trials kernel alone, sharing nothing: %.2fx)\n",
                    two / one);
    }
}
