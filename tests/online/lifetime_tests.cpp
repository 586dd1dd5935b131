// How long things live: a finished game's token, the status lines of a game, the pause
// between the queue's waits, and a report's wait for its reply.

#include "tests/support/online/stand_in_game.h"

namespace tavrel::test
{

namespace
{
    const char* const drawDeclined = "Your draw offer was declined.";

    int statePollsWithToken (const server::StandInServer& server, const juce::String& token)
    {
        int count = 0;
        for (const auto& body : server.requests ("state"))
            count += juce::JSON::parse (juce::String (body)).getProperty ("token", {}).toString() == token ? 1 : 0;
        return count;
    }
}

// The server says the game is gone (removed: 410; its seat taken over: 403). Its token goes
// with it: a later start that fails shows its own failure and ends its run, and nothing
// asks for the old game again, with the server there or not.
TEST_F (OnlineGame, AFailedStartAfterAGoneGameNeverPollsThatGame)
{
    const std::pair<const char*, std::function<void (const std::string&)>> endings[] {
        { "removed", [&] (const std::string& code) { server.removeRoom (code); } },
        { "taken over", [&] (const std::string& code) { server.takeOverSeat (code, "black"); } },
    };
    juce::String closed;
    {
        const server::StandInServer gone;
        closed = gone.baseUrl();
    }

    for (const auto& [how, end] : endings)
    {
        SCOPED_TRACE (how);
        auto& c = client();
        c.setServerAddress (server.baseUrl());
        const auto code = joinDrivensGame (true);
        const auto oldToken = c.getToken();
        end (code);
        ASSERT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::Error && ! c.isThreadRunning() && ! onlineGame(); }));
        EXPECT_EQ (c.getSession().statusText, juce::String (OnlineTexts::gameIsGone));
        EXPECT_EQ (ratedLock(), noRatedLock);
        const int polls = statePollsWithToken (server, oldToken);

        // A mistyped code: the server's own words, and the old game is left alone.
        const auto expected = serverMessage ("/v1/online/join", "NOSUCH-0000");
        c.joinGame ("NOSUCH-0000");
        ASSERT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::Error && ! c.isThreadRunning(); }));
        EXPECT_EQ (c.getSession().statusText, expected);

        // No server: the start fails and its run ends, instead of polling on in Error.
        c.setServerAddress (closed);
        c.createGame();
        EXPECT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::Error && ! c.isThreadRunning(); }));
        EXPECT_EQ (c.getSession().statusText, juce::String (OnlineTexts::cantReachServer));
        pumpMessages (300);
        EXPECT_FALSE (c.isThreadRunning());
        EXPECT_EQ (statePollsWithToken (server, oldToken), polls);
    }
}

// The refused second offer and the declined offer are told to the user who offered, until
// the next ply or the game's end; a lapsed offer (the opponent moved) is no decline.
TEST_F (OnlineGame, TheLinesOfADrawOfferLastUntilTheNextPlyOrTheEnd)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    const auto statusText = [&] { return c.getSession().statusText; };
    const auto offerTwice = [&]
    {
        c.offerDraw();
        ASSERT_TRUE (waitFor ([&] { return server.room (code).drawOffer == "white"; }));
        c.offerDraw();
        ASSERT_TRUE (waitFor ([&] { return statusText() == OnlineTexts::drawAlreadyOffered; }));
    };

    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 1; }));
    offerTwice();
    ASSERT_TRUE (server.playMove (code, "black", "e7e5"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 2; }));
    EXPECT_TRUE (waitFor ([&] { return statusText().isEmpty(); })) << statusText();
    EXPECT_TRUE (c.getSession().drawOffer.isEmpty()) << "Bob's move let the offer lapse";
    pumpMessages (400);
    EXPECT_TRUE (statusText().isEmpty()) << "a lapsed offer is not a declined one: " << statusText();

    // Declined: told, and gone at the next ply.
    c.offerDraw();
    ASSERT_TRUE (waitFor ([&] { return server.room (code).drawOffer == "white" && c.getSession().drawOffer == "you"; }));
    pumpMessages (400);
    ASSERT_TRUE (server.answerDraw (code, "black", false));
    ASSERT_TRUE (waitFor ([&] { return statusText() == drawDeclined; })) << statusText();
    // The decline and the offer's end may come in two replies of the server.
    EXPECT_TRUE (waitFor ([&] { return c.getSession().drawOffer.isEmpty(); }));
    ASSERT_TRUE (userPlays ("g1f3"));
    EXPECT_TRUE (waitFor ([&] { return c.ply.load() == 3 && statusText().isEmpty(); })) << statusText();

    // The game's end takes the line with it.
    ASSERT_TRUE (server.playMove (code, "black", "b8c6"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 4; }));
    offerTwice();
    ASSERT_TRUE (server.resign (code, "black"));
    ASSERT_TRUE (waitForPhase (OnlinePhase::Finished));
    EXPECT_TRUE (statusText().isEmpty()) << statusText();
}

// A queue that answers "waiting" at once is not asked again at once: the waits keep the
// state poll's floor of 250 ms between requests, as the server's own clock sees them.
TEST_F (OnlineGame, TheQueueWaitsAtLeast250MsBetweenItsRequests)
{
    server.setLongPollHoldMs (0);
    auto& c = client();
    c.startQuickMatch();
    constexpr int waits = 6;
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("wait") >= waits; }, 20000));
    const auto times = server.requestTimesMs ("wait");
    c.cancelSearch();
    ASSERT_GE (times.size(), (size_t) waits);
    // The client spaces the starts of its requests; the server sees each one a trip later,
    // so the first trip (far below 250 ms) is the one slack allowed.
    EXPECT_GE (times[waits - 1] - times[0], (waits - 2) * 250);
}

// A report and a block wait up to 8 s for their reply: one that takes 7 s still runs at
// 6.5 s. (A floor only: a loaded machine answers later, never sooner.)
TEST_F (OnlineGame, AReportAndABlockWaitEightSecondsForTheirReply)
{
    joinDrivensGame (false);
    auto& c = client();
    c.setTimeoutLimit (0);
    server.setSlowReplyMs (7000);
    server.setHostility ("report", Hostility::slowReply);
    server.setHostility ("block", Hostility::slowReply);
    c.reportOpponent ("spam");
    c.blockOpponent();
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("report") == 1 && server.requestCount ("block") == 1; }));
    pumpMessages (6500);
    EXPECT_EQ (OnlineClientInternals::jobsQueuedOrRunning (c), 2);
    EXPECT_TRUE (waitFor ([&] { return OnlineClientInternals::jobsQueuedOrRunning (c) == 0; }, 15000));
    EXPECT_EQ (server.reports().size(), 1u);
    EXPECT_EQ (server.blocks().size(), 1u);
}

} // namespace tavrel::test
