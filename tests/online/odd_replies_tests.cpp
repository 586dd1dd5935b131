// Replies of a server of another make: decoration that is odd must not stop a game, and
// garbage must be told apart from a missing connection.

#include "tests/support/online/stand_in_game.h"

namespace tavrel::test
{

namespace
{
    bool hasControlCharacters (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20)
                return true;
        return false;
    }

    // The "chatSince" of the newest state request the server received.
    int lastChatSinceSent (const server::StandInServer& server)
    {
        const auto sent = server.requests ("state");
        return sent.empty() ? -1 : (int) juce::JSON::parse (juce::String (sent.back())).getProperty ("chatSince", -1);
    }
}

// Two instruments in one process, each with its own client, play one game through the
// stand-in. A chat line holding a tab reaches both, and neither game stops.
TEST_F (OnlineGame, AChatLineWithATabStopsNeitherGame)
{
    auto second = std::make_unique<TavrelAudioProcessor>();
    auto& other = second->getOnlineClient();
    other.setTimeoutLimit (requestTimeoutMs);
    other.setServerAddress (server.baseUrl());

    auto& c = client();
    c.createGame();
    ASSERT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::WaitingForFriend; }));
    other.joinGame (c.getRoom());
    ASSERT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::Playing && other.getPhase() == OnlinePhase::Playing
                                    && onlineGame() && second->published.onlineGame.load(); }));
    const auto code = c.getRoom().toStdString();

    // Typed with a tab, a line goes out without it; a line stored with one (written by
    // another make of client) is shown with a space.
    c.sendChat ("good\tluck");
    ASSERT_TRUE (server.chat (code, "black", "gl\thf"));
    ASSERT_TRUE (waitFor ([&] { return c.getSession().chat.size() == 2 && other.getSession().chat.size() == 2; }));
    for (const auto& line : server.room (code).chat)
    {
        if (line.from == "white")
        {
            EXPECT_EQ (line.text, "good luck");
        }
    }
    for (auto* each : { &c, &other })
        for (const auto& line : each->getSession().chat)
            EXPECT_FALSE (hasControlCharacters (line.text)) << line.text;

    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return second->getMoveList() == juce::StringArray { "e2e4" }; }));
    ASSERT_TRUE (userPlays (*second, "e7e5"));
    ASSERT_TRUE (waitFor ([&] { return localMoves() == juce::StringArray { "e2e4", "e7e5" }; }));
    EXPECT_EQ (server.moves (code), (std::vector<std::string> { "e2e4", "e7e5" }));
    EXPECT_TRUE (c.getSession().statusText.isEmpty());
    EXPECT_TRUE (other.getSession().statusText.isEmpty());

    waitFor ([&] { return OnlineClientInternals::jobsQueuedOrRunning (other) == 0; });
    second.reset();
}

