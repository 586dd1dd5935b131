#pragma once

// The engine's character: a reply chosen at a playing strength given as an Elo
// rating, and the judging of a player's move from brilliant to blunder.

#include "chess/position.h"
#include "chess/search.h"

#include <cstdint>
#include <functional>

namespace tavrel
{

enum MoveQuality : int
{
    ordinary = 0,
    brilliant = 1,    // a sound sacrifice
    great = 2,        // the only good move
    inaccuracy = 3,
    mistake = 4,
    blunder = 5
};

// "!!", "!", "?!", "?", "??", or "" for an ordinary move; out-of-range values are clamped.
const char* moveQualitySuffix (int quality) noexcept;

// "Brilliant", "Great move", "Inaccuracy", "Mistake", "Blunder", or "" for an ordinary move.
const char* moveQualityWord (int quality) noexcept;

// What an Elo rating makes of the engine.
struct EngineStrength
{
    int depth;             // maximum search depth
    int temperature;       // centipawns of loss per factor e in a move's weight
    int window;            // moves losing more than this against the best are never played
    float blunderChance;   // chance of widening the window to blunderWindow for one move
};

inline constexpr int blunderWindow = 350;
inline constexpr int engineTimeLimitMs = 4000;

EngineStrength strengthForElo (int elo) noexcept;

// Searches with exact root scores at the strength of `elo`, then picks a move at random
// with weights falling off exponentially with its loss against the best move. Returns
// the no-move value only when the position has no legal move.
ChessMove chooseEngineMove (const ChessPosition&, int elo, std::uint32_t& rngState, std::function<bool()> cancel);

// The quality of `played`, which must be a legal move of `before`.
MoveQuality judgeMove (const ChessPosition& before, const ChessMove& played);

// The quality a move earns by its loss against the best move alone: blunder from 300
// centipawns, mistake from 150, inaccuracy from 70, otherwise ordinary.
MoveQuality qualityOfLoss (int centipawnsLost) noexcept;

// Material (pieceValue) from the side to move's view.
int materialBalance (const ChessPosition&) noexcept;

// Fail-soft material-only search of captures and promotions, `depth` plies deep.
int materialQuiescence (const ChessPosition&, int alpha, int beta, int depth) noexcept;

// The score of `move` from the mover's view: a full-window search of the reply position
// to depth 3, then deeper up to 6 while 220 ms last.
int scoreMoveDeep (EngineSearch&, const ChessPosition&, const ChessMove& move);

} // namespace tavrel
