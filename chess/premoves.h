#pragma once

// Premoves: moves the player queues while the opponent thinks, planned on a board
// where the opponent's replies are not guessed.

#include "chess/position.h"

#include <span>

namespace tavrel
{

// The position after `side` plays `premoves` in turn with no replies between them:
// `side` is to move, and no en-passant square is set.
ChessPosition positionAfterPremoves (const ChessPosition&, std::span<const ChessMove> premoves, int side) noexcept;

// The first pseudo-legal move of the side to move in `afterQueued` from `from` to `to`,
// or the no-move value; whether it is legal is known only when its turn comes.
ChessMove findPremove (const ChessPosition& afterQueued, int from, int to) noexcept;

} // namespace tavrel
