#pragma once

// The static evaluation: material and piece-square tables, with the king's table
// blended from middle game to end game by the non-pawn material left on the board.

#include "chess/position.h"

#include <array>

namespace tavrel
{

// Centipawns by piece kind 0..6; the king counts 0.
inline constexpr std::array<int, 7> pieceValue { 0, 100, 320, 330, 500, 900, 0 };

// Non-pawn material of both sides at which the middle-game king table has full weight.
inline constexpr int fullPhaseMaterial = 6200;

// The position's value in centipawns from the side to move's view.
int evaluate (const ChessPosition&) noexcept;

} // namespace tavrel