// Each oddity alone, from a real server's careless habits to a hostile one's: the game
// goes on (the opponent's move arrives, the user's goes out), and what is shown is clean.
TEST_F (OnlineGame, OddDecorationIsCleanedCutOrClampedAndTheGameGoesOn)
{
    const std::string longName = "Wolfgang Amadeus Mozart of Salzburg";
    const struct
    {
        const char* what;
        std::string whiteName;
        std::function<void (const std::string& code)> beforeJoining, onceJoined;
        std::function<void()> check;
    } cases[] {
        { "an opponent's name over 32 characters", longName, {}, {},
          [&] { EXPECT_EQ (client().getSession().opponentName, juce::String (longName).substring (0, 32).trim()); } },
        { "a match reply with every decoration odd", "Bob",
          [&] (auto&) { server.setHostility ("join", Hostility::oddCosmeticFields); }, {},
          [&]
          {
              const auto s = client().getSession();
              EXPECT_LE (s.opponentName.length(), 32);
              EXPECT_FALSE (hasControlCharacters (s.opponentName));
              EXPECT_TRUE (s.opponentName.startsWith ("Bob")) << s.opponentName;
          } },
        { "a token over 64 characters", "Bob", [&] (auto&) { server.setTokenLength (100); }, {},
          [&] { EXPECT_EQ (client().getToken().length(), 100); } },
        { "more than 200 chat lines", "Bob",
          [&] (auto& code) { for (int i = 1; i <= 205; ++i) server.chat (code, "white", "line " + std::to_string (i)); }, {},
          [&]
          {
              const auto s = client().getSession();
              ASSERT_EQ (s.chat.size(), OnlineSession::maxChatLines);
              EXPECT_EQ (s.chat.back().text, "line 205");
              EXPECT_TRUE (waitFor ([&] { return lastChatSinceSent (server) == 205; }));
          } },
        { "a claim over a day", "Bob", [&] (auto&) { server.setClaimSeconds (100000); },
          [&] (auto& code)
          {
              server.setOnline (code, "white", false);
              EXPECT_TRUE (waitFor ([&] { return ! client().getSession().opponentOnline; }));
          },
          [&]
          {
              EXPECT_GT (client().getClaimSecondsLeft(), 0);
              EXPECT_LE (client().getClaimSecondsLeft(), 86400);
          } },
        { "state replies with every decoration odd", "Bob", {},
          [&] (auto& code)
          {
              server.setHostility ("state", Hostility::oddCosmeticFields);
              server.chat (code, "white", "hi");
          },
          [&]
          {
              const auto s = client().getSession();
              EXPECT_LE (s.opponentName.length(), 32);
              EXPECT_FALSE (hasControlCharacters (s.opponentName));
              EXPECT_GE (s.whiteClockMs, 0);
              EXPECT_GE (s.blackClockMs, 0);
              EXPECT_TRUE (s.chat.empty()) << "a line whose text is no text is passed over";
              EXPECT_TRUE (waitFor ([&] { return lastChatSinceSent (server) == 1; }));
          } },
        { "state replies with the whole chat every time", "Bob", {},
          [&] (auto& code)
          {
              server.setHostility ("state", Hostility::wholeChat);
              server.chat (code, "white", "one");
              server.chat (code, "white", "two");
          },
          [&]
          {
              // Two more replies, each with both lines again.
              const int polls = server.requestCount ("state");
              EXPECT_TRUE (waitFor ([&] { return server.requestCount ("state") >= polls + 3; }));
              const auto chat = client().getSession().chat;
              ASSERT_EQ (chat.size(), 2u) << "each line once, taken by its number";
              EXPECT_EQ (chat[0].text, "one");
              EXPECT_EQ (chat[1].text, "two");
          } },
        { "state replies with an inflated ply", "Bob", {},
          [&] (auto&) { server.setHostility ("state", Hostility::inflatedPly); },
          [&] { EXPECT_LE (client().ply.load(), localMoves().size()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto code = server.createRoom (c.whiteName, false);
        if (c.beforeJoining)
            c.beforeJoining (code);
        client().joinGame (code);
        ASSERT_TRUE (waitFor ([&] { return onlineGame() && client().getPhase() == OnlinePhase::Playing; }))
            << "phase " << client().getPhase() << ": " << client().getSession().statusText;
        if (c.onceJoined)
            c.onceJoined (code);

        ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
        ASSERT_TRUE (waitFor ([&] { return localMoves() == juce::StringArray { "e2e4" }; }));
        EXPECT_LE (client().ply.load(), 1);
        ASSERT_TRUE (userPlays ("e7e5"));
        ASSERT_TRUE (waitFor ([&] { return server.moves (code).size() == 2; }));
        EXPECT_EQ (client().getPhase(), OnlinePhase::Playing);
        EXPECT_NE (client().getSession().statusText, juce::String (OnlineTexts::reconnecting));
        c.check();

        server.clearHostility();
        server.setClaimSeconds (60);
        server.setTokenLength (32);
        client().leaveGame();
    }
}

// Nonsense from the server is told as such; only no reply at all, or none in time, is a
// connection that could not be made.
TEST_F (OnlineGame, GarbageSaysSomethingWentWrongAndOnlyNoReplySaysCouldNotReach)
{
    const std::pair<const char*, std::function<void()>> starts[] {
        { "create", [&] { client().createGame(); } },
        { "join", [&] { client().joinGame ("ROOK-1234"); } },
        { "quick", [&] { client().startQuickMatch(); } },
        { "resume", [&] { client().resumeGame(); } },
    };
    // A join or quick reply that never came is followed by a question for the seat it may
    // have given, which may time out as well.
    const auto endsIn = [&] (const std::function<void()>& start) -> juce::String
    {
        start();
        EXPECT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Error; }, 2 * longWaitMs));
        const auto text = client().getSession().statusText;
        client().leaveGame();
        return text;
    };

    // Garbage that arrives whole, however long a sanitizer build on a busy machine takes
    // to send and read a large body.
    timeoutLimitMs = 4 * requestTimeoutMs;
    for (const auto& [endpoint, start] : starts)
        for (const auto mode : { Hostility::notJson, Hostility::nonObjectJson, Hostility::hugeBody, Hostility::deepNesting,
                                 Hostility::redirect })
        {
            server.setHostility (endpoint, mode);
            EXPECT_EQ (endsIn (start), juce::String (OnlineTexts::somethingWentWrong)) << endpoint << " " << (int) mode;
            server.clearHostility();
        }
    timeoutLimitMs = requestTimeoutMs;

    // A reply slower than the request's time-out.
    server.setSlowReplyMs (4 * requestTimeoutMs);
    server.setHostility ("", Hostility::slowReply);
    for (const auto& [endpoint, start] : starts)
        EXPECT_EQ (endsIn (start), juce::String (OnlineTexts::cantReachServer)) << endpoint;
    server.clearHostility();

    // Nobody listens at the address.
    juce::String closed;
    {
        const server::StandInServer gone;
        closed = gone.baseUrl();
    }
    client().setServerAddress (closed);
    for (const auto& [endpoint, start] : starts)
        EXPECT_EQ (endsIn (start), juce::String (OnlineTexts::cantReachServer)) << endpoint;
}

} // namespace tavrel::test
