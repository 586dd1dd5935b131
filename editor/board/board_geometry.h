#pragma once

// The board's geometry and the positions it draws, as pure functions: which square a
// point falls on, where a square's cell lies, the order in which the squares light up
// from the centre, the squares a move passes and the position with the premoves played.

#include "chess/position.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <span>

namespace tavrel
{

// The square under a point of a board whose cells are `cell` wide, or -1 off the board.
// A flipped board is seen from Black's side (both axes mirrored).
int squareAtPoint (juce::Point<float>, float cell, bool flipped) noexcept;

// The full cell of a square.
juce::Rectangle<float> squareCell (int square, float cell, bool flipped) noexcept;

// Each square's place in the order from the centre outward (d4 0, e4 1, e5 2, d5 3).
const std::array<int, 64>& centreOutRanks() noexcept;

// The squares a move lights up in turn: a knight's origin, corner (the long leg first)
// and target; any other piece's origin, every square stepped over, and target.
struct MovePath
{
    std::array<int, 8> squares {};
    int count = 0;
};
MovePath movePathOf (const ChessMove&) noexcept;

// The position with the user's queued premoves played on it in turn, each with the user
// to move and no en-passant square. A premove whose piece is no longer on its origin
// (the opponent took it) ends the line there: it and the ones behind it were planned on
// a piece that is gone.
struct PremoveLine
{
    ChessPosition position;
    int premovesShown = 0;
};
PremoveLine playPremoveLine (const ChessPosition&, std::span<const ChessMove> premoves, int humanSide) noexcept;

} // namespace tavrel
