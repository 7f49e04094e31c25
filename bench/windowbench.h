#pragma once

// What the benchmarks that drive the till's real windows offscreen share.

#include "support/windowdriver.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace windowbench {

// The sample at that share of the sorted samples (0.5: the median).
inline double percentile(std::vector<double> samples, double share)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(share * double(samples.size())))];
}

// A window step that fails says so on the error stream, as the summaries do: the standard
// output holds the benchmark's report alone (--benchmark_format=json stays JSON).
class FailuresToErrorStream : public ::testing::EmptyTestEventListener
{
    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (result.failed())
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                result.line_number(), result.message());
    }
};

// The program's main. A process the benchmark started for a part of its own (the variable
// partVariable set in its environment) runs part instead of the benchmarks.
inline int main(int argc, char **argv, const char *partVariable = nullptr, int (*part)() = nullptr)
{
    // The sales window covers the screen: on the platform's 800x600 default it is squeezed
    // below its size, and every scan repaints a sideways scroll bar the till never shows.
    zemtest::useTillScreen();
    QApplication app(argc, argv);
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    listeners.Append(new FailuresToErrorStream);
    if (part && qEnvironmentVariableIsSet(partVariable))
        return part();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace windowbench
