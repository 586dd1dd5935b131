// A game played through the stand-in server: the user's moves going out, the resync,
// and what the user does in a game besides moving.

#include "tests/support/online/stand_in_game.h"

#include "online/move_lists.h"

#include <thread>

namespace tavrel::test
{

namespace
{
    int squareOf (const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

    juce::var parsed (const std::string& body) { return juce::JSON::parse (juce::String (body)); }
}

// Lists are read through the rules: a promotion is the same move with or without its
// queen letter, and no other letter or malformed text is any move.
TEST (ServerMoveLists, AreReadAsMovesNotAsText)
{
    // White's pawn on b7, ready to take on a8.
    const juce::StringArray toPromotion { "e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7" };
    const juce::StringArray none;
    const struct { const juce::StringArray& before; juce::StringArray moves; std::optional<juce::StringArray> read; } cases[] {
        { none, {}, juce::StringArray {} },
        { none, { "e2e4", "e7e5" }, juce::StringArray { "e2e4", "e7e5" } },
        { toPromotion, { "b7a8" }, juce::StringArray { "b7a8q" } },
        { toPromotion, { "b7a8q" }, juce::StringArray { "b7a8q" } },
        { toPromotion, { "b7a8Q" }, juce::StringArray { "b7a8q" } },
        { toPromotion, { "b7a8n" }, std::nullopt },     // the rules promote to a queen only
        { toPromotion, { "b7a8r" }, std::nullopt },
        { toPromotion, { "a2a3q" }, std::nullopt },     // a letter on a move that is no promotion
        { toPromotion, { "B7A8" }, std::nullopt },
        { toPromotion, { "b7a8qq" }, std::nullopt },
        { toPromotion, { "b7" }, std::nullopt },
        { none, { "e2e4", "e2e4" }, std::nullopt },
        { juce::StringArray { "e2e5" }, {}, std::nullopt }, // what comes before is no game either
    };
    for (const auto& c : cases)
        EXPECT_EQ (readServerMoves (c.before, c.moves), c.read) << c.moves.joinIntoString (" ");
}

TEST_F (OnlineGame, TheUsersMovesGoOutOnceInOrderAndAPremoveWaitsForTheLateReply)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 1; }));
    EXPECT_EQ (server.moves (code), std::vector<std::string> { "e2e4" });
    ASSERT_TRUE (server.playMove (code, "black", "e7e5"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 2; }));

    // The next move's reply comes late: meanwhile Bob answers and the user's premove is played.
    server.setSlowReplyMs (800);
    server.setHostility ("move", Hostility::slowReply);
    ASSERT_TRUE (userPlays ("g1f3"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (code).size() == 3; }));
    ASSERT_TRUE (processor->addPremove (squareOf ("f1"), squareOf ("c4")));
    ASSERT_TRUE (server.playMove (code, "black", "b8c6"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 5; }));
    server.clearHostility();

    ASSERT_TRUE (waitFor ([&] { return server.moves (code).size() == 5 && c.ply.load() == 5; }));
    EXPECT_EQ (server.moves (code), (std::vector<std::string> { "e2e4", "e7e5", "g1f3", "b8c6", "f1c4" }));
    const auto sent = server.requests ("move");
    ASSERT_EQ (sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ ((int) parsed (sent[i]).getProperty ("ply", -1), (int) i * 2);
        EXPECT_EQ (parsed (sent[i]).getProperty ("room", {}).toString().toStdString(), code);
    }
}

