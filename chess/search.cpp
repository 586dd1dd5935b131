/*
 * Picks a move for the side to move by searching the root's legal moves one ply deeper per
 * iteration. searchRoot scores each root move through rootChildScore, which handles the replies
 * and hands deeper plies to alphaBeta; that in turn ends in quiescence. Scores are from the view
 * of the side to move, so each step down negates the score and swaps the window. EngineSearch
 * carries the shared state: node count, killers, deadline and abort flag. beginSearch must reset
 * it first, and a caller must test `aborted` before using a child's score, because an aborted call
 * returns a meaningless 0.
 */
#include "chess/search.h"

#include "chess/evaluation.h"

#include <algorithm>
#include <chrono>

namespace tavrel
{

namespace
{
    constexpr int pollInterval = 2048;
    // Compared with the ply counted from the root, not from where quiescence began, so a deeper
    // main search leaves fewer plies of captures.
    constexpr int quiescencePlyCap = 40;
    constexpr std::uint32_t fallbackSeed = 0x9E3779B9u;

    std::int64_t steadyNanoseconds() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // The clock and the callback are consulted only at multiples of pollInterval, so an abort can
    // come up to 2047 nodes after the deadline. The functions that call this test `aborted` right
    // after it.
    void countNode (EngineSearch& search)
    {
        if (++search.nodes % pollInterval == 0)
            pollSearch (search);
    }

    // The mover's king before a move stays where it was unless the king itself moves.
    bool leavesKingAttacked (const ChessPosition& after, const ChessMove& move, int moverKingBefore) noexcept
    {
        // `after` already has the opponent to move, so the mover is the other colour. Without a
        // king the square is -1, which isSquareAttacked reports as not attacked.
        const int mover = -after.sideToMove;
        const int kingNow = kindOf (move.piece) == king ? kingSquare (after, mover) : moverKingBefore;
        return isSquareAttacked (after, kingNow, -mover);
    }

    bool isCheckmated (const ChessPosition& position) noexcept
    {
        // The cheap check test comes first, so that legal moves are generated only for positions
        // that can be mate.
        if (! isInCheck (position))
            return false;
        MoveList legal;
        generateLegalMoves (position, legal);
        return legal.count == 0;
    }

    // The fifty-move rule ends the game with a draw, unless the move that reached it mated.
    int fiftyMoveScore (const ChessPosition& position, int ply) noexcept
    {
        return isCheckmated (position) ? ply - MateScore : 0;
    }

    void storeKiller (EngineSearch& search, const ChessMove& move, int ply) noexcept
    {
        // Captures are ordered by their own key and need no killer slot. The ply test keeps the
        // index inside the table, since check extensions can carry a line well past the nominal
        // depth.
        if (move.captured != 0 || ply >= killerPlies)
            return;
        auto& slots = search.killers[(size_t) ply];
        slots[1] = slots[0];
        slots[0] = move;
    }

    int orderKey (const EngineSearch& search, const ChessMove& move, int ply) noexcept
    {
        // The victim's value weighs a hundred times the attacker's, so the attacker mainly
        // separates captures of equal victims, the cheaper one first. A promotion that captures is
        // keyed here, as a capture.
        if (move.captured != 0)
            return 10000 + 10 * pieceValue[(size_t) kindOf (move.captured)] - pieceValue[(size_t) kindOf (move.piece)] / 10;
        if (move.promotion != 0)
            return 9000;
        if (ply < killerPlies)
        {
            const auto& slots = search.killers[(size_t) ply];
            if (move.sameMoveAs (slots[0]) || move.sameMoveAs (slots[1]))
                return 8000;
        }
        return 0;
    }

    // The score of the position after a root move, from its own side's view, at iteration
    // `iterationDepth`. With shared root windows the root's best so far caps the window,
    // so a move that cannot beat it comes back as exactly that bound.
    int rootChildScore (EngineSearch& search, const ChessPosition& child, int iterationDepth, int best)
    {
        const bool inCheck = isInCheck (child);
        // A side in check gets its ply back, as in alphaBeta. At iteration 1 a quiet child has 0
        // left and goes to quiescence, while a child in check has 1 left and tries its replies.
        const int remaining = inCheck ? iterationDepth : iterationDepth - 1;
        // With a shared window and a best of 50, the opponent needs only a reply worth -50 or more
        // to refute the root move, so childBeta is -50. Two plies down the root side moves again,
        // and its alpha is 50 unnegated.
        const int childBeta = search.exactRootScores ? searchWindow : -best;
        const int replyAlpha = search.exactRootScores ? -searchWindow : best;

        if (remaining <= 0)
            return quiescence (search, child, -searchWindow, childBeta, 1);

        MoveList replies;
        generatePseudoLegalMoves (child, replies);
        orderMoves (search, replies, 1);

        const int kingBefore = kingSquare (child, child.sideToMove);
        int running = -searchWindow;
        int legalReplies = 0;
        for (const auto& reply : replies)
        {
            const ChessPosition after = makeMove (child, reply);
            if (leavesKingAttacked (after, reply, kingBefore))
                continue;

            const int score = -alphaBeta (search, after, remaining - 1, replyAlpha, -running, 2);
            if (search.aborted)
                return 0;
            if (score >= childBeta)
            {
                storeKiller (search, reply, 1);
                return childBeta;
            }
            running = std::max (running, score);
            ++legalReplies;
        }

        // The mate is at ply 1, so the root sees MateScore - 1 = 99999 after negation, which is
        // above mateFoundScore. Without check it is stalemate, a 0.
        if (legalReplies == 0)
            return inCheck ? 1 - MateScore : 0;
        return running;
    }

