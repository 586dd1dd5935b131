#pragma once

// FEN and SAN text for positions and moves.

#include "chess/position.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel
{

// The FEN text of a position; the clocks are written but never read back.
std::string positionToFen (const ChessPosition&);

// The first two FEN fields, placement and side letter ("rnbqkbnr/.../RNBQKBNR w"), held in
// the value itself so that a caller asking for many positions allocates nothing.
struct FenBoardAndSide
{
    std::array<char, 80> text {};   // 64 squares, 7 slashes, a blank and the side letter fit
    std::uint8_t length = 0;

    std::string_view view() const noexcept { return { text.data(), length }; }
};

// The placement and side letter of a position's FEN.
FenBoardAndSide fenBoardAndSide (const ChessPosition&) noexcept;

// Reads FEN leniently: clocks are ignored, an unknown side letter means white and
// an en-passant field is taken without range check (an impossible square stays
// inert). Fails when either king is missing or the side not to move is in check.
// `out` is written only on success.
bool positionFromFen (ChessPosition& out, std::string_view fen);

// "e4" for square 28.
std::string squareName (int square);

// The move as origin and target square names ("e2e4"), with the promotion kind's
// letter after them for a promotion ("e7e8q").
std::string moveToCoordinates (const ChessMove&);

// The legal move of `position` that a coordinate text names ("e2e4", "e7e8q"), or no
// move. A promotion without its letter is the queen the rules promote to; a letter on a
// move that is no promotion, or one naming another piece, names no move.
ChessMove findCoordinateMove (const ChessPosition& position, std::string_view text) noexcept;

// SAN of a legal move of `before`, with "+" or "#"; never disambiguated.
std::string moveToSan (const ChessPosition& before, const ChessMove&);

// Plays the legal move that `san` names; false leaves the position unchanged.
// Check marks are ignored; an undisambiguated text plays the first generated move.
bool applySanMove (ChessPosition& position, std::string_view san);

} // namespace tavrel
