/*
 * Scores positions from White's view, either at once or through a search on the evaluator's own
 * thread. setPosition raises the generation and, unless the score is already known, leaves the
 * position pending and wakes run. The thread takes the position together with its generation,
 * scores it outside the lock in evaluate, and stores the result only if the generation has not
 * moved since.
 */
#include "editor/board/position_evaluator.h"

#include "chess/evaluation.h"
#include "chess/search.h"

#include <cstdlib>

namespace tavrel
{

namespace
{
    constexpr int searchDepth = 6;
    constexpr int searchMilliseconds = 400;
    constexpr int evaluatorStopMilliseconds = 2000;
    constexpr std::uint32_t searchSeed = 0x9E3779B9u;

    // The side to move has no legal move `plies` plies after the evaluated position:
    // mated (in check) or stalemated, from White's view.
    int scoreWithoutMoves (const ChessPosition& position, int plies) noexcept
    {
        // With White to move (sideToMove 1) and mated after 2 plies this gives -(100000 - 2) =
        // -99998; a later mate lies nearer to zero.
        return isInCheck (position) ? -position.sideToMove * (mateScoreValue - plies) : 0;
    }

    // A mate the search found counts the forced plies played before it.
    int addPlies (int score, int plies) noexcept
    {
        // Ordinary scores hold no distance and pass unchanged. A mate score of 99997 found after 2
        // forced plies becomes 99995, and -99997 becomes -99995.
        if (std::abs (score) <= mateFoundScore)
            return score;
        return score > 0 ? score - plies : score + plies;
    }
}

KnownScore knownScoreOf (const ChessPosition& position, int status) noexcept
{
    if (status == checkmate)
        return { true, -position.sideToMove * mateScoreValue };
    if (status != ongoing)
        return { true, 0 };
    MoveList moves;
    generateLegalMoves (position, moves);
    if (moves.count == 0)
        return { true, scoreWithoutMoves (position, 0) };
    return {};
}

PositionEvaluator::PositionEvaluator() : juce::Thread ("Tavrel eval")
{
    // The thread may enter run at once; the members it uses are already built when the
    // constructor's body starts.
    startThread (juce::Thread::Priority::low);
}

PositionEvaluator::~PositionEvaluator()
{
    // The thread waits without a timeout, so it needs the signal to notice the exit flag; a
    // running search notices it through isStale.
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (evaluatorStopMilliseconds);
}

void PositionEvaluator::setPosition (const ChessPosition& position, int status, int plyCount)
{
    if (position == lastPosition && status == lastStatus && plyCount == lastPlyCount)
        return;
    lastPosition = position;
    lastStatus = status;
    lastPlyCount = plyCount;

    const auto known = knownScoreOf (position, status);
    {
        const juce::ScopedLock held (positionLock);
        const auto next = generation.load() + 1;
        generation.store (next);
        // For a known score this also withdraws an older position the thread has not taken yet.
        pending = ! known.known;
        if (known.known)
        {
            // The score goes in before its generation, so a reader who finds the evaluator settled
            // does not then read the previous score.
            score.store (known.score);
            scoredGeneration.store (next);
            return;
        }
        pendingPosition = position;
    }
    wakeUp.signal();
}

bool PositionEvaluator::isSettled() const noexcept
{
    return scoredGeneration.load() == generation.load();
}

bool PositionEvaluator::isStale (std::uint64_t searched) const noexcept
{
    return threadShouldExit() || generation.load() != searched;
}

void PositionEvaluator::run()
{
    while (! threadShouldExit())
    {
        wakeUp.wait (-1);
        // Looks again after each search without waiting, since a position may have arrived
        // meanwhile.
        while (! threadShouldExit())
        {
            ChessPosition position;
            std::uint64_t searched = 0;
            {
                const juce::ScopedLock held (positionLock);
                if (! pending)
                    break;
                position = pendingPosition;
                pending = false;
                searched = generation.load();
            }

            const auto outcome = evaluate (position, searched);
            if (! outcome.finished)
                continue;
            const juce::ScopedLock held (positionLock);
            // Checked under the lock that setPosition holds: otherwise a new known score could
            // land between the check and the store and be overwritten.
            if (generation.load() == searched)
            {
                score.store (outcome.score);
                scoredGeneration.store (searched);
            }
        }
    }
}

PositionEvaluator::SearchOutcome PositionEvaluator::evaluate (const ChessPosition& start, std::uint64_t searched)
{
    // A forced reply scores as what follows it; a position without moves is an end.
    auto position = start;
    MoveList moves;
    int plies = 0;
    for (;;)
    {
        generateLegalMoves (position, moves);
        if (moves.count == 0)
            return { true, scoreWithoutMoves (position, plies) };
        if (moves.count > 1 || plies == forcedPliesFollowed)
            break;
        position = makeMove (position, moves.moves[0]);
        ++plies;
    }
    // Still one forced move after the last ply followed: the static evaluation stands in for the
    // search.
    if (moves.count == 1)
        return { true, position.sideToMove * tavrel::evaluate (position) };

    EngineSearch search;
    auto rngState = searchSeed;
    const auto result = searchRoot (search, position, searchDepth, searchMilliseconds, 0.0f, rngState,
                                    [this, searched] { return isStale (searched); });
    // A cancelled search returns too, but its result must not count.
    if (isStale (searched))
        return {};
    return { true, position.sideToMove * addPlies (result.score, plies) };
}

} // namespace tavrel
