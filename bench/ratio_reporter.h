// A console reporter that also keeps each benchmark's rate, so a benchmark program can print
// ratios of figures measured in the same run (absolute times on a shared machine say little).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions, the best repetition counts: on a shared machine the
        // slower ones measure the other work as well.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) continue;
            auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            double& rate = m_rates[run.benchmark_name()];
            rate = std::max(rate, static_cast<double>(it->second.value));
        }
    }

    // items per second of the named benchmark, 0 when it did not run.
    double Rate(const std::string& name) const {
        auto it = m_rates.find(name);
        return it == m_rates.end() ? 0.0 : it->second;
    }

    // Prints "label: a / b = ratio" for each pair whose figures both ran.
    void PrintRatios(const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>&
                         ratios) const {
        std::printf("\nRatios (items per second, same run):\n");
        for (const auto& [label, names] : ratios) {
            const double a = Rate(names.first);
            const double b = Rate(names.second);
            if (a > 0 && b > 0) std::printf("  %-48s %8.3f\n", label.c_str(), a / b);
        }
    }

  private:
    std::map<std::string, double> m_rates;
};

// Runs the registered benchmarks with the reporter and prints the ratios.
inline int RunWithRatios(
    int argc, char** argv,
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return 0;
}
