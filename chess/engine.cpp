/*
 * Picks a reply at a given rating and judges a player's move, both from the list of root moves
 * that searchRoot leaves scored in an EngineSearch. The reply is drawn at random, with weights
 * that shrink as a move loses more against the best. The judgement first tests for a sacrifice by
 * counting material, confirms it with a deeper search, and then grades the remaining loss. Scores
 * are in centipawns from the side to move's view, so a score taken after a move is negated to get
 * the mover's.
 */
#include "chess/engine.h"

#include "chess/evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
    // Both tables are indexed by the MoveQuality values, so their order must follow that enum.
    constexpr std::array<const char*, 6> qualitySuffixes { "", "!!", "!", "?!", "?", "??" };
    constexpr std::array<const char*, 6> qualityWords { "", "Brilliant", "Great move", "Inaccuracy", "Mistake", "Blunder" };

    constexpr int judgeDepth = 3;
    constexpr int judgeTimeLimitMs = 150;
    // A fixed seed starts every judgement from the same random state.
    constexpr std::uint32_t judgeSeed = 0x9E3779B9u;
    constexpr int sacrificeThreshold = 200;
    constexpr int quietAlternativeThreshold = 150;
    constexpr int materialSearchDepth = 8;
    constexpr int deepTimeLimitMs = 220;
    constexpr int deepFirstDepth = 3;
    constexpr int deepLastDepth = 6;

    size_t clampedQuality (int quality) noexcept
    {
        return (size_t) std::clamp (quality, 0, 5);
    }

    // The material the mover is down after `move` and the best captures that follow.
    int materialDrop (const ChessPosition& before, int materialBefore, const ChessMove& move) noexcept
    {
        // After the move the opponent is to move, so the search result is the opponent's balance,
        // and adding it to the mover's old balance gives the drop. From a level position, a reply
        // that wins 300 gives 0 + 300 = 300.
        return materialBefore + materialQuiescence (makeMove (before, move), -searchWindow, searchWindow, materialSearchDepth);
    }

    bool isCaptureOrPromotion (const ChessMove& move) noexcept
    {
        return move.captured != 0 || move.promotion != 0;
    }
}

const char* moveQualitySuffix (int quality) noexcept
{
    return qualitySuffixes[clampedQuality (quality)];
}

const char* moveQualityWord (int quality) noexcept
{
    return qualityWords[clampedQuality (quality)];
}

EngineStrength strengthForElo (int elo) noexcept
{
    // Far beyond where every rule saturates; keeps the arithmetic below from overflowing.
    elo = std::clamp (elo, -100000, 100000);

    // A rating of 800 gives depth 2, temperature 1600 / 22 = 72, window 1700 / 9 = 188 and blunder
    // chance 0.1. From 1000 upward the blunder chance is 0.
    EngineStrength strength;
    strength.depth = elo < 600 ? 1 : elo < 900 ? 2 : elo < 1300 ? 3 : elo < 1700 ? 4 : elo < 2100 ? 5 : 6;
    strength.temperature = std::clamp ((2400 - elo) / 22, 3, 90);
    strength.window = std::clamp ((2500 - elo) / 9, 15, 250);
    // An integer division would make this 0 for every rating; the chance is a fraction.
    strength.blunderChance = std::clamp ((float) (1000 - elo) / 2000.0f, 0.0f, 0.3f);
    return strength;
}

ChessMove chooseEngineMove (const ChessPosition& position, int elo, std::uint32_t& rngState, std::function<bool()> cancel)
{
    const auto strength = strengthForElo (elo);

    EngineSearch search;
    // The weights need the real loss of every root move, not just a bound for those worse than the
    // best.
    search.exactRootScores = true;
    const auto result = searchRoot (search, position, strength.depth, engineTimeLimitMs, 0.0f, rngState, std::move (cancel));
    const int count = search.rootMoves.count;
    if (count < 2 || result.move.isNone())
        return result.move;

    const int best = *std::max_element (search.rootScores.begin(), search.rootScores.begin() + count);
    // The random number is drawn for every rating, even one whose blunder chance is 0.
    const int window = strength.blunderChance > uniform24 (nextXorshift (rngState)) ? blunderWindow : strength.window;

    std::array<double, MoveList::capacity> weights {};
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const int loss = best - search.rootScores[(size_t) i];
        if (loss <= window)
        {
            // The best move has loss 0 and weight 1. At temperature 40, a loss of 40 weighs about
            // 0.37; moves outside the window keep weight 0.
            weights[(size_t) i] = std::exp (-(double) loss / (double) strength.temperature);
            sum += weights[(size_t) i];
        }
    }
    if (! (sum > 0.0))
        return result.move;

    // Walks through the weights until the drawn share is used up. With weights 1 and 0.37, a draw
    // of 0.8 gives a target of 1.096; the first move leaves 0.096 and the second takes it below 0,
    // so the second is played.
    double target = (double) uniform24 (nextXorshift (rngState)) * sum;
    for (int i = 0; i < count; ++i)
    {
        target -= weights[(size_t) i];
        // The weight test keeps an excluded move from being picked when the target is already 0.
        if (weights[(size_t) i] > 0.0 && target <= 0.0)
            return search.rootMoves.moves[(size_t) i];
    }
    // Reached if rounding leaves the target just above 0 after the last move.
    return result.move;
}

