#pragma once

#include "chess/notation.h"
#include "chess/position.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tavrel
{

inline ChessPosition fromFen (const std::string& fen)
{
    ChessPosition position;
    EXPECT_TRUE (positionFromFen (position, fen)) << fen;
    return position;
}

// The legal move whose SAN (with its check mark) is `san`; the no-move value if none.
inline ChessMove legalMove (const ChessPosition& position, const std::string& san)
{
    MoveList moves;
    generateLegalMoves (position, moves);
    for (const auto& move : moves)
        if (moveToSan (position, move) == san)
            return move;
    ADD_FAILURE() << "no legal move " << san;
    return {};
}

// The first `plies` moves (coordinate texts, at most 626) of a long game that nothing ends:
// the knights step out and back, and every 64 plies both sides push a pawn, which keeps the
// fifty-move count low. Repeated positions end nothing here.
inline std::vector<std::string> knightShuffle (int plies)
{
    const std::array<const char*, 4> knights { "g1f3", "g8f6", "f3g1", "f6g8" };
    const std::array<const char*, 16> pawns { "a2a3", "a7a6", "a3a4", "a6a5", "h2h3", "h7h6", "h3h4", "h6h5",
                                              "b2b3", "b7b6", "d2d3", "d7d6", "e2e3", "e7e6", "c2c3", "c7c6" };
    EXPECT_LE (plies, 8 * 66 + 98) << "no pawn is left to push: the fifty-move rule would end the game";
    std::vector<std::string> moves;
    for (size_t pawn = 0; (int) moves.size() < plies; pawn += 2)
    {
        for (int ply = 0; ply < 64 && (int) moves.size() < plies; ++ply)
            moves.push_back (knights[(size_t) ply % knights.size()]);
        for (size_t side = 0; side < 2 && pawn < pawns.size() && (int) moves.size() < plies; ++side)
            moves.push_back (pawns[pawn + side]);
    }
    return moves;
}

} // namespace tavrel
