/*
 * Times two chess operations on inputs built before the timed loops start: a perft to depth 5 from
 * the start position, and the lookup of an opening's name in a game's position history. That
 * history comes from replaying the game move by move.
 */
#include "chess/notation.h"
#include "chess/openings.h"
#include "chess/position.h"
#include "tests/chess/perft.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

void perftFromStart (benchmark::State& state)
{
    const auto position = tavrel::startPosition();
    std::uint64_t leaves = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (leaves = tavrel::perft (position, 5));
    state.counters["leaves"] = (double) leaves;
    // The library multiplies this by the iteration count and divides by the measured time, so the
    // leaves of one iteration suffice.
    state.counters["leaves/s"] = benchmark::Counter ((double) leaves, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (perftFromStart)->Unit (benchmark::kMillisecond);

// A closed Ruy Lopez of 40 plies: the most positions a game's name is looked up in.
void openingNameOf40Plies (benchmark::State& state)
{
    std::vector<tavrel::ChessPosition> history { tavrel::startPosition() };
    std::istringstream moves ("e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 "
                              "Nbd2 Bb7 Bc2 Re8 Nf1 Bf8 Ng3 g6 a4 c5 d5 c4 Bg5 h6 Be3 Nc5 Qd2 h5 Bg5 Be7");
    for (std::string san; moves >> san;)
    {
        // Each move is played on a copy of the last position, so 40 plies leave 41 positions.
        history.push_back (history.back());
        if (! tavrel::applySanMove (history.back(), san))
            state.SkipWithError (("illegal move " + san).c_str());
    }
    const int plyCount = (int) history.size() - 1;

    for (auto _ : state)
        benchmark::DoNotOptimize (tavrel::openingName (history.data(), plyCount));
    state.SetLabel (std::string (tavrel::openingName (history.data(), plyCount)));
}

BENCHMARK (openingNameOf40Plies)->Unit (benchmark::kMicrosecond);

} // namespace