// A move that did not go through is sent again, after a pause that grows, with its own
// ply; one whose reply was lost is taken by the server as done. The poll, which would
// tell the client that the server holds the move, fails meanwhile. (The server's broken
// answers do not say whether it took the move; a "not now" would, and the move would leave
// the board.)
TEST_F (OnlineGame, AMoveThatDidNotGoThroughIsResentWithAGrowingPause)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    server.setHostility ("state", Hostility::errorStorm);
    server.setHostility ("move", Hostility::redirect);
    ASSERT_TRUE (userPlays ("e2e4"));
    pumpMessages (1600);
    // Attempts at about 0, 0.5 and 1.5 s; sending on every tick would make a dozen. (A
    // loaded machine makes fewer, never more.)
    EXPECT_LE (server.requestCount ("move"), 4);
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("move") >= 2; }));

    server.setHostility ("move", Hostility::disconnectBeforeBody);
    const int attempts = server.requestCount ("move");
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("move") > attempts; }));
    // The server counts a request as it arrives and plays it a moment later.
    EXPECT_TRUE (waitFor ([&] { return server.moves (code) == std::vector<std::string> { "e2e4" }; }));
    EXPECT_EQ (c.ply.load(), 0);

    server.setHostility ("move", Hostility::none);
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 1; }));
    EXPECT_EQ (server.requestCount ("move"), attempts + 2);
    EXPECT_EQ (server.moves (code), std::vector<std::string> { "e2e4" });
    for (const auto& body : server.requests ("move"))
    {
        EXPECT_EQ ((int) parsed (body).getProperty ("ply", -1), 0);
        EXPECT_EQ (parsed (body).getProperty ("move", {}).toString(), "e2e4");
    }
    server.clearHostility();
    ASSERT_TRUE (server.playMove (code, "black", "e7e5"));
    EXPECT_TRUE (waitFor ([&] { return localMoves().size() == 2 && c.getSession().statusText.isEmpty(); }));
}

// The server holds a move for the user's seat that this board never saw: the user's own
// move is refused, and the whole game is asked for once while the move is not sent again.
TEST_F (OnlineGame, ARefusedMoveAsksOnceForTheWholeGame)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    server.setSlowReplyMs (1000);
    server.setHostility ("state", Hostility::slowReply);
    const int polls = server.requestCount ("state");
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("state") > polls; }));
    ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
    ASSERT_TRUE (userPlays ("d2d4"));

    ASSERT_TRUE (waitFor ([&] { return localMoves() == juce::StringArray { "e2e4" } && ! c.resyncPending.load(); }));
    server.clearHostility();
    pumpMessages (600);
    EXPECT_EQ (resyncRequests(), 1);
    EXPECT_EQ (server.requestCount ("move"), 1);
    EXPECT_EQ (c.ply.load(), 1);
    EXPECT_EQ (server.moves (code), std::vector<std::string> { "e2e4" });
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);
}

// A move reply that comes after the user left its game changes nothing in the next one.
TEST_F (OnlineGame, AReplyFromAGameLeftChangesNothingInTheNext)
{
    const auto first = playWhiteAgainstBob();
    auto& c = client();
    server.setSlowReplyMs (700);
    server.setHostility ("move", Hostility::slowReply);
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (first).size() == 1; }));
    c.leaveGame();
    server.clearHostility();

    const auto second = joinDrivensGame (false);
    ASSERT_TRUE (waitFor ([&] { return ! c.moveInFlight.load(); }));
    pumpMessages (200);
    EXPECT_EQ (c.ply.load(), 0);
    EXPECT_TRUE (localMoves().isEmpty());
    ASSERT_TRUE (server.playMove (second, "white", "d2d4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves() == juce::StringArray { "d2d4" }; }));
    ASSERT_TRUE (userPlays ("d7d5"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (second).size() == 2; }));
    EXPECT_EQ (server.requestCount ("move"), 2);
    EXPECT_EQ (server.room (first).reason, "aborted");
}

// Every misbehaving reply to a move or an action: the game goes on, and each move reaches
// the server once the server behaves.
TEST_F (OnlineGame, HostileRepliesToMovesAndActionsLeaveTheGameWhole)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    const std::pair<const char*, const char*> moves[] {
        { "a2a3", "a7a6" }, { "b2b3", "b7b6" }, { "c2c3", "c7c6" }, { "d2d3", "d7d6" }, { "e2e3", "e7e6" }, { "f2f3", "f7f6" },
    };
    const Hostility modes[] { Hostility::notJson, Hostility::wrongTypes, Hostility::outOfRangeNumbers,
                              Hostility::disconnectDuringBody, Hostility::redirect, Hostility::errorStorm };
    for (size_t i = 0; i < std::size (modes); ++i)
    {
        server.setHostility ("move", modes[i]);
        const int sent = server.requestCount ("move");
        ASSERT_TRUE (userPlays (moves[i].first));
        ASSERT_TRUE (waitFor ([&] { return server.requestCount ("move") > sent; }));
        server.clearHostility();

        const auto plies = (int) (2 * i + 1);
        // A move the server answered "not now" (an error storm's 429) does not stay on the
        // board: the user is told and plays it again.
        ASSERT_TRUE (waitFor ([&] { return c.ply.load() == plies || localMoves().size() == plies - 1; })) << (int) modes[i];
        if (c.ply.load() != plies)
        {
            EXPECT_EQ (c.getSession().answer.request, OnlineRequest::move);
            ASSERT_TRUE (userPlays (moves[i].first));
        }
        ASSERT_TRUE (waitFor ([&] { return c.ply.load() == plies; })) << (int) modes[i];
        ASSERT_TRUE (server.playMove (code, "black", moves[i].second));
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == plies + 1; })) << (int) modes[i];
    }
    EXPECT_EQ (server.moves (code).size(), 2 * std::size (moves));
    EXPECT_EQ (localMoves(), juce::StringArray::fromTokens ("a2a3 a7a6 b2b3 b7b6 c2c3 c7c6 d2d3 d7d6 e2e3 e7e6 f2f3 f7f6", false));

    for (const auto mode : modes)
    {
        for (const auto* endpoint : { "draw", "chat", "report", "block" })
            server.setHostility (endpoint, mode);
        c.offerDraw();
        c.sendChat ("hi");
        c.reportOpponent ("spam");
        c.blockOpponent();
        ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::jobsQueuedOrRunning (c) == 0; })) << (int) mode;
    }
    server.clearHostility();
    ASSERT_TRUE (userPlays ("g2g3"));
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 13; }));
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);
    EXPECT_TRUE (onlineGame());
}

