#pragma once

// The game as the plug-in state stores it: the position before the first recorded ply,
// each ply as "origin-target-promotion;" with its MoveQuality, and the live position.
// A stored game is replayed move by move, so only legal plies ever enter the game.

#include "chess/position.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel
{

// The game's history holds this many plies; one more restarts it.
inline constexpr int maxRecordedPlies = 511;

struct StoredPly
{
    ChessMove move;
    std::uint8_t quality = 0;            // MoveQuality, 0..5
    std::array<char, 12> san {};         // NUL-terminated, cut to 11 characters
    ChessPosition after;
};

struct StoredGame
{
    ChessPosition start;                 // before the first recorded ply
    std::vector<StoredPly> plies;        // at most maxRecordedPlies
    ChessPosition position;              // the live position
};

// "12-28-0;52-36-0;": each ply's origin, target and promotion kind.
juce::String movesText (const StoredGame&);

// "0,4,": each ply's MoveQuality.
juce::String qualitiesText (const StoredGame&);

// The game the two texts give from `start`: groups of `moves` (empty ones skipped) are
// played while each names a legal move (the last match when several do) and the history
// has room; the n-th piece of `qualities` is the n-th ply's MoveQuality, none (0) when it
// is missing or outside 0..5. Numbers are read as leniently as they always were: a piece
// that is no number reads 0.
StoredGame replayGame (const ChessPosition& start, const juce::String& moves, const juce::String& qualities);

// A FEN text read with its move clocks, which a stored position keeps; false when the
// text is no position (`out` then unchanged).
bool readStoredPosition (ChessPosition& out, const juce::String& fen);

} // namespace tavrel
