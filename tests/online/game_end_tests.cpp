/*
 * Checks how the server's JSON replies become game data, and how a finished game becomes the text
 * and score the user sees. The reading tests pass literal JSON through `parse` to the match, state
 * and resync readers, which return an empty optional for a reply they refuse. Tables pair each
 * input with its expected outcome, and separate checks then look at the values read. The line they
 * draw is between fields that define the game, where a bad value refuses the reply, and
 * decoration, which is clamped, cut or dropped.
 */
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
    // `result` is seen from the user's side: 1 won, -1 lost, 0 neither. With winner "white" and
    // `iAmWhite` false it is -1. An aborted game gives 0 even though a winner is named, an unknown
    // reason such as "flagged" is shown as it came, and an empty name becomes "Your opponent".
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
        // Both rating changes are left empty, so there must be neither a rating line nor a new
        // rating.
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
    // A room may be absent, but one unreadable move refuses the whole match, since the board could
    // not be rebuilt from the rest.
    const struct { const char* json; bool good; } cases[] {
        { R"({"token":"t1","colour":"black","room":"R"})", true },
        { R"({"colour":"white"})", false },
        { R"({"token":"","colour":"white"})", false },
        { R"({"token":"t1"})", false },
        { R"({"token":"t1","colour":"purple"})", false },
        { R"({"token":"t1","colour":"white","moves":["e2e4","zz"]})", false },
        { R"({"token":"t1","colour":"white","opponentRating":1e300})", true },   // a rating is decoration
        { R"([1,2])", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readMatchReply (parse (c.json)).has_value(), c.good) << c.json;

    // Black's reply must give `playWhite` false, and a missing "rated" counts as unrated.
    const auto match = readMatchReply (parse (R"({"token":"t1","colour":"black","moves":["e2e4","e7e5"]})"));
    ASSERT_TRUE (match);
    EXPECT_FALSE (match->playWhite);
    EXPECT_FALSE (match->rated);
    EXPECT_EQ (match->moves.size(), 2);
}

TEST (GameReplies, OnlyASayingFullListReplacesTheBoard)
{
    // `full` needs both halves: "since" equal to 0 and a list of moves, even an empty one. Moves
    // without "since", or "since" without moves, are still a good reply but not the whole game.
    // The text "0" is not the number 0 and refuses the reply.
    const struct { const char* json; bool good; bool full; } cases[] {
        { R"({"since":0,"moves":[]})", true, true },
        { R"({"moves":["e2e4"]})", true, false },
        { R"({"since":0})", true, false },
        { R"({"since":2,"moves":["e2e4"],"ply":3})", true, false },
        { R"({"since":"0","moves":[]})", false, false },
        // Decoration that cannot be read is passed over; a result without its winner is no result.
        { R"({"chat":[{"n":"x"}]})", true, false },
        { R"({"clock":{"white":-5,"black":1}})", true, false },
        { R"({"result":{"winner":"nobody"}})", false, false },
        { R"({"opponent":[]})", true, false },
    };
    for (const auto& c : cases)
    {
        const auto state = readStateReply (parse (c.json));
        // A refused reply has no state to look into, hence the check before `full` is read.
        ASSERT_EQ (state.has_value(), c.good) << c.json;
        if (state)
        {
            EXPECT_EQ (state->full, c.full) << c.json;
        }
    }
    // A resync asks for the whole game, so its reply must carry a move list; an empty list is a
    // game with no moves yet.
    EXPECT_FALSE (readResyncReply (parse (R"({"ply":3})")));
    EXPECT_TRUE (readResyncReply (parse (R"({"moves":[]})")));
}

TEST (GameReplies, AClockWithoutAFirstMoveLimitReadsMinusOne)
{
    // Left out, null and the text "null" all mean no limit. That is -1 and not 0, because 0 is a
    // limit that has run out.
    for (const auto* json : { R"({"clock":{"white":5,"black":6}})", R"({"clock":{"white":5,"black":6,"firstMoveIn":null}})",
                              R"({"clock":{"white":5,"black":6,"firstMoveIn":"null"}})" })
    {
        const auto state = readStateReply (parse (json));
        ASSERT_TRUE (state && state->clock) << json;
        EXPECT_EQ (state->clock->firstMoveInMs, -1);
    }
    // "running" and "drawOffer" hold numbers where text belongs: they read as empty, and the rest
    // of the clock is kept.
    const auto state = readStateReply (parse (R"({"clock":{"white":5,"black":6,"firstMoveIn":2500,"running":7},"drawOffer":3})"));
    ASSERT_TRUE (state && state->clock);
    EXPECT_EQ (state->clock->firstMoveInMs, 2500);
    EXPECT_TRUE (state->clock->running.isEmpty());
    EXPECT_TRUE (state->drawOffer.isEmpty());
}

} // namespace tavrel