TEST_F (OnlineGame, ADrawIsOfferedOnceAMoveAndAnsweredEitherWay)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    c.offerDraw();
    EXPECT_EQ (c.getSession().drawOffer, "you");
    ASSERT_TRUE (waitFor ([&] { return server.room (code).drawOffer == "white"; }));
    const int changes = c.changeCounter.load();
    c.offerDraw();
    ASSERT_TRUE (waitFor ([&] { return c.getSession().statusText == "You already offered a draw this move."; }));
    EXPECT_GT (c.changeCounter.load(), changes);
    EXPECT_EQ (c.getSession().drawOffer, "you");
    // The text speaks of this move: it goes at the next ply.
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 1; }));
    EXPECT_TRUE (waitFor ([&] { return c.getSession().statusText.isEmpty(); })) << c.getSession().statusText;

    // Bob's offer, declined, then accepted.
    server.playMove (code, "black", "e7e5");
    ASSERT_TRUE (server.offerDraw (code, "black"));
    ASSERT_TRUE (waitFor ([&] { return c.getSession().drawOffer == "them"; }));
    c.answerDraw (false);
    EXPECT_TRUE (c.getSession().drawOffer.isEmpty());
    ASSERT_TRUE (waitFor ([&] { return server.room (code).drawOffer.empty(); }));
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);

    ASSERT_TRUE (userPlays ("g1f3"));
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 3; }));
    ASSERT_TRUE (server.offerDraw (code, "black"));
    ASSERT_TRUE (waitFor ([&] { return c.getSession().drawOffer == "them"; }));
    c.answerDraw (true);
    ASSERT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::Finished && ! onlineGame(); }));
    EXPECT_EQ (c.getSession().resultText, "Draw by agreement");
}

TEST_F (OnlineGame, AResignationComesBackWithThePollAndLosesARatedGame)
{
    const auto code = joinDrivensGame (true);
    auto& c = client();
    ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
    ASSERT_TRUE (userPlays ("e7e5"));
    ASSERT_TRUE (waitFor ([&] { return c.ply.load() == 2; }));
    c.resign();
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);
    ASSERT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::Finished && ! onlineGame(); }));
    EXPECT_EQ (c.getSession().resultText, "Bob won by resignation");
    EXPECT_EQ (ratedLock(), ratedGameLost);
    EXPECT_EQ (server.room (code).reason, "resigned");
}

TEST_F (OnlineGame, ChatIsTrimmedCutAt140AndComesBackWithThePoll)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    c.sendChat (" \t \n");
    // 200 characters, every tenth of them two bytes long.
    const auto long200 = juce::String::repeatedString (juce::String::fromUTF8 ("abcdefghi\xc3\xa9"), 20);
    c.sendChat ("   " + long200 + "  ");
    ASSERT_TRUE (waitFor ([&] { return c.getSession().chat.size() == 1; }));
    EXPECT_EQ (server.requestCount ("chat"), 1);
    const auto line = juce::String::fromUTF8 (server.room (code).chat.at (0).text.c_str());
    EXPECT_EQ (line.length(), 140);
    EXPECT_EQ (line, long200.substring (0, 140));
    EXPECT_TRUE (c.getSession().chat[0].mine);
    EXPECT_EQ (c.getSession().chat[0].text, line);
}

