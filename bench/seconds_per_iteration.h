#pragma once

// Wall seconds one iteration of a benchmark's loop took, so a benchmark can be read as a
// ratio to another measured earlier in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace Framework::Bench
{

template <typename Work>
double SecondsPerIteration(benchmark::State& state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

}  // namespace Framework::Bench