MoveQuality qualityOfLoss (int centipawnsLost) noexcept
{
    if (centipawnsLost >= 300)
        return blunder;
    if (centipawnsLost >= 150)
        return mistake;
    if (centipawnsLost >= 70)
        return inaccuracy;
    return ordinary;
}

MoveQuality judgeMove (const ChessPosition& before, const ChessMove& played)
{
    EngineSearch search;
    search.exactRootScores = true;
    std::uint32_t rngState = judgeSeed;
    const auto result = searchRoot (search, before, judgeDepth, judgeTimeLimitMs, 0.0f, rngState, {});
    const auto& rootMoves = search.rootMoves;
    // A forced move earns no praise or blame. Two or more root moves also ensure that alternative
    // below receives a real score.
    if (result.move.isNone() || rootMoves.count < 2)
        return ordinary;

    const int best = result.score;
    int playedScore = best;
    int alternative = -searchWindow;
    for (int i = 0; i < rootMoves.count; ++i)
    {
        const int score = search.rootScores[(size_t) i];
        if (rootMoves.moves[(size_t) i].sameMoveAs (played))
            playedScore = score;
        else
            alternative = std::max (alternative, score);
    }

    const bool playedIsBest = played.sameMoveAs (result.move);
    const int materialBefore = materialBalance (before);

    if (materialDrop (before, materialBefore, played) >= sacrificeThreshold)
    {
        EngineSearch deep;
        const int value = scoreMoveDeep (deep, before, played);
        // When the played move is also the best, one deep search serves for both and the gap is 0.
        // Otherwise the maximum keeps the gap from going negative.
        const int bestValue = playedIsBest ? value : std::max (value, scoreMoveDeep (deep, before, result.move));
        const int gap = bestValue - value;

        // If every other move also drops material, the loss was not a free choice and does not
        // count as a sacrifice.
        const bool quietAlternativeExists = std::any_of (rootMoves.begin(), rootMoves.end(), [&] (const ChessMove& move)
        {
            return ! move.sameMoveAs (played) && materialDrop (before, materialBefore, move) < quietAlternativeThreshold;
        });

        // Brilliant also requires that the move is nearly best, does not leave the mover clearly
        // worse, and was not played with another move already winning by 500.
        if (gap <= 60 && value >= -50 && alternative < 500 && quietAlternativeExists)
            return brilliant;

        // The deeper look can excuse part of the loss the shallow search saw.
        playedScore = std::max (playedScore, best - gap);
    }

    const int loss = best - playedScore;
    // Losses from 31 to 69 come back as ordinary here and so never reach the test for great.
    if (loss > 30)
        return qualityOfLoss (loss);

    const bool mates = gameStatus (makeMove (before, played)) == checkmate;
    const bool winsBackMaterial = played.captured != 0 && materialBefore <= -150;
    const bool onlyGoodMove = best - alternative >= 150 && alternative < 400 && best > -200;
    return ! mates && playedIsBest && ! winsBackMaterial && onlyGoodMove ? great : ordinary;
}

int materialBalance (const ChessPosition& position) noexcept
{
    int balance = 0;
    for (const auto piece : position.board)
        balance += colourOf (piece) * pieceValue[(size_t) kindOf (piece)];
    // The sign flip gives the side to move's view, which the negated recursion in
    // materialQuiescence depends on.
    return balance * position.sideToMove;
}

int materialQuiescence (const ChessPosition& position, int alpha, int beta, int depth) noexcept
{
    // Captures are optional, so the side to move can always settle for the material it has now.
    const int stand = materialBalance (position);
    if (stand >= beta)
        return stand;
    alpha = std::max (alpha, stand);
    if (depth <= 0)
        return alpha;

    MoveList moves;
    generateLegalMoves (position, moves);
    for (const auto& move : moves)
    {
        if (! isCaptureOrPromotion (move))
            continue;
        const int score = -materialQuiescence (makeMove (position, move), -beta, -alpha, depth - 1);
        if (score >= beta)
            return score;
        alpha = std::max (alpha, score);
    }
    return alpha;
}

int scoreMoveDeep (EngineSearch& search, const ChessPosition& position, const ChessMove& move)
{
    beginSearch (search, deepTimeLimitMs, {});
    const ChessPosition child = makeMove (position, move);

    int result = -alphaBeta (search, child, deepFirstDepth, -searchWindow, searchWindow, 1);
    // The depth 3 score is kept as the fallback, and clearing the flag lets pollSearch decide
    // afresh whether depth 4 may start.
    search.aborted = false;

    for (int depth = deepFirstDepth + 1; depth <= deepLastDepth; ++depth)
    {
        pollSearch (search);
        if (search.aborted)
            return result;
        const int score = alphaBeta (search, child, depth, -searchWindow, searchWindow, 1);
        // An interrupted search has no complete score, so the result of the last finished depth is
        // returned.
        if (search.aborted)
            return result;
        result = -score;
    }
    return result;
}

} // namespace tavrel
