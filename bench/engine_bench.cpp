#include "chess/engine.h"
#include "chess/notation.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{

using namespace tavrel;

// Middle games from the usual test suites and main-line openings.
constexpr std::array middleGames {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
};

ChessPosition fromFen (const char* fen)
{
    ChessPosition position;
    positionFromFen (position, fen);
    return position;
}

void setNodeCounters (benchmark::State& state, std::int64_t nodes)
{
    state.counters["nodes"] = (double) nodes;
    state.counters["nodes/s"] = benchmark::Counter ((double) nodes, benchmark::Counter::kIsIterationInvariantRate);
}

// Every middle game to a fixed depth, with shared or exact root windows. The node total
// is a signature: it changes only when the search does.
void searchToFixedDepth (benchmark::State& state)
{
    const bool exactRootScores = state.range (0) != 0;
    const int depth = (int) state.range (1);

    std::int64_t nodes = 0;
    for (auto _ : state)
    {
        nodes = 0;
        for (const auto* fen : middleGames)
        {
            EngineSearch search;
            search.exactRootScores = exactRootScores;
            std::uint32_t rng = 1;
            nodes += searchRoot (search, fromFen (fen), depth, 3600000, 0.0f, rng, {}).nodes;
        }
    }
    setNodeCounters (state, nodes);
}

BENCHMARK (searchToFixedDepth)->ArgNames ({ "exact", "depth" })->Args ({ 0, 5 })->Args ({ 1, 4 })->Unit (benchmark::kMillisecond);

// The depth the engine completes within its time limit at Elo 2400, as its move choice
// searches: from the start position (0) and from a middle game (1).
void depthAtFullStrength (benchmark::State& state)
{
    const auto position = state.range (0) == 0 ? startPosition() : fromFen (middleGames[1]);
    const auto strength = strengthForElo (2400);

    SearchResult result;
    for (auto _ : state)
    {
        EngineSearch search;
        search.exactRootScores = true;
        std::uint32_t rng = 1;
        result = searchRoot (search, position, strength.depth, engineTimeLimitMs, 0.0f, rng, {});
    }
    state.counters["depth"] = result.depth;
    setNodeCounters (state, result.nodes);
}

BENCHMARK (depthAtFullStrength)->ArgName ("middleGame")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace
