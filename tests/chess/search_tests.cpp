#include "chess/evaluation.h"
#include "chess/search.h"
#include "tests/support/chess/chess_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tavrel
{
namespace
{

// A time limit that never binds: every answer below depends on the depth alone, so it is
// the same in every build and on every machine.
constexpr int unboundedMs = 600000;

SearchResult searchTo (EngineSearch& record, const ChessPosition& position, int depth, std::function<bool()> cancel = {})
{
    std::uint32_t rng = 1;
    return searchRoot (record, position, depth, unboundedMs, 0.0f, rng, std::move (cancel));
}

std::vector<int> rootScores (const EngineSearch& record)
{
    return { record.rootScores.begin(), record.rootScores.begin() + record.rootMoves.count };
}

// Minimax with the search's rules (check extension, captures and promotions on top of
// the static evaluation, mate by ply): plain in the main tree, fail-soft alpha-beta in
// the capture search, whose full window at the top keeps the value exact.
int referenceQuiescence (const ChessPosition& position, int alpha, int beta, int ply)
{
    const int standPat = evaluate (position);
    if (standPat >= beta)
        return standPat;
    alpha = std::max (alpha, standPat);
    if (ply > 40)
        return alpha;
    MoveList moves;
    generateLegalMoves (position, moves);
    for (const auto& move : moves)
    {
        if (move.captured == 0 && move.promotion == 0)
            continue;
        const int score = -referenceQuiescence (makeMove (position, move), -beta, -alpha, ply + 1);
        if (score >= beta)
            return score;
        alpha = std::max (alpha, score);
    }
    return alpha;
}

int referenceNegamax (const ChessPosition& position, int depth, int ply)
{
    const bool inCheck = isInCheck (position);
    if (depth + (inCheck ? 1 : 0) <= 0)
        return referenceQuiescence (position, -searchWindow, searchWindow, ply);

    MoveList moves;
    generateLegalMoves (position, moves);
    if (moves.count == 0)
        return inCheck ? ply - MateScore : 0;

    int best = -searchWindow;
    for (const auto& move : moves)
        best = std::max (best, -referenceNegamax (makeMove (position, move), depth - 1 + (inCheck ? 1 : 0), ply + 1));
    return best;
}

TEST (Search, MateInOneScoresMateAndStopsDeepening)
{
    const auto position = fromFen ("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    EngineSearch record;
    const auto result = searchTo (record, position, 6);
    EXPECT_EQ (moveToSan (position, result.move), "Rh8#");
    EXPECT_EQ (result.score, MateScore - 1);
    EXPECT_EQ (result.depth, 1);
}

TEST (Search, SingleLegalMoveIsReturnedWithoutSearching)
{
    const auto position = fromFen ("k7/8/8/8/8/8/1r6/K7 w - - 0 1");
    EngineSearch record;
    std::uint32_t rng = 7;
    const auto result = searchRoot (record, position, 6, unboundedMs, 0.0f, rng, {});
    EXPECT_EQ (moveToSan (position, result.move), "Kxb2");
    EXPECT_EQ (result.score, 0);
    EXPECT_EQ (result.depth, 0);
    EXPECT_EQ (result.nodes, 0);
    EXPECT_EQ (rng, 7u);
    EXPECT_EQ (record.rootMoves.count, 0);
}

TEST (Search, NoLegalMoveGivesTheNoMoveValue)
{
    for (const auto* fen : { "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/8/6QK/8/8/8/8/8 b - - 0 1" })
    {
        EngineSearch record;
        EXPECT_TRUE (searchTo (record, fromFen (fen), 4).move.isNone()) << fen;
    }
}

TEST (Search, DepthOneScoresEveryMoveByItsReplyPosition)
{
    // No capture is possible after any first move, so each score is the static value
    // of the position after it; the knights' +50 tie goes to the first generated, Nc3.
    const auto start = startPosition();
    EngineSearch record;
    record.exactRootScores = true;
    const auto result = searchTo (record, start, 1);
    ASSERT_EQ (record.rootMoves.count, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (record.rootScores[(size_t) i], -evaluate (makeMove (start, record.rootMoves.moves[(size_t) i])));
    EXPECT_EQ (moveToSan (start, result.move), "Nc3");
    EXPECT_EQ (result.score, 50);
    EXPECT_EQ (result.depth, 1);
}

TEST (Search, ExactRootScoresAreEachMovesMinimaxValue)
{
    const struct { const char* fen; int depth; } cases[] = {
        { "r3k3/5ppp/8/1N6/8/8/5PPP/6K1 w - - 0 1", 3 },                              // a knight fork
        { "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 2 },  // captures on both sides
    };
    for (const auto& c : cases)
    {
        const auto position = fromFen (c.fen);
        EngineSearch record;
        record.exactRootScores = true;
        const auto result = searchTo (record, position, c.depth);
        ASSERT_EQ (result.depth, c.depth);

        int best = -searchWindow;
        for (int i = 0; i < record.rootMoves.count; ++i)
        {
            const auto& move = record.rootMoves.moves[(size_t) i];
            const int expected = -referenceNegamax (makeMove (position, move), c.depth - 1, 1);
            EXPECT_EQ (record.rootScores[(size_t) i], expected) << c.fen << " " << moveToSan (position, move);
            best = std::max (best, expected);
        }
        EXPECT_EQ (result.score, best) << c.fen;
    }
}

TEST (Search, SharedRootScoresAreBoundsBelowTheBestSoFar)
{
    const auto position = fromFen ("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");

    for (const int depth : { 1, 3 })
    {
        EngineSearch exact, shared;
        exact.exactRootScores = true;
        const auto exactResult = searchTo (exact, position, depth);
        const auto sharedResult = searchTo (shared, position, depth);
        const auto exactScores = rootScores (exact), sharedScores = rootScores (shared);

        EXPECT_EQ (sharedResult.score, exactResult.score);
        EXPECT_EQ (*std::max_element (sharedScores.begin(), sharedScores.end()), exactResult.score);
        const auto chosen = std::find_if (exact.rootMoves.begin(), exact.rootMoves.end(),
                                          [&] (const ChessMove& m) { return m.sameMoveAs (sharedResult.move); });
        EXPECT_EQ (exactScores[(size_t) (chosen - exact.rootMoves.begin())], exactResult.score);

        if (depth == 1)
        {
            // In generation order, a move that cannot beat the best so far shows that best.
            int bestSoFar = -searchWindow;
            for (size_t i = 0; i < exactScores.size(); ++i)
            {
                bestSoFar = std::max (bestSoFar, exactScores[i]);
                EXPECT_EQ (sharedScores[i], bestSoFar) << i;
            }
        }
    }
}

TEST (Search, FiftyMoveRuleDrawsUnlessTheMoveMates)
{
    // Rh8 mates; every other move reaches half-move clock 100 and is a draw.
    auto mateInOne = fromFen ("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    mateInOne.halfMoveClock = 99;
    EngineSearch record;
    record.exactRootScores = true;
    const auto result = searchTo (record, mateInOne, 3);
    EXPECT_EQ (moveToSan (mateInOne, result.move), "Rh8#");
    for (int i = 0; i < record.rootMoves.count; ++i)
    {
        const bool mates = record.rootMoves.moves[(size_t) i].sameMoveAs (result.move);
        EXPECT_EQ (record.rootScores[(size_t) i], mates ? MateScore - 1 : 0);
    }

    // Mate in two (1.Kb6 Kb8 2.Rh8#): the mating move still mates when it reaches 100;
    // one ply later the game is drawn before it can be played.
    auto mateInTwo = fromFen ("k7/8/2K5/8/8/8/8/7R w - - 0 1");
    const struct { int clock, score; } clocks[] = { { 0, MateScore - 3 }, { 97, MateScore - 3 }, { 98, 0 } };
    for (const auto& c : clocks)
    {
        mateInTwo.halfMoveClock = c.clock;
        EngineSearch deeper;
        EXPECT_EQ (searchTo (deeper, mateInTwo, 3).score, c.score) << "clock " << c.clock;
    }
}

TEST (Search, CancelKeepsTheLastCompletedDepth)
{
    const auto position = fromFen ("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    EngineSearch twoPlies;
    twoPlies.exactRootScores = true;
    const auto expected = searchTo (twoPlies, position, 2);

    // Cancelled at the first poll inside the third iteration.
    EngineSearch record;
    record.exactRootScores = true;
    const auto result = searchTo (record, position, 5, [&] { return record.nodes > expected.nodes; });
    EXPECT_TRUE (record.aborted);
    EXPECT_GT (result.nodes, expected.nodes);
    EXPECT_TRUE (result.move.sameMoveAs (expected.move));
    EXPECT_EQ (result.score, expected.score);
    EXPECT_EQ (result.depth, 2);
    EXPECT_EQ (rootScores (record), rootScores (twoPlies));
}

TEST (Search, CancelInsideTheFirstDepthKeepsWhatItFound)
{
    const auto cancelled = [] { return true; };

    // The first poll comes at 2048 nodes, after two of Kiwipete's 48 moves; the rest keep 0.
    const auto kiwipete = fromFen ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    EngineSearch partial;
    const auto result = searchTo (partial, kiwipete, 3, cancelled);
    EXPECT_EQ (result.depth, 1);
    EXPECT_EQ (result.nodes, 2048);
    const auto scores = rootScores (partial);
    ASSERT_EQ (scores.size(), 48u);
    EXPECT_TRUE (std::all_of (scores.begin() + 2, scores.end(), [] (int score) { return score == 0; }));
    EXPECT_EQ (result.score, std::max (scores[0], scores[1]));

    // Cut short inside the very first move: nothing was found, so nothing is claimed.
    const auto queens = fromFen ("qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w - - 0 1");
    EngineSearch none;
    const auto nothing = searchTo (none, queens, 3, cancelled);
    EXPECT_EQ (nothing.depth, 0);
    EXPECT_EQ (nothing.score, 0);
    EXPECT_TRUE (nothing.move.sameMoveAs (none.rootMoves.moves[0]));
}

TEST (Search, CuttingQuietMovesBecomeKillers)
{
    // With beta just above a loss every first legal move cuts; the quiet ones are kept.
    EngineSearch record;
    beginSearch (record, unboundedMs, {});
    const auto cut = [&] (const ChessPosition& position, int ply)
    {
        EXPECT_EQ (alphaBeta (record, position, 1, -searchWindow, -searchWindow + 1, ply), -searchWindow + 1);
    };

    const auto start = startPosition();
    auto afterE4 = start;
    ASSERT_TRUE (applySanMove (afterE4, "e4"));
    cut (start, 5);
    cut (afterE4, 5);
    EXPECT_TRUE (record.killers[5][0].sameMoveAs (legalMove (afterE4, "a6")));
    EXPECT_TRUE (record.killers[5][1].sameMoveAs (legalMove (start, "Nc3")));

    // A capture that cuts is not kept, and nothing is kept from ply 64 on.
    cut (fromFen ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"), 5);
    cut (start, killerPlies);
    EXPECT_TRUE (record.killers[5][0].sameMoveAs (legalMove (afterE4, "a6")));
    EXPECT_TRUE (record.killers[(size_t) killerPlies][0].isNone());
}

ChessMove moveRecord (int from, int to, int piece, int captured = 0, int promotion = 0)
{
    return { (std::int8_t) from, (std::int8_t) to, (std::int8_t) piece, (std::int8_t) captured, (std::int8_t) promotion, 0 };
}

TEST (MoveOrder, CapturesThenPromotionsThenKillersThenGenerationOrder)
{
    const auto quietFirst = moveRecord (1, 18, knight);
    const auto queenTakesPawn = moveRecord (3, 51, queen, -pawn);        // 10000 + 1000 - 90
    const auto quietKiller = moveRecord (6, 21, knight);
    const auto pawnTakesQueen = moveRecord (12, 19, pawn, -queen);       // 10000 + 9000 - 10
    const auto promotion = moveRecord (52, 60, pawn, 0, queen);
    const auto rookTakesPawn = moveRecord (0, 48, rook, -pawn);          // 10000 + 1000 - 50
    const auto quietLast = moveRecord (8, 16, pawn);

    EngineSearch search;
    search.killers[5][1] = quietKiller;

    MoveList list;
    for (const auto& move : { quietFirst, queenTakesPawn, quietKiller, pawnTakesQueen, promotion, rookTakesPawn, quietLast })
        list.add (move);

    const auto expectOrder = [] (const MoveList& ordered, std::initializer_list<ChessMove> expected)
    {
        ASSERT_EQ ((size_t) ordered.count, expected.size());
        size_t i = 0;
        for (const auto& move : expected)
            EXPECT_TRUE (ordered.moves[i++].sameMoveAs (move)) << "position " << i - 1;
    };

    auto atKillerPly = list;
    orderMoves (search, atKillerPly, 5);
    expectOrder (atKillerPly, { pawnTakesQueen, rookTakesPawn, queenTakesPawn, promotion, quietKiller, quietFirst, quietLast });

    // Killers belong to their own ply, and plies from 64 on match none.
    search.killers[killerPlies][0] = quietKiller;
    for (const int ply : { 6, killerPlies })
    {
        auto ordered = list;
        orderMoves (search, ordered, ply);
        expectOrder (ordered, { pawnTakesQueen, rookTakesPawn, queenTakesPawn, promotion, quietFirst, quietKiller, quietLast });
    }
}

TEST (Xorshift, StepsAndUniformFraction)
{
    std::uint32_t state = 1;
    EXPECT_EQ (nextXorshift (state), 270369u);
    EXPECT_EQ (state, 270369u);

    EXPECT_EQ (uniform24 (0xFF000000u), 0.0f);
    EXPECT_EQ (uniform24 (0x00800000u), 0.5f);
    EXPECT_LT (uniform24 (0xFFFFFFFFu), 1.0f);

    // A zero state would stay zero for ever; it is stepped from a fixed seed instead.
    std::uint32_t zero = 0;
    EXPECT_NE (nextXorshift (zero), 0u);
    EXPECT_NE (nextXorshift (zero), 0u);
}

} // namespace
} // namespace tavrel
