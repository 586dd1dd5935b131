#pragma once

#include "chess/position.h"

#include <cstdint>

namespace tavrel
{

// Leaf nodes of the legal move tree `depth` plies deep.
inline std::uint64_t perft (const ChessPosition& position, int depth)
{
    MoveList moves;
    generateLegalMoves (position, moves);
    if (depth <= 1)
        return depth == 1 ? (std::uint64_t) moves.count : 1;

    std::uint64_t leaves = 0;
    for (const auto& move : moves)
        leaves += perft (makeMove (position, move), depth - 1);
    return leaves;
}

} // namespace tavrel
