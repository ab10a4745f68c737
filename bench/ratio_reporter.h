// The console reporter of the benches that print ratios: it keeps each
// benchmark's time per iteration (the median when runs are repeated).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.str();
            if (aggregate || !medians_.count(name)) times[name] = run.GetAdjustedRealTime();
            if (aggregate) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

  private:
    std::set<std::string> medians_;
};
