#pragma once

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// Runs the benchmarks registered so far with the command line's options; in quick mode each
// once, as briefly as Google Benchmark allows, only to show that it still works.
inline int runRegisteredBenchmarks(int argc, char **argv, bool quick)
{
    std::vector<char *> args(argv, argv + argc);
    std::string minTime = "--benchmark_min_time=0.001";
    if (quick)
        args.push_back(minTime.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
