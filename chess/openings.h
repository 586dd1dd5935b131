#pragma once

// Opening names: a fixed table of named openings, each given by the SAN moves that reach
// it from the start position, and the name of the opening a game is in.

#include "chess/position.h"

#include <span>
#include <string>
#include <string_view>

namespace tavrel
{

struct OpeningRow
{
    std::string_view moves;   // SAN from the start position, separated by single blanks
    std::string_view name;
};

// The plies after which a game's positions are still looked up.
constexpr int openingSearchPlies = 40;

// The opening table, in its fixed order.
std::span<const OpeningRow> openingTable() noexcept;

// The position's FEN cut before its second blank: the placement, a blank and the side
// letter, so that transpositions meet whatever the castling rights, en passant and clocks.
std::string openingKey (const ChessPosition&);

// The name of the opening a game is in, or an empty text. `history[0]` is the game's first
// position and `history[i]` the position after ply i (i = 1 .. plyCount); the deepest of the
// first openingSearchPlies positions found in the table names the game. A game not started
// from the standard start position has no name. The text lives until the program ends.
// Builds the name table now instead of on first use, for a caller that will ask while
// holding a lock it must not hold long.
void prepareOpeningNames();

std::string_view openingName (const ChessPosition* history, int plyCount);

} // namespace tavrel
