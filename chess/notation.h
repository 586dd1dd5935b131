#pragma once

// FEN and SAN text for positions and moves.

#include "chess/position.h"

#include <string>
#include <string_view>

namespace tavrel
{

// The FEN text of a position; the clocks are written but never read back.
std::string positionToFen (const ChessPosition&);

// Reads FEN leniently: clocks are ignored, an unknown side letter means white and
// an en-passant field is taken without range check (an impossible square stays
// inert). Fails when either king is missing or the side not to move is in check.
// `out` is written only on success.
bool positionFromFen (ChessPosition& out, std::string_view fen);

// "e4" for square 28.
std::string squareName (int square);

// SAN of a legal move of `before`, with "+" or "#"; never disambiguated.
std::string moveToSan (const ChessPosition& before, const ChessMove&);

// Plays the legal move that `san` names; false leaves the position unchanged.
// Check marks are ignored; an undisambiguated text plays the first generated move.
bool applySanMove (ChessPosition& position, std::string_view san);

} // namespace tavrel
