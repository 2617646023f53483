#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Shows the usual table and keeps each benchmark's time per iteration, so a program can print
// the ratio of two of them measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                // Both of a pair use the same time unit, so the ratio needs no conversion.
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    double time(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }
    void printRatio(const char* label, const std::string& ours, const std::string& baseline,
                    double goal) const {
        if (time(ours) <= 0 || time(baseline) <= 0) {
            return;  // one of the pair was filtered out
        }
        const double ratio = time(ours) / time(baseline);
        std::printf("%s: %.3f (goal <= %.2f)\n", label, ratio, goal);
    }

  private:
    std::map<std::string, double> seconds_;
};

inline int runWithRatios(int argc, char** argv, RatioReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The same, each benchmark run `repetitions` times and reported by its aggregates only, so that
// a program can compare medians ("<name>_median"): drawing times on a shared machine swing from
// run to run.
inline int runWithMedians(int argc, char** argv, int repetitions, RatioReporter& reporter) {
    std::vector<std::string> added = {"--benchmark_repetitions=" + std::to_string(repetitions),
                                      "--benchmark_report_aggregates_only=true"};
    std::vector<char*> args(argv, argv + argc);
    for (std::string& arg : added) {
        args.push_back(arg.data());
    }
    return runWithRatios(static_cast<int>(args.size()), args.data(), reporter);
}
