/*
 * Checks how the chess engine turns an Elo rating into playing strength, picks a move by weighted
 * chance and grades moves by what they lose. The random state is passed by reference and advanced
 * by the choice, so tests fix a seed and can compare the state afterwards. The weighting test
 * repeats the temperature, window and blunder chance of the Elo 400 row, so a change to that row
 * must be made there too. The grading tests go from plain loss thresholds through a captures-only
 * material count to whole judged moves.
 */
#include "chess/engine.h"
#include "tests/support/chess/chess_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace tavrel
{
namespace
{

// `expected` is filled by position, in the order depth, temperature, window, blunder chance; a
// reordered EngineStrength would silently shift the numbers.
struct StrengthCase
{
    int elo;
    EngineStrength expected;
};

TEST (EngineStrength, FollowsTheEloTable)
{
    // Neighbouring rows such as 599 and 600 or 1299 and 1300 sit on both sides of a depth step, so
    // a boundary that moves by one point fails. The blunder chances fit 0.3 - (elo - 400) / 2000:
    // 599 gives 0.3 - 0.0995 = 0.2005, and 1000 would reach zero. At 200 the same line gives 0.4,
    // which is held at 0.3.
    const StrengthCase cases[] = {
        { 200,  { 1, 90, 250, 0.3f } },      // every rule clamped
        { 400,  { 1, 90, 233, 0.3f } },
        { 599,  { 1, 81, 211, 0.2005f } },
        { 600,  { 2, 81, 211, 0.2f } },
        { 800,  { 2, 72, 188, 0.1f } },
        { 899,  { 2, 68, 177, 0.0505f } },
        { 900,  { 3, 68, 177, 0.05f } },
        { 1200, { 3, 54, 144, 0.0f } },
        { 1299, { 3, 50, 133, 0.0f } },
        { 1300, { 4, 50, 133, 0.0f } },
        { 1699, { 4, 31, 89, 0.0f } },
        { 1700, { 5, 31, 88, 0.0f } },
        { 2099, { 5, 13, 44, 0.0f } },
        { 2100, { 6, 13, 44, 0.0f } },
        { 2400, { 6, 3, 15, 0.0f } },
    };
    for (const auto& c : cases)
    {
        const auto strength = strengthForElo (c.elo);
        EXPECT_EQ (strength.depth, c.expected.depth) << c.elo;
        EXPECT_EQ (strength.temperature, c.expected.temperature) << c.elo;
        EXPECT_EQ (strength.window, c.expected.window) << c.elo;
        // The chance is a computed float, so it is compared to within rounding; the other three
        // are compared exactly.
        EXPECT_FLOAT_EQ (strength.blunderChance, c.expected.blunderChance) << c.elo;
    }
}

TEST (EngineChoice, IsReproducibleFromASeed)
{
    const auto start = startPosition();
    for (const std::uint32_t seed : { 1u, 12345u, 0xDEADBEEFu })
    {
        // Each choice advances the generator it is given, so the two runs need their own copies of
        // the seed.
        std::uint32_t first = seed, second = seed;
        const auto move = chooseEngineMove (start, 400, first, {});
        EXPECT_TRUE (move.sameMoveAs (chooseEngineMove (start, 400, second, {})));
        EXPECT_EQ (first, second);

        // One step inside the search, one for the blunder draw, one for the pick.
        std::uint32_t expected = seed;
        for (int step = 0; step < 3; ++step)
            nextXorshift (expected);
        // An added or dropped draw fails here; it would also shift the later choices made from the
        // same seed.
        EXPECT_EQ (first, expected);
    }
}

TEST (EngineChoice, WeightsFallOffWithTheLoss)
{
    // Three moves: Nc2 is best, Kg1 loses 31 and Nb3 hangs the knight (325). At Elo 400
    // (depth 1, temperature 90) Nb3 lies outside the window of 233 and is played only
    // when the blunder draw (chance 0.3) widens the window to 350.
    const auto position = fromFen ("7k/6pp/8/8/p7/6p1/6P1/N6K w - - 0 1");
    EngineSearch depthOne;
    // The weights are computed from each move's own loss, so a mere bound for the weaker moves
    // would not do.
    depthOne.exactRootScores = true;
    std::uint32_t unused = 1;
    searchRoot (depthOne, position, 1, 60000, 0.0f, unused, {});
    ASSERT_EQ (depthOne.rootMoves.count, 3);

    // Only the first three entries belong to this position's moves, as asserted above.
    const int best = *std::max_element (depthOne.rootScores.begin(), depthOne.rootScores.begin() + 3);

    std::map<std::string, double> normalWeights, blunderWeights;
    double normalSum = 0.0, blunderSum = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const int loss = best - depthOne.rootScores[(size_t) i];
        const auto san = moveToSan (position, depthOne.rootMoves.moves[(size_t) i]);
        // The best move has loss 0 and weight 1. With temperature 90, Kg1 weighs exp(-31 / 90),
        // about 0.709, and Nb3 exp(-325 / 90), about 0.027. A move outside a window is stored with
        // weight 0, so the lookups by name below still find it.
        const double weight = std::exp (-loss / 90.0);
        normalWeights[san] = loss <= 233 ? weight : 0.0;
        blunderWeights[san] = loss <= 350 ? weight : 0.0;
        normalSum += normalWeights[san];
        blunderSum += blunderWeights[san];
    }
    // These hold the premise of the test: Nb3 must lose more than 233 but no more than 350, or the
    // two windows would not differ. An evaluation change that breaks this stops the test here,
    // before the frequencies mislead.
    ASSERT_EQ (normalWeights["Nc2"], 1.0);
    ASSERT_EQ (normalWeights["Nb3"], 0.0);
    ASSERT_GT (blunderWeights["Nb3"], 0.0);

    constexpr int choices = 4000;
    std::map<std::string, int> played;
    std::uint32_t rng = 2024;
    for (int i = 0; i < choices; ++i)
        ++played[moveToSan (position, chooseEngineMove (position, 400, rng, {}))];

    for (const auto* san : { "Nc2", "Kg1", "Nb3" })
    {
        // The two cases are mixed by their chance, each normalised by its own sum. For Nc2 that is
        // 0.7 / 1.709 + 0.3 / 1.736, about 0.58; for Nb3 only the second term counts, about 0.005.
        const double expected = 0.7 * normalWeights[san] / normalSum + 0.3 * blunderWeights[san] / blunderSum;
        EXPECT_NEAR (played[san] / (double) choices, expected, 0.025) << san;
    }
    // The tolerance of 0.025 is wider than Nb3's whole share, so never playing it would pass the
    // loop above. About 19 of the 4000 choices should be Nb3.
    EXPECT_GT (played["Nb3"], 0);

    // At Elo 2400 (depth 6, window 15) Kg1 is 17 worse than Nc2 and never played.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (moveToSan (position, chooseEngineMove (position, 2400, rng, {})), "Nc2");
}

TEST (EngineChoice, ForcedAndImpossibleMoves)
{
    std::uint32_t rng = 99;
    // The rook covers a2 and b1, which leaves taking it as the only move. The choice then returns
    // without a draw, so the seed stays at 99.
    const auto forced = fromFen ("k7/8/8/8/8/8/1r6/K7 w - - 0 1");
    EXPECT_EQ (moveToSan (forced, chooseEngineMove (forced, 400, rng, {})), "Kxb2");
    EXPECT_EQ (rng, 99u);

    // Black is checkmated: the queen on g7 is protected by its king. With no legal move the result
    // is the none move.
    EXPECT_TRUE (chooseEngineMove (fromFen ("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"), 1200, rng, {}).isNone());
}

TEST (EngineChoice, AZeroSeedStillVaries)
{
    // A xorshift generator maps zero to zero, so an unseeded state would repeat the same draw for
    // ever. The choice has to leave a nonzero state behind.
    std::uint32_t rng = 0;
    const auto start = startPosition();
    std::map<std::string, int> played;
    for (int i = 0; i < 50; ++i)
        ++played[moveToSan (start, chooseEngineMove (start, 400, rng, {}))];
    EXPECT_NE (rng, 0u);
    EXPECT_GT (played.size(), 3u);
}

TEST (MoveQuality, SuffixesAndWords)
{
    // `quality` is an int so that values outside the enumeration can be passed: -1 reads as
    // ordinary and 9 as a blunder.
    const struct { int quality; const char* suffix; const char* word; } cases[] = {
        { -1, "", "" }, { ordinary, "", "" }, { brilliant, "!!", "Brilliant" }, { great, "!", "Great move" },
        { inaccuracy, "?!", "Inaccuracy" }, { mistake, "?", "Mistake" }, { blunder, "??", "Blunder" }, { 9, "??", "Blunder" },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ (moveQualitySuffix (c.quality), c.suffix) << c.quality;
        EXPECT_STREQ (moveQualityWord (c.quality), c.word) << c.quality;
    }
}

TEST (MoveQuality, LossThresholds)
{
    // Each threshold is tested with the last loss below it and the first one on it: 70, 150 and
    // 300 belong to the worse grade.
    const struct { int loss; MoveQuality quality; } cases[] = {
        { 30, ordinary }, { 69, ordinary }, { 70, inaccuracy }, { 149, inaccuracy },
        { 150, mistake }, { 299, mistake }, { 300, blunder }, { 100000, blunder },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qualityOfLoss (c.loss), c.quality) << c.loss;
}

TEST (MaterialSearch, CountsWhatTheCapturesThatFollowWin)
{
    // White's rook against a knight protected by b7; Rd4 lets the knight take it for
    // the e-pawn's recapture, Rd8+ gives it away.
    const auto position = fromFen ("6k1/1p3ppp/2n5/8/8/4P3/5PPP/3R2K1 w - - 0 1");
    // White has 500 + 4 * 100 = 900 against 320 + 4 * 100 = 720.
    EXPECT_EQ (materialBalance (position), 180);

    const struct { const char* san; int blackGains; } cases[] = { { "Rd4", 180 }, { "Rd8+", 500 }, { "Rb1", 0 } };
    for (const auto& c : cases)
    {
        const auto after = makeMove (position, legalMove (position, c.san));
        // Black is to move after White's move, so the score is Black's: it starts at -180 and
        // rises by what Black wins. Rd4 loses 500 for 320, giving 0; Rd8+ loses the rook for
        // nothing, giving 320.
        EXPECT_EQ (materialQuiescence (after, -searchWindow, searchWindow, 8), -180 + c.blackGains) << c.san;
    }
}

// `why` is used only in the failure message.
struct JudgeCase
{
    const char* fen;
    const char* san;
    MoveQuality quality;
    const char* why;
};

// Small positions, so the searches finish far inside their time limits in every build.
TEST (MoveQuality, JudgesEachKindOfMove)
{
    // The brilliant queen sacrifice and the blunder Qxf7+ share one position, so the verdict must
    // come from the move. The last two rows guard the exceptions: a mating move and a forced move
    // stay ordinary, however much better they are than the alternatives.
    const JudgeCase cases[] = {
        { "2r3k1/5ppp/8/3Q4/8/8/1q3PPP/3R2K1 w - - 0 1", "Qd8+", brilliant, "queen sacrifice, mate after Rxd8 Rxd8" },
        { "r3k3/5ppp/8/1N6/8/8/5PPP/6K1 w - - 0 1", "Nc7+", great, "the fork is the only move that does not lose" },
        { "4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "Kd2", inaccuracy, "leaves a free pawn" },
        { "6k1/1p3ppp/2n5/8/8/4P3/5PPP/3R2K1 w - - 0 1", "Rd4", mistake, "gives the exchange" },
        { "6k1/1p3ppp/2n5/8/8/8/5PPP/3Q2K1 w - - 0 1", "Qd4", blunder, "hangs the queen" },
        { "2r3k1/5ppp/8/3Q4/8/8/1q3PPP/3R2K1 w - - 0 1", "Qxf7+", blunder, "misses the mate and loses the queen" },
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", ordinary, "one of many good moves" },
        { "6k1/5ppp/8/8/8/8/q4PPP/3R2K1 w - - 0 1", "Rd8#", ordinary, "a great move in every respect but that it mates" },
        { "k7/8/8/8/8/8/1r6/K7 w - - 0 1", "Kxb2", ordinary, "the only legal move" },
    };
    for (const auto& c : cases)
    {
        const auto position = fromFen (c.fen);
        EXPECT_EQ (judgeMove (position, legalMove (position, c.san)), c.quality) << c.san << ": " << c.why;
    }
}

TEST (MoveQuality, DeepScoreOfAMate)
{
    const auto position = fromFen ("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    EngineSearch record;
    // The score is from the mover's side, and a mate counts one less for the single move it takes.
    EXPECT_EQ (scoreMoveDeep (record, position, legalMove (position, "Rh8#")), MateScore - 1);
}

} // namespace
} // namespace tavrel
