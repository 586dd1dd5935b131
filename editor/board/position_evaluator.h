#pragma once

// Scores the game's positions for the evaluation bar on a thread of its own ("Tavrel
// eval", low priority), with the engine's search at a fixed depth and time. A position
// handed over while a search runs cancels that search; the thread then takes the newest.
//
// Every new position moves a generation on under the lock, and a search stores its score
// only while its generation is still the newest, so the score never belongs to an older
// position than the last one handed over; a finished game's score (mate or draw) is set
// at once and no search still running can overwrite it.

#include "chess/position.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace tavrel
{

// Score that stands for a mate in centipawns; a mate p plies ahead scores
// mateScoreValue - p for the mating side.
inline constexpr int mateScoreValue = 100000;

// Forced replies (a single legal move) are played through, at most this many plies,
// before the search starts: the search cannot score a position with one move.
inline constexpr int forcedPliesFollowed = 8;

// What a position is worth before any search: known for a finished game and for a
// position without legal moves (mate or stalemate), from White's view.
struct KnownScore
{
    bool known = false;
    int score = 0;
};

// The score of a game status (1 checkmate: the side to move lost; other ends: 0), or of
// a position whose side to move has no legal move; unknown for a game that goes on.
KnownScore knownScoreOf (const ChessPosition&, int status) noexcept;

class PositionEvaluator : private juce::Thread
{
public:
    PositionEvaluator();
    ~PositionEvaluator() override;

    // Message thread: the game's position as each snapshot brings it. The same position
    // with the same status and ply count again changes nothing.
    void setPosition (const ChessPosition&, int status, int plyCount);

    // Centipawns from White's view; mates near +-mateScoreValue. Any thread.
    int getScore() const noexcept { return score.load(); }

    // True when the score belongs to the last position handed over (its search has ended,
    // or it needed none). Any thread.
    bool isSettled() const noexcept;

private:
    struct SearchOutcome
    {
        bool finished = false;   // false: cancelled, nothing to store
        int score = 0;           // from White's view
    };

    void run() override;
    SearchOutcome evaluate (const ChessPosition&, std::uint64_t generation);
    bool isStale (std::uint64_t generation) const noexcept;

    // Guards the pending position and flag, the generation's moves and the stores of
    // `score` and `scoredGeneration`.
    juce::CriticalSection positionLock;
    juce::WaitableEvent wakeUp;
    ChessPosition pendingPosition = [] { ChessPosition empty; empty.castlingRights = 15; return empty; }();
    bool pending = false;
    std::atomic<std::uint64_t> generation { 0 };
    std::atomic<std::uint64_t> scoredGeneration { 0 };
    std::atomic<int> score { 0 };

    // The message thread's own: what it handed over last.
    ChessPosition lastPosition;
    int lastStatus = -1, lastPlyCount = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PositionEvaluator)
};

} // namespace tavrel
