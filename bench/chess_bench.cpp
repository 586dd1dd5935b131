#include "chess/position.h"
#include "tests/chess/perft.h"

#include <benchmark/benchmark.h>

namespace
{

void perftFromStart (benchmark::State& state)
{
    const auto position = tavrel::startPosition();
    std::uint64_t leaves = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (leaves = tavrel::perft (position, 5));
    state.counters["leaves"] = (double) leaves;
    state.counters["leaves/s"] = benchmark::Counter ((double) leaves, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (perftFromStart)->Unit (benchmark::kMillisecond);

} // namespace
