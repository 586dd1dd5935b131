/*
 * Checks the helpers that work on an OnlineSession as plain data, with no server or client
 * running. Each test builds its own session or table of inputs, calls one helper and looks at the
 * result, so the tests share no state and can run in any order.
 */
#include "online/online_session.h"

#include <gtest/gtest.h>

namespace tavrel::test
{

TEST (OnlineSession, GameEndReasonsReadAsTheResultLineWords)
{
    // The last three rows fix the fallback: a reason not in the table, even one differing only in
    // case, comes back unchanged, and an empty one stays empty.
    const struct { const char* reason; const char* text; } cases[] = {
        { "checkmate", "by checkmate" },
        { "resigned", "by resignation" },
        { "abandoned", "- opponent left" },
        { "fifty", "by the 50-move rule" },
        { "timeout-insufficient", "- out of time, but no mating material" },
        // Exact text only: anything else is shown as the server sent it.
        { "Checkmate", "Checkmate" },
        { "", "" },
        { "meteor", "meteor" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lookupGameEndReason (c.reason), juce::String (c.text)) << c.reason;
}

TEST (OnlineSession, ChatKeepsTheNewestSixtyLines)
{
    // Each entry's text is its running number, so the first and last texts show exactly which
    // lines were dropped.
    const auto lines = [] (int first, int count)
    {
        std::vector<OnlineChatEntry> out;
        for (int i = 0; i < count; ++i)
            out.push_back ({ false, juce::String (first + i), 0 });
        return out;
    };

    OnlineSession session;
    appendChatLines (session, lines (0, 58));
    // 58 + 5 makes 63 lines, so the three oldest, "0" to "2", must go and "3" becomes the front.
    appendChatLines (session, lines (58, 5));
    ASSERT_EQ (session.chat.size(), 60u);
    EXPECT_EQ (session.chat.front().text, "3");
    EXPECT_EQ (session.chat.back().text, "62");

    OnlineSession fresh;
    // One batch can exceed the cap by itself: of 70 lines the first ten are dropped, even though
    // the chat was empty before.
    appendChatLines (fresh, lines (0, 70));
    ASSERT_EQ (fresh.chat.size(), 60u);
    EXPECT_EQ (fresh.chat.front().text, "10");
}

TEST (OnlineSession, ANewMatchKeepsOnlyTheUsersProfile)
{
    OnlineSession session;
    session.username = "ann";
    session.myRating = 1620;
    session.games = 14;
    session.provisional = false;
    session.resumeRoom = "ABCD";
    session.chat.push_back ({ true, "hi", 1 });
    session.drawOffer = "them";
    session.whiteClockMs = 1000;
    session.blackClockMs = 2000;
    session.phase = OnlinePhase::Finished;

    resetForNewMatch (session);

    EXPECT_EQ (session.username, "ann");
    EXPECT_EQ (session.myRating, 1620);
    EXPECT_EQ (session.games, 14);
    EXPECT_FALSE (session.provisional);
    EXPECT_TRUE (session.resumeRoom.isEmpty());
    EXPECT_TRUE (session.chat.empty());
    EXPECT_TRUE (session.drawOffer.isEmpty());
    // An unset clock is -1, since 0 would be a possible reading of a clock that has run out.
    EXPECT_EQ (session.whiteClockMs, -1);
    EXPECT_EQ (session.blackClockMs, -1);
    EXPECT_EQ (session.phase, OnlinePhase::Idle);
}

} // namespace tavrel::test