TEST_F (OnlineGame, AReportAndABlockReachTheServerEvenWhenTheUserLeavesAtOnce)
{
    const auto code = playWhiteAgainstBob();
    auto& c = client();
    c.reportOpponent ("Rude in chat");
    ASSERT_TRUE (waitFor ([&] { return server.reports().size() == 1; }));
    const auto report = server.reports()[0];
    EXPECT_EQ (report.reason, "Rude in chat");
    EXPECT_EQ (report.room, code);
    EXPECT_EQ (report.reporterDev, dev());
    EXPECT_EQ (report.reportedName, "Bob");
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);

    c.blockOpponent();
    c.leaveGame();
    ASSERT_TRUE (waitFor ([&] { return server.blocks().size() == 1 && server.room (code).finished; }));
    EXPECT_EQ (server.blocks()[0].blockedName, "Bob");
    EXPECT_EQ (server.blocks()[0].blockerDev, dev());
    EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
}

TEST_F (OnlineGame, WithoutAGameTheActionsSendNothing)
{
    auto& c = client();
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.drawOffer = "them";
    }
    c.resign();
    c.offerDraw();
    c.answerDraw (false);
    c.sendChat ("hello");
    c.reportOpponent ("spam");
    c.blockOpponent();
    c.requestResync();
    pumpMessages (200);
    EXPECT_EQ (c.getSession().drawOffer, "them");
    EXPECT_FALSE (c.resyncPending.load());
    for (const auto* endpoint : { "resign", "draw", "chat", "report", "block", "state", "move" })
        EXPECT_EQ (server.requestCount (endpoint), 0) << endpoint;
}

// Two instruments play a whole game through the server while a host renders their audio.
TEST_F (OnlineGame, TwoInstrumentsPlayAGameToMateWhileTheirAudioRuns)
{
    auto other = std::make_unique<TavrelAudioProcessor>();
    auto& white = client();
    auto& black = other->getOnlineClient();
    black.setTimeoutLimit (requestTimeoutMs);
    black.setServerAddress (server.baseUrl());

    std::atomic<bool> rendering { true };
    std::atomic<bool> finite { true };
    for (auto* p : { processor.get(), other.get() })
        p->prepareToPlay (48000.0, 256);
    std::thread host ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        while (rendering.load())
        {
            for (auto* p : { processor.get(), other.get() })
            {
                juce::MidiBuffer events (midi);
                p->processBlock (buffer, events);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            finite = false;
            }
            midi.clear();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    white.createGame();
    ASSERT_TRUE (waitFor ([&] { return white.getPhase() == OnlinePhase::WaitingForFriend; }));
    black.joinGame (white.getRoom());
    ASSERT_TRUE (waitFor ([&] { return white.getPhase() == OnlinePhase::Playing && black.getPhase() == OnlinePhase::Playing
                                    && other->published.onlineGame.load(); }));

    const char* foolsMate[] { "f2f3", "e7e5", "g2g4", "d8h4" };
    for (int i = 0; i < 4; ++i)
    {
        auto& mover = i % 2 == 0 ? *processor : *other;
        ASSERT_TRUE (waitFor ([&] { return mover.getMoveList().size() == i; })) << i;
        ASSERT_TRUE (userPlays (mover, foolsMate[i])) << foolsMate[i];
    }
    ASSERT_TRUE (waitFor ([&] { return white.getPhase() == OnlinePhase::Finished && black.getPhase() == OnlinePhase::Finished
                                    && ! onlineGame() && ! other->published.onlineGame.load(); }));
    EXPECT_EQ (white.getSession().resultText, "Ann won by checkmate");
    EXPECT_EQ (black.getSession().resultText, "You won by checkmate");
    EXPECT_EQ (processor->getMoveList(), other->getMoveList());
    EXPECT_EQ (server.moves (white.getRoom().toStdString()), (std::vector<std::string> { "f2f3", "e7e5", "g2g4", "d8h4" }));

    rendering = false;
    host.join();
    EXPECT_TRUE (finite.load());
    pumpUntil ([&] { return OnlineClientInternals::jobsQueuedOrRunning (black) == 0; }, longWaitMs);
    other.reset();
    pumpMessages (20);
}

} // namespace tavrel::test
