// The player strips' texts for every game state, the clocks, the move line and the
// Opponent card's tiers, read from the pure functions the strips draw with; and where
// each part of a strip goes when it is crowded.

#include "editor/player_strips/player_strip.h"

#include "chess/notation.h"
#include "editor/look/fonts.h"
#include "online/online_session.h"
#include "tests/support/editor/strip_layout_checks.h"
#include "tests/support/editor/view_places.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavrel
{
namespace
{

StripFacts userFacts()
{
    StripFacts facts;
    facts.user = true;
    facts.side = white;
    facts.humanSide = white;
    facts.sideToMove = white;
    facts.toMove = true;
    facts.recentMoves = "1. e4 e5 ";
    return facts;
}

TEST (StripTexts, TheUsersStripNamesEveryGameState)
{
    struct Case
    {
        const char* what;
        int status, sideToMove, timeLossSide;
        bool person, inCheck;
        const char* main;
    };
    const Case cases[] = {
        { "mated", checkmate, white, 0, false, false, "Checkmate - you lose" },
        { "mating", checkmate, black, 0, false, false, "Checkmate - you win" },
        { "mating a person", checkmate, black, 0, true, false, "Checkmate - you win" },
        { "stalemate", stalemate, white, 0, false, false, "Stalemate" },
        { "draw", draw, black, 0, true, false, "Draw" },
        { "own flag", lostOnTime, white, white, false, false, "Out of time" },
        { "computer's flag", lostOnTime, white, black, false, false, "Computer flagged" },
        { "person's flag", lostOnTime, white, black, true, false, "They ran out of time" },
        { "to move", ongoing, white, 0, false, false, "Your move" },
        { "in check", ongoing, white, 0, false, true, "Your move - check" },
        { "computer to move", ongoing, black, 0, false, false, "Computer is thinking" },
        { "person to move", ongoing, black, 0, true, false, "Their move" },
        { "friend not joined", ongoing, white, 0, true, false, "Waiting for your friend" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto facts = userFacts();
        facts.status = c.status;
        facts.sideToMove = c.sideToMove;
        facts.toMove = c.status == ongoing && c.sideToMove == white;
        facts.timeLossSide = c.timeLossSide;
        facts.person = c.person;
        facts.sideToMoveInCheck = c.inCheck;
        facts.awaitingOpponent = juce::String (c.what) == "friend not joined";
        const auto texts = stripTexts (facts);
        EXPECT_EQ (texts.main, c.main);
        EXPECT_EQ (texts.second, "1. e4 e5 ");
        EXPECT_FALSE (texts.clockShown);
        EXPECT_FALSE (texts.alarm);
        // Against a person nothing speaks of a computer.
        EXPECT_FALSE (c.person && texts.main.containsIgnoreCase ("computer"));
    }
}

TEST (StripTexts, TheOpponentsStripShowsTheOpeningUntilTheyDisconnect)
{
    auto facts = userFacts();
    facts.user = false;
    facts.side = black;
    facts.openingName = "Sicilian Defence:  Najdorf Variation ";
    EXPECT_EQ (stripTexts (facts).main, "Sicilian Defence");
    EXPECT_EQ (stripTexts (facts).second, "Najdorf Variation");
    facts.openingName = "King's Pawn";
    EXPECT_EQ (stripTexts (facts).main, "King's Pawn");
    EXPECT_EQ (stripTexts (facts).second, "");
    facts.openingName = "";
    EXPECT_EQ (stripTexts (facts).main, "Starting position");

    // A person who has gone: the time left to come back, red.
    facts.person = facts.onlineGameActive = true;
    facts.claimSecondsLeft = 65;
    facts.plyCount = 1;
    auto texts = stripTexts (facts);
    EXPECT_EQ (texts.main, "Disconnected");
    EXPECT_EQ (texts.second, "1:05 until it's called off");
    EXPECT_TRUE (texts.alarm && texts.disconnected);
    facts.plyCount = 2;
    EXPECT_EQ (stripTexts (facts).second, "1:05 until you win");
    // The user's own strip never says so.
    facts.user = true;
    EXPECT_NE (stripTexts (facts).main, "Disconnected");
}

TEST (StripTexts, ClocksTakeTheRightHandSide)
{
    auto facts = userFacts();
    facts.chessClockOn = true;
    facts.beatsLeft = 37.0;
    auto texts = stripTexts (facts);
    EXPECT_EQ (texts.main, "9:2");
    EXPECT_EQ (texts.second, "bars left");
    EXPECT_TRUE (texts.clockShown);
    EXPECT_FALSE (texts.alarm);

    // An online clock goes before the chess clock, and turns red under 20 seconds.
    facts.person = true;
    struct Case
    {
        int ms;
        const char* main;
        bool red;
    };
    for (const auto& c : { Case { 0, "0:00", true }, Case { 1, "0:01", true }, Case { 19999, "0:20", true },
                           Case { 20000, "0:20", false }, Case { 61000, "1:01", false }, Case { 600000, "10:00", false } })
    {
        SCOPED_TRACE (c.ms);
        facts.onlineClockMs = c.ms;
        texts = stripTexts (facts);
        EXPECT_EQ (texts.main, c.main);
        EXPECT_EQ (texts.alarm, c.red);
        EXPECT_EQ (texts.second, "to move");
    }
    facts.firstMoveMsLeft = 14200;
    EXPECT_EQ (stripTexts (facts).second, "first move in 15 s");
    facts.toMove = false;
    EXPECT_EQ (stripTexts (facts).second, "");
    // Without an online clock for the side, the chess clock again.
    facts.onlineClockMs = -1;
    EXPECT_EQ (stripTexts (facts).main, "9:2");
}

// The user's move on the board that the server has not taken: never "Their move", with or
// without a clock, and said with the trouble that keeps it.
TEST (StripTexts, AMoveTheServerHasNotTakenIsNotTheirMove)
{
    struct Case
    {
        bool clock, reconnecting, serverAtFault;
        const char* main;
        const char* second;
    };
    const Case cases[] = {
        { false, false, false, "Your move isn't taken yet", "1. e4 e5 " },
        { false, true, false, "Your move isn't taken yet", OnlineTexts::reconnecting },
        { false, true, true, "Your move isn't taken yet", OnlineTexts::serverTrouble },
        { true, false, false, "9:59", "move not taken yet" },
        { true, true, false, "9:59", "move not taken - reconnecting" },
        { true, true, true, "9:59", "move not taken - server error" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.clock ? "clock " : "") + (c.reconnecting ? "reconnecting " : "") + (c.serverAtFault ? "fault" : ""));
        auto facts = userFacts();
        facts.person = facts.onlineGameActive = facts.moveNotTaken = true;
        facts.sideToMove = black;
        facts.toMove = false;
        facts.onlineClockMs = c.clock ? 599000 : -1;
        facts.reconnecting = c.reconnecting;
        facts.serverAtFault = c.serverAtFault;
        const auto texts = stripTexts (facts);
        EXPECT_EQ (texts.main, c.main);
        EXPECT_EQ (texts.second, c.second);
        EXPECT_EQ (texts.disconnected, c.reconnecting);
    }

    // Once taken, the opponent's move again.
    auto facts = userFacts();
    facts.person = facts.onlineGameActive = true;
    facts.sideToMove = black;
    facts.toMove = false;
    EXPECT_EQ (stripTexts (facts).main, "Their move");
}

// The FEN reader leaves the move number at 1; a game that went on from a restarted
// history, or a test, sets its own.
UiSnapshot gameFrom (const char* fen, int fullMoveNumber, std::initializer_list<const char*> sans)
{
    UiSnapshot snapshot;
    EXPECT_TRUE (positionFromFen (snapshot.position, fen));
    snapshot.position.fullMoveNumber = fullMoveNumber;
    for (const auto* san : sans)
        std::strncpy (snapshot.san[(size_t) snapshot.plyCount++].data(), san, 11);
    return snapshot;
}

TEST (StripTexts, TheMoveLineNumbersFromThePositionsOwnMoveNumberAndSide)
{
    // Seven plies from the start: plies 2 to 6, White to move at move 4 now.
    auto seven = gameFrom ("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 4 4", 4,
                           { "e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "c3" });
    seven.moveQuality[3] = 2;
    seven.moveQuality[6] = 5;
    EXPECT_EQ (recentMovesText (seven), "2. Nf3 Nc6! 3. Bc4 Bc5 4. c3?? ");

    const auto three = gameFrom ("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2", 2, { "e4", "e5", "Nf3" });
    EXPECT_EQ (recentMovesText (three), "1. e4 e5 2. Nf3 ");

    // A game begun from a FEN with Black to move: its first move is Black's.
    const auto fromFen = gameFrom ("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", 2, { "Kd7", "e4" });
    EXPECT_EQ (recentMovesText (fromFen), "1... Kd7 2. e4 ");
    // Numbered on from the position's own move number, starting at a White move.
    const auto longer = gameFrom ("4k3/8/8/8/8/8/8/4K3 b - - 0 23", 23, { "Kd7", "Kd2", "Ke7", "Ke2", "Kd7", "Kd2" });
    EXPECT_EQ (recentMovesText (longer), "21. Kd2 Ke7 22. Ke2 Kd7 23. Kd2 ");
    EXPECT_EQ (recentMovesText (UiSnapshot {}), "");
}

TEST (StripTexts, TiersCapturedPiecesAndClockTexts)
{
    for (const auto& [elo, tier] : { std::pair { 0, 0 }, { 699, 0 }, { 700, 1 }, { 999, 1 }, { 1000, 2 }, { 1300, 3 },
                                     { 1699, 3 }, { 1700, 4 }, { 2099, 4 }, { 2100, 5 }, { 3200, 5 } })
        EXPECT_EQ (strengthTier (elo), tier) << elo;
    EXPECT_STREQ (strengthTierName (0), "Beginner");
    EXPECT_STREQ (strengthTierName (1), "Casual");
    EXPECT_STREQ (strengthTierName (5), "Master");

    ChessPosition position;
    // White has lost a queen, a rook and two pawns; Black a rook and a knight, and has an
    // extra (promoted) queen, which makes up for nothing.
    ASSERT_TRUE (positionFromFen (position, "qqbqkbnr/pppppppp/8/8/8/8/PPPPPP2/1NB1KBNR w Kk - 0 1"));
    EXPECT_EQ (capturedPieces (position, white), (std::vector<int> { queen, rook, pawn, pawn }));
    EXPECT_EQ (capturedPieces (position, black), (std::vector<int> { -rook, -knight }));

    EXPECT_EQ (barsClockText (0.0), "0:1");
    EXPECT_EQ (barsClockText (3.9), "0:4");
    EXPECT_EQ (barsClockText (64.0), "16:1");
    EXPECT_EQ (onlineClockText (-5), "0:00");
}

// The strip: every piece taken, a lead of +18 and a long opening name, in the
// compact view's strip and in the full view's; then more crowded ones. Whatever a strip
// holds, nothing in it overlaps: the opening's name or the state line gives way first
// (a clock only as far as it can be squeezed), then the player's name, then the captured
// pieces close up.
TEST (StripLayout, NothingInACrowdedStripOverlaps)
{
    const std::vector<int> allOfThem { -queen, -rook, -rook, -bishop, -bishop, -knight, -knight, -pawn, -pawn,
                                       -pawn, -pawn, -pawn, -pawn, -pawn, -pawn };
    const auto opening = [] (const char* main, const char* second) { StripTexts t; t.main = main; t.second = second; return t; };
    StripTexts clock;
    clock.main = "12:34";
    clock.second = "to move";
    clock.clockShown = true;
    const struct
    {
        const char* what;
        StripContents contents;
    } cases[] {
        { "computer, all taken", { "Computer", "(1200)", "Club", allOfThem, "+18", opening ("B01", "Scandinavian Defense") } },
        { "you, a long move line", { "You", "", "", allOfThem, "+39", opening ("Your move - check", "23. Qxe7+?? Kxe7 24. Rd1+ Ke8 ") } },
        { "a person with a clock", { "AVeryLongOnlineNameIndeed", "(1500?)", "Casual", allOfThem, "+39", clock } },
        { "a person, nothing taken", { "Magnus_the_Second", "(2150)", "Rated", {}, "", clock } },
        { "the start", { "Computer", "(1200)", "Club", {}, "", opening ("Starting position", "") } },
    };
    for (const auto& strip : { test::compactViewStrips.top, test::fullViewStrips.top })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " in a strip " + juce::String (strip.getWidth()) + " wide");
            const auto layout = layOutStrip (strip, c.contents);
            test::expectNothingInTheStripOverlaps (layout, strip);
            if (c.contents.texts.clockShown)
            {
                // The fitted line squeezes to 0.8 of its width, and no further without cutting.
                EXPECT_GE ((float) layout.mainText.getWidth(), 0.8f * uiFont (17.0f, true).getStringWidthFloat (c.contents.texts.main));
            }
        }
    }

    // With room enough nothing gives way: the texts keep their box of 0.4 of the strip.
    const auto full = test::fullViewStrips.top;
    const auto roomy = layOutStrip (full, cases[4].contents);
    const int box = (int) (0.4f * (float) full.getWidth());
    EXPECT_EQ (roomy.mainText, juce::Rectangle<int> (full.getRight() - 10 - box, full.getY() + 3, box, (full.getHeight() - 6) / 2));
    EXPECT_NEAR (roomy.name.getWidth(), uiFont (0.42f * 34.0f, true).getStringWidthFloat ("Computer") + 2.0f, 0.01f);
    EXPECT_EQ (roomy.capturedStep, 1.0f);
}

} // namespace
} // namespace tavrel
