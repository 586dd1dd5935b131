#pragma once

#include "chess/notation.h"
#include "chess/position.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace tavrel
