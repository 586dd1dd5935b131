#pragma once

// The engine's search: iterative deepening over the root moves, a fail-hard negamax
// alpha-beta below them with check extension and killer moves, and a capture-only
// quiescence search. Bounded by a depth, a time limit and a cancel callback; runs
// wholly on its caller's thread, without locks or allocation.

#include "chess/position.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tavrel
{

// The open bounds of every window.
inline constexpr int searchWindow = 1000000;

// A side without legal moves in check at ply p scores p - MateScore.
inline constexpr int MateScore = 100000;

// Iterative deepening stops once the best root score is above this: a mate was found.
inline constexpr int mateFoundScore = 99000;

// Killers are kept and matched for plies below this.
inline constexpr int killerPlies = 64;

// One search in progress: owned by the caller, reusable, and large (keep it on the
// calling thread's stack or in its own object).
struct EngineSearch
{
    // True: every root move gets its own full window, so every root score is exact.
    // False: the root moves share one alpha, so only the best score is exact.
    bool exactRootScores = false;

    // The root's legal moves in generation order and their scores at the last completed
    // depth, from the root side's view; written at the end of a search.
    MoveList rootMoves;
    std::array<std::int32_t, MoveList::capacity> rootScores {};

    // Polled with the clock; empty means only the deadline counts.
    std::function<bool()> cancel;

    std::int64_t deadline = 0;   // steady-clock nanoseconds
    std::int32_t nodes = 0;
    bool aborted = false;        // once set, every search function returns 0 at once

    std::array<std::array<ChessMove, 2>, killerPlies + 1> killers {};
};

struct SearchResult
{
    ChessMove move;              // the no-move value when the position has no legal move
    std::int32_t score = 0;      // centipawns from the side to move's view
    std::int32_t depth = 0;      // the last completed iteration
    std::int32_t nodes = 0;
};

// Starts the clock of a search: deadline = now + the time limit, nodes, abort flag and
// killers cleared, `cancel` replacing the previous callback.
void beginSearch (EngineSearch&, int timeLimitMs, std::function<bool()> cancel) noexcept;

// Sets `aborted` when the deadline has passed or the cancel callback returns true.
void pollSearch (EngineSearch&);

// Searches the root to `maximumDepth` within the time limit and fills the record's root
// lists. One legal move is returned at once with depth 0 and no nodes; with a chance of
// `randomness` a random legal move is returned instead (only the generator advances at 0).
SearchResult searchRoot (EngineSearch&, const ChessPosition& root, int maximumDepth, int timeLimitMs,
                         float randomness, std::uint32_t& rngState, std::function<bool()> cancel);

// Fail-hard negamax to `depth` with check extension; the score lies within [alpha, beta].
int alphaBeta (EngineSearch&, const ChessPosition&, int depth, int alpha, int beta, int ply);

// Captures and promotions only, on top of the static evaluation (stand pat).
int quiescence (EngineSearch&, const ChessPosition&, int alpha, int beta, int ply);

// Captures by victim and attacker, then promotions, then this ply's killers, then the
// rest, keeping generation order among equals. Ply killerPlies or more matches no killers.
void orderMoves (const EngineSearch&, MoveList&, int ply) noexcept;

// One xorshift32 step, stored and returned. A zero state (which would stay zero for
// ever) is replaced by a fixed non-zero seed first.
std::uint32_t nextXorshift (std::uint32_t& state) noexcept;

// The low 24 bits of a generator state as a float in [0, 1).
float uniform24 (std::uint32_t state) noexcept;

} // namespace tavrel