namespace tavrel
{

// A state reply is refused only for what defines the game; each odd decoration is read
// clean, and a chat line that cannot be read is passed over while its number counts.
TEST (GameReplies, AStateReplyIsRefusedOnlyForWhatDefinesTheGame)
{
    // A ply count up to the longest game there is reads; one beyond it is nonsense.
    static_assert (longestGamePlies == 22300);
    // The two large ply rows sit on either side of the limit asserted above and must move with it.
    // A result needs a readable winner, where "" is valid, but its reason and ratings may be
    // nonsense.
    const struct { const char* json; bool good; } cases[] {
        { R"({"moves":["e2e4","zz"]})", false },
        { R"({"ply":-1})", false },
        { R"({"ply":22300})", true },
        { R"({"ply":22301})", false },
        { R"({"turn":"purple"})", false },
        { R"({"since":"0","moves":[]})", false },
        { R"({"result":{"winner":"nobody"}})", false },
        { R"({"result":7})", false },
        { R"({"opponent":{"name":"Wolfgang Amadeus Mozart\tof Salzburg","claimIn":90061,"rating":123456,"online":"yes"}})", true },
        { R"({"clock":{"white":-1500,"black":"soon","firstMoveIn":-20,"running":3}})", true },
        { R"({"chat":[{"n":1,"from":42,"text":{"not":"text"}},{"n":2,"from":"white","text":"gl\thf"}]})", true },
        { R"({"me":{"rating":1e300},"rated":"yes","drawOffer":12,"opponent":[],"clock":"late"})", true },
        { R"({"result":{"winner":"","reason":7,"rating":{"white":{"before":"x"}}}})", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readStateReply (parse (c.json)).has_value(), c.good) << c.json;

    // Every field here is odd in its own way, and the checks below show what is left of each.
    const auto odd = readStateReply (parse (R"({"opponent":{"name":"Wolfgang Amadeus Mozart\tof Salzburg xx","claimIn":90061,"rating":123456,"online":"yes"},
        "clock":{"white":-1500,"black":"soon","firstMoveIn":-20},
        "chat":[{"n":1,"from":42,"text":{"not":"text"}},{"n":2,"from":"white","text":"gl\thf"},{"text":"no number"}]})"));
    ASSERT_TRUE (odd && odd->opponent && odd->clock);
    // The tab becomes a space, then the name is cut to 32 characters.
    EXPECT_EQ (odd->opponent->name, std::optional<juce::String> ("Wolfgang Amadeus Mozart of Salzb"));
    // Numbers out of range are pulled to the nearest bound: 90061 seconds to 86400, one day, and
    // the rating 123456 to 10000.
    EXPECT_EQ (odd->opponent->claimInSeconds, std::optional<int> (86400));
    EXPECT_EQ (odd->opponent->rating, std::optional<int> (10000));
    EXPECT_FALSE (odd->opponent->online);
    // A negative time is clamped to 0, while "soon" is no number at all and leaves Black's time
    // without a value.
    EXPECT_EQ (odd->clock->whiteMs, std::optional<int> (0));
    EXPECT_FALSE (odd->clock->blackMs);
    EXPECT_EQ (odd->clock->firstMoveInMs, 0);
    // Three lines came in; the first is dropped because its text is an object. The assertion also
    // guards the indexing below.
    ASSERT_EQ (odd->chat.size(), 2u);
    EXPECT_EQ (odd->chat[0].text, "gl hf");
    EXPECT_EQ (odd->chat[0].n, std::optional<int> (2));
    EXPECT_EQ (odd->chat[1].text, "no number");
    // The last line has no number and leaves this at 2.
    EXPECT_EQ (odd->lastChatNumber, std::optional<int> (2));
}

TEST (GameReplies, AMatchKeepsItsLongTokenAndCleansItsDecoration)
{
    // 100 characters, well past the 32 a name may have: a token must come back unchanged, as a
    // shortened one would be a different token.
    const auto token = juce::String::repeatedString ("ab", 50);
    // `\\t` reaches the parser as a JSON escape and turns into a tab. The pointer from `toRawUTF8`
    // belongs to a temporary that lives until the full expression ends, so `parse` can still read
    // it.
    const auto match = readMatchReply (parse (("{\"token\":\"" + token + "\",\"colour\":\"white\",\"room\":\"R\","
                                               "\"opponent\":\"Wolfgang Amadeus Mozart\\tof Salzburg\",\"opponentRating\":-7,\"rated\":\"yes\"}").toRawUTF8()));
    ASSERT_TRUE (match);
    EXPECT_EQ (match->token, token);
    EXPECT_EQ (match->opponent, "Wolfgang Amadeus Mozart of Salzb");
    // -7 is raised to 0, and the text "yes" does not make the game rated.
    EXPECT_EQ (match->opponentRating, 0);
    EXPECT_FALSE (match->rated);
    // A token of 1025 characters refuses the match instead of being cut.
    EXPECT_FALSE (readMatchReply (parse (("{\"token\":\"" + juce::String::repeatedString ("a", 1025) + "\",\"colour\":\"white\"}").toRawUTF8())));
}

} // namespace tavrel
