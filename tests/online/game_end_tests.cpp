#include "online/game_replies.h"

#include <gtest/gtest.h>

namespace tavrel
{

namespace
{
    juce::var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }
}

TEST (GameEndText, EveryReasonGivesItsResultLine)
{
    struct Case { const char* winner; const char* reason; bool iAmWhite; const char* opponent; const char* text; int result; };
    const Case cases[] {
        { "white", "timeout", false, "Bob", "Bob won on time", -1 },
        { "white", "resigned", true, "Bob", "You won by resignation", 1 },
        { "black", "abandoned", false, "Bob", "You won - opponent left", 1 },
        { "white", "checkmate", false, "", "Your opponent won by checkmate", -1 },
        { "", "agreement", true, "Bob", "Draw by agreement", 0 },
        { "", "stalemate", true, "Bob", "Draw by stalemate", 0 },
        { "", "repetition", true, "Bob", "Draw by repetition", 0 },
        { "", "fifty", true, "Bob", "Draw by the 50-move rule", 0 },
        { "", "insufficient", true, "Bob", "Draw - not enough material", 0 },
        { "", "timeout-insufficient", true, "Bob", "Draw - out of time, but no mating material", 0 },
        { "white", "aborted", true, "Bob", "Game aborted", 0 },
        { "", "flagged", true, "Bob", "Draw flagged", 0 },
    };
    for (const auto& c : cases)
    {
        const auto end = describeGameEnd ({ c.winner, c.reason, {}, {} }, c.iAmWhite, c.opponent);
        EXPECT_EQ (end.resultText, c.text) << c.reason;
        EXPECT_EQ (end.result, c.result) << c.reason;
        EXPECT_TRUE (end.ratingChangeText.isEmpty());
        EXPECT_FALSE (end.newRating);
    }
}

TEST (GameEndText, TheRatingLineIsTheUsersColours)
{
    struct Case { int before, after; bool iAmWhite; const char* text; };
    const Case cases[] {
        { 1500, 1488, true, "-12   (1500 -> 1488)" },
        { 1500, 1500, true, "+0   (1500 -> 1500)" },
        { 1480, 1501, false, "+21   (1480 -> 1501)" },
    };
    for (const auto& c : cases)
    {
        ResultReply result { "", "agreement", {}, {} };
        (c.iAmWhite ? result.white : result.black) = RatingChange { c.before, c.after };
        (c.iAmWhite ? result.black : result.white) = RatingChange { 1, 2 };
        const auto end = describeGameEnd (result, c.iAmWhite, "Bob");
        EXPECT_EQ (end.ratingChangeText, c.text);
        EXPECT_EQ (end.newRating, c.after);
    }
}

TEST (GameReplies, AMatchNeedsATokenAndAColour)
{
    const struct { const char* json; bool good; } cases[] {
        { R"({"token":"t1","colour":"black","room":"R"})", true },
        { R"({"colour":"white"})", false },
        { R"({"token":"","colour":"white"})", false },
        { R"({"token":"t1"})", false },
        { R"({"token":"t1","colour":"purple"})", false },
        { R"({"token":"t1","colour":"white","moves":["e2e4","zz"]})", false },
        { R"({"token":"t1","colour":"white","opponentRating":1e300})", false },
        { R"([1,2])", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readMatchReply (parse (c.json)).has_value(), c.good) << c.json;

    const auto match = readMatchReply (parse (R"({"token":"t1","colour":"black","moves":["e2e4","e7e5"]})"));
    ASSERT_TRUE (match);
    EXPECT_FALSE (match->playWhite);
    EXPECT_FALSE (match->rated);
    EXPECT_EQ (match->moves.size(), 2);
}

TEST (GameReplies, OnlyASayingFullListReplacesTheBoard)
{
    const struct { const char* json; bool good; bool full; } cases[] {
        { R"({"since":0,"moves":[]})", true, true },
        { R"({"moves":["e2e4"]})", true, false },
        { R"({"since":0})", true, false },
        { R"({"since":2,"moves":["e2e4"],"ply":3})", true, false },
        { R"({"since":"0","moves":[]})", false, false },
        { R"({"chat":[{"n":"x"}]})", false, false },
        { R"({"clock":{"white":-5,"black":1}})", false, false },
        { R"({"result":{"winner":"nobody"}})", false, false },
        { R"({"opponent":[]})", false, false },
    };
    for (const auto& c : cases)
    {
        const auto state = readStateReply (parse (c.json));
        ASSERT_EQ (state.has_value(), c.good) << c.json;
        if (state)
        {
            EXPECT_EQ (state->full, c.full) << c.json;
        }
    }
    EXPECT_FALSE (readResyncReply (parse (R"({"ply":3})")));
    EXPECT_TRUE (readResyncReply (parse (R"({"moves":[]})")));
}

TEST (GameReplies, AClockWithoutAFirstMoveLimitReadsMinusOne)
{
    for (const auto* json : { R"({"clock":{"white":5,"black":6}})", R"({"clock":{"white":5,"black":6,"firstMoveIn":null}})",
                              R"({"clock":{"white":5,"black":6,"firstMoveIn":"null"}})" })
    {
        const auto state = readStateReply (parse (json));
        ASSERT_TRUE (state && state->clock) << json;
        EXPECT_EQ (state->clock->firstMoveInMs, -1);
    }
    const auto state = readStateReply (parse (R"({"clock":{"white":5,"black":6,"firstMoveIn":2500,"running":7},"drawOffer":3})"));
    ASSERT_TRUE (state && state->clock);
    EXPECT_EQ (state->clock->firstMoveInMs, 2500);
    EXPECT_TRUE (state->clock->running.isEmpty());
    EXPECT_TRUE (state->drawOffer.isEmpty());
}

} // namespace tavrel
