#include "chess/evaluation.h"
#include "tests/support/chess/chess_fixtures.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

// Colours swapped and the board turned over: the same position for the other side.
ChessPosition mirrored (const ChessPosition& position)
{
    ChessPosition result = position;
    for (int square = 0; square < 64; ++square)
        result.board[(size_t) (square ^ 56)] = (std::int8_t) -position.board[(size_t) square];
    result.sideToMove = -position.sideToMove;
    return result;
}

struct EvaluationCase
{
    const char* fen;
    int value;
};

TEST (Evaluation, HandComputedValues)
{
    const EvaluationCase cases[] = {
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0 },
        // After 1.e4 the pawn's bonus goes from -20 on e2 to +20 on e4; Black sees -40.
        { "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -40 },
        // No pieces but kings: end-game table alone, d4 40 against a8 -50.
        { "k7/8/8/8/3K4/8/8/8 w - - 0 1", 90 },
        // Pawn e2 100 - 20; the queens (1800 of 6200) weight the middle-game king difference
        // (g1 30, e8 0) by 0.29 and the end-game one (-30, -30) by the rest: 8.7, truncated.
        { "3qk3/8/8/8/8/8/4P3/3Q2K1 w - - 0 1", 88 },
        { "3qk3/8/8/8/8/8/4P3/3Q2K1 b - - 0 1", -88 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (evaluate (fromFen (c.fen)), c.value) << c.fen;
}

TEST (Evaluation, IsTheSameForEitherColour)
{
    for (const auto* fen : { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                             "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
                             "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1" })
    {
        const auto position = fromFen (fen);
        EXPECT_EQ (evaluate (mirrored (position)), evaluate (position)) << fen;
    }
}

} // namespace
} // namespace tavrel