    // Stable, highest score first: equal scores keep their previous relative order.
    void sortRootOrder (std::array<int, MoveList::capacity>& order, const std::array<std::int32_t, MoveList::capacity>& scores, int count) noexcept
    {
        // Sorts indices, not moves. Under a shared window a later move that fails comes back equal
        // to the best, so stability is what keeps the true best in front: scores 10, 30, 30 give
        // the order 1, 2, 0.
        for (int i = 1; i < count; ++i)
        {
            const int index = order[(size_t) i];
            int j = i;
            for (; j > 0 && scores[(size_t) order[(size_t) j - 1]] < scores[(size_t) index]; --j)
                order[(size_t) j] = order[(size_t) j - 1];
            order[(size_t) j] = index;
        }
    }
}

void beginSearch (EngineSearch& search, int timeLimitMs, std::function<bool()> cancel) noexcept
{
    search.cancel = std::move (cancel);
    // Widened before multiplying: in 32 bits, limits above 2147 ms would overflow.
    search.deadline = steadyNanoseconds() + (std::int64_t) timeLimitMs * 1000000;
    search.nodes = 0;
    search.aborted = false;
    for (auto& slots : search.killers)
        slots = { ChessMove {}, ChessMove {} };
}

void pollSearch (EngineSearch& search)
{
    // The callback is tested for emptiness because calling an empty std::function throws. The flag
    // is only ever set here; beginSearch alone clears it.
    if (steadyNanoseconds() >= search.deadline || (search.cancel && search.cancel()))
        search.aborted = true;
}

std::uint32_t nextXorshift (std::uint32_t& state) noexcept
{
    std::uint32_t x = state != 0 ? state : fallbackSeed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

float uniform24 (std::uint32_t state) noexcept
{
    // A float holds 24-bit integers exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return (float) (state & 0xFFFFFFu) * 0x1.0p-24f;
}

void orderMoves (const EngineSearch& search, MoveList& list, int ply) noexcept
{
    std::array<int, MoveList::capacity> keys;
    for (int i = 0; i < list.count; ++i)
        keys[(size_t) i] = orderKey (search, list.moves[(size_t) i], ply);

    // Insertion sort: stable, and the lists are short.
    for (int i = 1; i < list.count; ++i)
    {
        const ChessMove move = list.moves[(size_t) i];
        const int key = keys[(size_t) i];
        int j = i;
        // The strict comparison stops at an equal key, which keeps generation order among equals.
        for (; j > 0 && keys[(size_t) j - 1] < key; --j)
        {
            list.moves[(size_t) j] = list.moves[(size_t) j - 1];
            keys[(size_t) j] = keys[(size_t) j - 1];
        }
        list.moves[(size_t) j] = move;
        keys[(size_t) j] = key;
    }
}

int quiescence (EngineSearch& search, const ChessPosition& position, int alpha, int beta, int ply)
{
    countNode (search);
    if (search.aborted)
        return 0;

    // The side to move may decline all captures, so the static score is a lower bound: it can cut
    // off at once or raise alpha.
    const int standPat = evaluate (position);
    if (standPat >= beta)
        return beta;
    alpha = std::max (alpha, standPat);
    if (ply > quiescencePlyCap)
        return alpha;

    // Only captures and promotions are searched; they sort ahead of every quiet move,
    // so ordering just them gives the same walk as ordering the whole list.
    MoveList moves;
    generatePseudoLegalMoves (position, moves);
    int tactical = 0;
    // Compacts in place: `tactical` never passes `i`, so no unread move is overwritten, and the
    // order is kept.
    for (int i = 0; i < moves.count; ++i)
        if (moves.moves[(size_t) i].captured != 0 || moves.moves[(size_t) i].promotion != 0)
            moves.moves[(size_t) tactical++] = moves.moves[(size_t) i];
    moves.count = tactical;
    // Passing killerPlies as the ply switches killer matching off.
    orderMoves (search, moves, killerPlies);

    const int kingBefore = kingSquare (position, position.sideToMove);
    for (const auto& move : moves)
    {
        const ChessPosition after = makeMove (position, move);
        if (leavesKingAttacked (after, move, kingBefore))
            continue;

        const int score = -quiescence (search, after, -beta, -alpha, ply + 1);
        if (search.aborted)
            return 0;
        if (score >= beta)
            return beta;
        alpha = std::max (alpha, score);
    }
    return alpha;
}

int alphaBeta (EngineSearch& search, const ChessPosition& position, int depth, int alpha, int beta, int ply)
{
    countNode (search);
    if (search.aborted)
        return 0;
    // Tested before the depth runs out, so that a drawn leaf is not scored by quiescence.
    if (position.halfMoveClock >= 100)
        return fiftyMoveScore (position, ply);

    const bool inCheck = isInCheck (position);
    if (depth + (inCheck ? 1 : 0) <= 0)
        return quiescence (search, position, alpha, beta, ply);

    MoveList moves;
    generatePseudoLegalMoves (position, moves);
    orderMoves (search, moves, ply);

    // In check the depth is not reduced. A node reached with depth 0 in check is therefore still
    // expanded, and its children get depth 0.
    const int childDepth = depth - 1 + (inCheck ? 1 : 0);
    const int kingBefore = kingSquare (position, position.sideToMove);
    int legalMoves = 0;
    for (const auto& move : moves)
    {
        const ChessPosition after = makeMove (position, move);
        if (leavesKingAttacked (after, move, kingBefore))
            continue;

        const int score = -alphaBeta (search, after, childDepth, -beta, -alpha, ply + 1);
        if (search.aborted)
            return 0;
        if (score >= beta)
        {
            storeKiller (search, move, ply);
            return beta;
        }
        alpha = std::max (alpha, score);
        ++legalMoves;
    }

    // Adding the ply makes a later mate less bad for the mated side: -99997 at ply 3 against
    // -99999 at ply 1. The winner thus prefers the shorter mate.
    if (legalMoves == 0)
        return inCheck ? ply - MateScore : 0;
    return alpha;
}

SearchResult searchRoot (EngineSearch& search, const ChessPosition& root, int maximumDepth, int timeLimitMs,
                         float randomness, std::uint32_t& rngState, std::function<bool()> cancel)
{
    beginSearch (search, timeLimitMs, std::move (cancel));
    SearchResult result;

    MoveList legal;
    generateLegalMoves (root, legal);
    if (legal.count == 0)
        return result;

    // Set before any searching, so a legal move is returned even if the search is aborted before
    // it has scored one.
    result.move = legal.moves[0];
    if (legal.count == 1)
        return result;

    // At 0 the comparison cannot hold, and at 1 it always does, since the draw is below 1. The
    // draw happens either way, so the generator advances by one step.
    if (randomness > uniform24 (nextXorshift (rngState)))
    {
        result.move = legal.moves[(size_t) (nextXorshift (rngState) % (std::uint32_t) legal.count)];
        return result;
    }

    std::array<int, MoveList::capacity> order;
    // Only this index array is reordered between iterations. `legal` stays in generation order, so
    // rootMoves and rootScores match index by index.
    for (int i = 0; i < legal.count; ++i)
        order[(size_t) i] = i;
    std::array<std::int32_t, MoveList::capacity> completedScores {};

    for (int depth = 1; depth <= maximumDepth; ++depth)
    {
        std::array<std::int32_t, MoveList::capacity> scores {};
        int best = -searchWindow;
        int bestIndex = order[0];
        int scored = 0;

        for (int k = 0; k < legal.count; ++k)
        {
            const int index = order[(size_t) k];
            const ChessPosition child = makeMove (root, legal.moves[(size_t) index]);
            countNode (search);

            int childScore = 0;
            if (! search.aborted)
                childScore = child.halfMoveClock >= 100 ? fiftyMoveScore (child, 1)
                                                        : rootChildScore (search, child, depth, best);
            if (search.aborted)
                break;

            const int score = -childScore;
            scores[(size_t) index] = score;
            ++scored;
            // Must stay strict: with shared windows a move that fails to beat the best returns
            // exactly the best, and `>=` would let it replace the real one.
            if (score > best)
            {
                best = score;
                bestIndex = index;
            }
        }

        // A deeper iteration cut short is dropped whole; the first one keeps what it
        // found, unless it found nothing, which leaves the result at depth 0.
        if (search.aborted && (depth > 1 || scored == 0))
            break;

        completedScores = scores;
        result.move = legal.moves[(size_t) bestIndex];
        result.score = best;
        result.depth = depth;
        sortRootOrder (order, scores, legal.count);

        // A mate at ply p scores 100000 - p, so this holds for p below 1000.
        if (search.aborted || best > mateFoundScore)
            break;
        // Early iterations may visit fewer than pollInterval nodes, so the clock is also checked
        // between iterations. An abort here keeps the iteration just stored.
        pollSearch (search);
        if (search.aborted)
            break;
    }

    result.nodes = search.nodes;
    search.rootMoves = legal;
    search.rootScores = completedScores;
    return result;
}

} // namespace tavrel
