#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/online/stand_in_game.h"

namespace tavrel::test
{


TEST_F (OnlineGame, AFriendJoinsACreatedGameByItsCode)
{
    auto& c = client();
    c.createGame();
    EXPECT_EQ (c.getSession().statusText, "Making a game...");
    ASSERT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::WaitingForFriend; }));
    const auto session = c.getSession();
    EXPECT_EQ (session.statusText, "Send your friend the code");
    EXPECT_EQ (session.room.toStdString(), server.latestRoom());
    EXPECT_TRUE (session.iAmWhite && session.ratedGame);
    EXPECT_EQ (ratedLock(), ratedGameRunning);

    ASSERT_TRUE (server.joinRoom (session.room.toStdString(), "Bob"));
    ASSERT_TRUE (waitForPhase (OnlinePhase::Playing));
    EXPECT_EQ (c.getSession().opponentName, "Bob");
    EXPECT_TRUE (c.getSession().statusText.isEmpty());
    EXPECT_TRUE (onlineGame());
}

TEST_F (OnlineGame, JoiningByCodeMakesTheUserBlackAndPlaysWhitesMoves)
{
    const auto code = juce::String (server.createRoom ("Bob", false));
    auto& c = client();
    const auto typed = code.toLowerCase().replace ("-", " - ");
    c.joinGame (typed);
    EXPECT_EQ (c.getSession().statusText, "Joining " + code + "...");
    ASSERT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing; }));
    EXPECT_FALSE (c.getSession().iAmWhite);
    EXPECT_FALSE (c.getSession().ratedGame);
    EXPECT_EQ (processor->getHumanSide(), black);
    EXPECT_EQ (ratedLock(), noRatedLock);

    ASSERT_TRUE (server.playMove (code.toStdString(), "white", "e2e4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves() == juce::StringArray { "e2e4" }; }));
    EXPECT_EQ (c.ply.load(), 1);
}

// The code as the user typed it: upper case and no spaces, and a space typed in place of the
// hyphen, between the word and the digits, read as the hyphen.
TEST (FriendCodes, ASpaceBetweenTheWordAndTheDigitsIsTheHyphen)
{
    const std::pair<const char*, const char*> cases[] {
        { "king-5285", "KING-5285" }, { "king 5285", "KING-5285" }, { "KING   5285", "KING-5285" },
        { "king - 5285", "KING-5285" }, { " ki ng 52 85 ", "KING-5285" }, { "king5285", "KING5285" },
        { "rook7 30", "ROOK730" }, { "", "" },
    };
    for (const auto& [typed, code] : cases)
        EXPECT_EQ (OnlineClient::friendCodeFrom (typed), code) << typed;
}

TEST_F (OnlineGame, AJoinThatTheServerRefusesShowsItsMessage)
{
    const auto started = server.createRoom ("Bob", false);
    ASSERT_TRUE (server.joinRoom (started, "Cid", "third-device"));
    for (const juce::String& code : { juce::String ("NOSUCH-0000"), juce::String (started) })
    {
        const auto expected = serverMessage ("/v1/online/join", code);
        ASSERT_TRUE (expected.isNotEmpty());
        auto& c = client();
        c.joinGame (code);
        ASSERT_TRUE (waitForPhase (OnlinePhase::Error)) << code;
        EXPECT_EQ (c.getSession().statusText, expected);
        EXPECT_FALSE (onlineGame());
        c.stopClientThread (2000);
    }
}

TEST_F (OnlineGame, AQuickMatchIsMadeInEitherPoolAndEitherOrder)
{
    for (const bool rated : { true, false })
        for (const bool clientWaitsFirst : { true, false })
        {
            auto& c = client();
            c.ratedPreference = rated;
            if (! clientWaitsFirst)
            {
                EXPECT_EQ (server.quickMatch ("Bob", rated), "");
            }
            c.startQuickMatch();
            EXPECT_EQ (c.getSession().statusText, "Looking for a producer to play...");
            if (clientWaitsFirst)
            {
                ASSERT_TRUE (waitFor ([&] { return c.getTicket().isNotEmpty(); }));
                c.startQuickMatch();   // ignored while searching
                EXPECT_FALSE (server.quickMatch ("Bob", rated).empty());
            }
            ASSERT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing; }));
            const auto session = c.getSession();
            EXPECT_TRUE (session.quickMatch);
            EXPECT_EQ (session.ratedGame, rated);
            EXPECT_EQ (session.iAmWhite, clientWaitsFirst);
            EXPECT_EQ (ratedLock(), rated ? ratedGameRunning : noRatedLock);
            EXPECT_TRUE (c.getTicket().isEmpty());
            c.cancelSearch();
            EXPECT_FALSE (onlineGame());
        }
    EXPECT_EQ (server.requestCount ("quick"), 4);
}

TEST_F (OnlineGame, TheSearchTimeAdvancesBetweenQueueReplies)
{
    server.setLongPollHoldMs (1500);
    auto& c = client();
    c.startQuickMatch();
    ASSERT_TRUE (waitFor ([&] { return c.getTicket().isNotEmpty(); }));
    pumpMessages (1200);
    EXPECT_GE (c.getSession().searchSeconds, 1);
    EXPECT_EQ (c.getPhase(), OnlinePhase::Searching);
    c.cancelSearch();
}

TEST_F (OnlineGame, AnExpiredTicketIsQueuedAgainWithAFreshRequest)
{
    auto& c = client();
    c.startQuickMatch();
    ASSERT_TRUE (waitFor ([&] { return c.getTicket().isNotEmpty(); }));
    const auto first = c.getTicket();

    // The server forgets the ticket: the held wait answers "expired".
    juce::DynamicObject::Ptr body (new juce::DynamicObject());
    body->setProperty ("ticket", first);
    c.postJson ("/v1/online/cancel", body, 5000, nullptr);
    ASSERT_TRUE (waitFor ([&] { const auto t = c.getTicket(); return t.isNotEmpty() && t != first; }));
    EXPECT_EQ (server.requestCount ("quick"), 2);
    EXPECT_EQ (c.getPhase(), OnlinePhase::Searching);

    EXPECT_FALSE (server.quickMatch ("Bob", true).empty());
    ASSERT_TRUE (waitFor ([&] { return onlineGame(); }));
}

TEST_F (OnlineGame, AFailedWaitQueuesAgainAndTakesTheMatchMadeMeanwhile)
{
    server.setHostility ("wait", Hostility::errorStorm);
    auto& c = client();
    c.startQuickMatch();
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("wait") == 1; }));
    EXPECT_EQ (c.getPhase(), OnlinePhase::Searching);

    // Paired while the client pauses after the failure: the repeated quick request
    // hands the match over, and no wait follows it.
    EXPECT_FALSE (server.quickMatch ("Bob", true).empty());
    ASSERT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing; }));
    EXPECT_EQ (server.requestCount ("quick"), 2);
    EXPECT_EQ (server.requestCount ("wait"), 1);
    EXPECT_TRUE (c.getSession().iAmWhite);
}

// A join or quick match whose reply is lost after the server seated the user leaves no seat
// the user never sees: the client asks the server for the game it holds and plays it. A
// search cancelled while the answer naming its match is on its way gives the seat up at
// once, so the opponent is not kept waiting for a first move.
TEST_F (OnlineGame, ALostMatchReplyOrALateCancelLeavesNoUnseenSeat)
{
    auto& c = client();
    {
        SCOPED_TRACE ("the join's reply cut off");
        const auto code = server.createRoom ("Bob", false);
        server.setHostility ("join", Hostility::disconnectDuringBody);
        c.joinGame (code);
        ASSERT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing; }));
        server.clearHostility();
        EXPECT_EQ (c.getRoom().toStdString(), code);
        EXPECT_FALSE (c.getSession().iAmWhite);
        ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
        EXPECT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
        c.leaveGame();
    }
    {
        SCOPED_TRACE ("the quick reply broken after the server paired the user");
        EXPECT_EQ (server.quickMatch ("Bob", true), "");
        server.setHostility ("quick", Hostility::notJson);
        c.startQuickMatch();
        ASSERT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing; }));
        server.clearHostility();
        EXPECT_EQ (c.getRoom().toStdString(), server.latestRoom());
        EXPECT_TRUE (c.getSession().quickMatch);
        c.leaveGame();
    }
    {
        SCOPED_TRACE ("cancelled while the wait's answer was slow");
        server.setSlowReplyMs (20000);
        server.setHostility ("wait", Hostility::slowReply);
        const int waits = server.requestCount ("wait");
        c.startQuickMatch();
        ASSERT_TRUE (waitFor ([&] { return server.requestCount ("wait") > waits; }));
        const auto room = server.quickMatch ("Cid", true, "cid-device");
        ASSERT_FALSE (room.empty());
        c.cancelSearch();
        EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
        EXPECT_FALSE (onlineGame());
        EXPECT_TRUE (waitFor ([&] { return server.room (room).finished; }));
        EXPECT_EQ (server.room (room).reason, "aborted");
        server.clearHostility();
    }
}

// The question whether a lost reply seated the user gets no answer at first: it is asked
// again until the server answers, and the seat the user never saw is given up, whether the
// join failed by itself or the user cancelled the search.
TEST_F (OnlineGame, AnUnansweredQuestionForAnUnseenSeatIsAskedAgain)
{
    auto& c = client();
    const struct
    {
        const char* what;
        Hostility join;
        bool cancel;
    } cases[] {
        { "the join failed", Hostility::disconnectBeforeBody, false },
        { "the join cancelled", Hostility::slowReply, true },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        const auto code = server.createRoom ("Bob", true);
        server.setSlowReplyMs (20000);
        server.setHostility ("join", k.join);
        server.setHostility ("resume", Hostility::errorStorm);
        const int questions = server.requestCount ("resume");
        c.joinGame (code);
        if (k.cancel)
        {
            ASSERT_TRUE (waitFor ([&] { return ! server.room (code).blackName.empty(); }));
            c.cancelSearch();
        }
        ASSERT_TRUE (waitFor ([&] { return server.requestCount ("resume") >= questions + 2; }));
        EXPECT_FALSE (onlineGame());
        EXPECT_FALSE (server.room (code).finished);

        server.clearHostility();
        EXPECT_TRUE (waitFor ([&] { return server.room (code).finished; }));
        EXPECT_EQ (server.room (code).reason, "aborted");
        c.leaveGame();
    }
}

TEST_F (OnlineGame, CancellingASearchTellsTheServerAndReturnsToIdle)
{
    auto& c = client();
    c.startQuickMatch();
    ASSERT_TRUE (waitFor ([&] { return c.getTicket().isNotEmpty(); }));
    EXPECT_EQ (server.queuedPlayers(), 1);
    c.cancelSearch();
    EXPECT_FALSE (c.isThreadRunning());
    EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
    EXPECT_TRUE (c.getTicket().isEmpty());
    ASSERT_TRUE (waitFor ([&] { return server.queuedPlayers() == 0; }));
    EXPECT_EQ (server.requestCount ("cancel"), 1);
}

TEST_F (OnlineGame, AGameOf12MovesIsResumedOntoTheBoard)
{
    const std::vector<std::string> moves { "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6",
                                           "b5a4", "g8f6", "e1g1", "f8e7", "f1e1", "b7b5" };
    const auto code = serverHeldGame (true, moves);
    auto& c = client();

    c.checkForResumableGame();
    ASSERT_TRUE (waitFor ([&] { return c.getSession().resumeRoom.isNotEmpty(); }));
    EXPECT_EQ (c.getSession().resumeRoom.toStdString(), code);
    EXPECT_EQ (c.getSession().resumeOpponent, "Bob");
    EXPECT_TRUE (c.getSession().resumeRated);

    c.resumeGame();
    EXPECT_EQ (c.getSession().statusText, "Getting you back into your game...");
    ASSERT_TRUE (waitFor ([&] { return onlineGame() && localMoves().size() == 12; }));
    EXPECT_EQ (c.ply.load(), 12);
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);
    EXPECT_FALSE (c.getSession().quickMatch);
    EXPECT_EQ (localMoves()[11], "b7b5");
}

// The question whether a game can be rejoined, asked in the lobby and answered once the user
// has begun a game: the answer names that very game, which is no game to rejoin.
TEST_F (OnlineGame, ARejoinQuestionAnsweredAfterAGameBeganOffersNothing)
{
    auto& c = client();
    server.setHold ("resume", server::Hold::requests);
    c.checkForResumableGame();
    ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("resume") == 1; }));
    c.createGame();
    ASSERT_TRUE (waitForPhase (OnlinePhase::WaitingForFriend));
    // The friend joins while the client has not heard of it yet: the server holds a game
    // with two players, which its answer names.
    server.setHold ("state", server::Hold::requests);
    server.setHold ("wait", server::Hold::requests);
    ASSERT_TRUE (server.joinRoom (c.getRoom().toStdString(), "Bob"));
    server.setHold ("resume", server::Hold::none);
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("resume") >= 1
                                    && OnlineClientInternals::jobsQueuedOrRunning (c) == 0; }));
    EXPECT_TRUE (c.getSession().resumeRoom.isEmpty()) << c.getSession().resumeRoom;
    server.setHold ("state", server::Hold::none);
    server.setHold ("wait", server::Hold::none);
}

TEST_F (OnlineGame, AResumeWithoutAGameSaysItHasFinished)
{
    auto& c = client();
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.resumeRoom = "GONE-0001";
        c.matchState.resumeOpponent = "Bob";
    }
    c.resumeGame();
    ASSERT_TRUE (waitForPhase (OnlinePhase::Error));
    EXPECT_EQ (c.getSession().statusText, "That game has finished.");
    EXPECT_TRUE (c.getSession().resumeRoom.isEmpty());
    EXPECT_EQ (c.getSession().resumeOpponent, "Bob");
    EXPECT_FALSE (onlineGame());
}

TEST_F (OnlineGame, AnAbandonedGameIsResignedOnTheServer)
{
    const auto code = serverHeldGame (false, { "e2e4", "e7e5" });
    auto& c = client();
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.resumeRoom = code;
    }
    c.abandonResumableGame();
    EXPECT_TRUE (c.getSession().resumeRoom.isEmpty());
    ASSERT_TRUE (waitFor ([&] { return server.room (code).finished; }));
    EXPECT_EQ (server.room (code).reason, "resigned");
    EXPECT_EQ (server.room (code).winner, "black");
}

TEST_F (OnlineGame, TheProfileIsReadFromTheServer)
{
    server.setProfile (dev(), 1620, 14);
    auto& c = client();
    const int changes = c.changeCounter.load();
    c.refreshProfile();
    // The counter moves once the change is complete, just after the record is written.
    ASSERT_TRUE (waitFor ([&] { return c.getSession().myRating == 1620 && c.changeCounter.load() > changes; }));
    const auto session = c.getSession();
    EXPECT_EQ (session.games, 14);
    EXPECT_FALSE (session.provisional);
}

// Each end through the server, with the result line, the rating line and the lock.
TEST_F (OnlineGame, TheGameEndsWithItsResultAndTheRatedLock)
{
    struct Case
    {
        bool rated;
        std::function<void (const std::string&)> end;
        const char* resultText;
        int lockAfter;
        bool ratingLine;
    };
    const Case cases[] {
        { true, [&] (auto& code) { for (auto m : { "f2f3", "e7e5", "g2g4", "d8h4" }) server.playMove (code, m[1] == '2' ? "white" : "black", m); },
          "You won by checkmate", noRatedLock, true },
        { true, [&] (auto& code) { server.playMove (code, "white", "e2e4"); server.playMove (code, "black", "e7e5"); server.resign (code, "black"); },
          "Bob won by resignation", ratedGameLost, true },
        { false, [&] (auto& code) { server.offerDraw (code, "white"); server.answerDraw (code, "black", true); },
          "Draw by agreement", noRatedLock, false },
        { true, [&] (auto& code) { server.resign (code, "white"); }, "Game aborted", noRatedLock, false },
        { true, [&] (auto& code) { server.playMove (code, "white", "e2e4"); server.playMove (code, "black", "e7e5"); server.setClocks (code, 0, 60000); },
          "You won on time", noRatedLock, true },
        { false, [&] (auto& code) { server.playMove (code, "white", "e2e4"); server.playMove (code, "black", "e7e5"); server.setOnline (code, "white", false); },
          "You won - opponent left", noRatedLock, false },
    };
    server.setClaimSeconds (1);
    for (const auto& c : cases)
    {
        const auto code = joinDrivensGame (c.rated);
        EXPECT_EQ (ratedLock(), c.rated ? ratedGameRunning : noRatedLock);
        c.end (code);
        // The poll's thread ends by itself once it has handed the result over.
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Finished && ! onlineGame() && ! client().isThreadRunning(); }))
            << c.resultText;
        const auto session = client().getSession();
        EXPECT_EQ (session.resultText, c.resultText);
        EXPECT_EQ (session.ratingChangeText.isNotEmpty(), c.ratingLine) << session.ratingChangeText;
        if (c.ratingLine)
        {
            EXPECT_TRUE (session.ratingChangeText.contains (" -> ")) << session.ratingChangeText;
        }
        EXPECT_EQ (ratedLock(), c.lockAfter) << c.resultText;
        const int polls = server.requestCount ("state");
        pumpMessages (100);
        EXPECT_EQ (server.requestCount ("state"), polls);
        client().leaveGame();
    }
}

// Leaving a rated game resigns it on the server, sent again until the server answers; the
// lock follows the server's result, not the board's count of moves, and the lobby says how
// leaving went.
TEST_F (OnlineGame, LeavingARatedGameEndsItAsTheServerRecordsIt)
{
    auto& c = client();
    const auto lobbyLine = [&] { return c.getSession().pastGameText; };
    for (const auto& moves : { std::vector<std::string> { "e2e4" }, std::vector<std::string> { "e2e4", "e7e5", "g1f3" } })
    {
        const auto code = serverHeldGame (true, moves);
        c.resumeGame();
        ASSERT_TRUE (waitFor ([&] { return onlineGame() && localMoves().size() == (int) moves.size(); }));
        EXPECT_EQ (ratedLock(), ratedGameRunning);
        c.leaveGame();
        EXPECT_FALSE (onlineGame());
        EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
        const bool aborted = moves.size() < 2;
        ASSERT_TRUE (waitFor ([&] { return ratedLock() != ratedGameRunning; }));
        EXPECT_EQ (ratedLock(), aborted ? noRatedLock : ratedGameLost);
        EXPECT_EQ (server.room (code).reason, aborted ? "aborted" : "resigned");
        EXPECT_EQ (lobbyLine(), aborted ? "You left your game against Bob: Game aborted."
                                        : "You left your game against Bob: Bob won by resignation.  Rating -20   (1500 -> 1480)");
    }

    // The user's second move never reached the server, which calls the game off: no loss,
    // though the board had both sides' moves. The server does not answer the resignation at
    // first: the lobby says it is sent again, and the game is not lost meanwhile.
    const auto code = joinDrivensGame (true);
    ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
    server.setHostility ("move", Hostility::errorStorm);
    ASSERT_TRUE (userPlays ("e7e5"));
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("move") > 0; }));
    server.setHostility ("resign", Hostility::errorStorm);
    c.leaveGame();
    ASSERT_TRUE (waitFor ([&] { return lobbyLine().contains ("trying again"); })) << lobbyLine();
    EXPECT_EQ (ratedLock(), ratedGameRunning);
    EXPECT_FALSE (server.room (code).finished);
    server.clearHostility();
    ASSERT_TRUE (waitFor ([&] { return ratedLock() != ratedGameRunning; }));
    EXPECT_EQ (ratedLock(), noRatedLock);
    EXPECT_EQ (server.moves (code).size(), 1u);
    EXPECT_EQ (server.room (code).reason, "aborted");
    EXPECT_EQ (lobbyLine(), "You left your game against Bob: Game aborted.");
}

// A rated game left while the server does not answer, then a new game before it does: the
// left game's end is not known, and its sounds go as a lost game's do, or a new game would
// keep the sounds of any rated game the user walks out of.
TEST_F (OnlineGame, ANewGameBeforeALeaveIsConfirmedGivesUpTheRatedGamesSounds)
{
    auto& c = client();
    serverHeldGame (true, { "e2e4", "e7e5", "g1f3" });
    c.resumeGame();
    ASSERT_TRUE (waitFor ([&] { return onlineGame() && localMoves().size() == 3; }));
    server.setHostility ("resign", Hostility::errorStorm);
    c.leaveGame();
    ASSERT_TRUE (waitFor ([&] { return c.getSession().pastGameText.contains ("trying again"); }));
    ASSERT_EQ (ratedLock(), ratedGameRunning);

    processor->newGame();
    EXPECT_EQ (ratedLock(), noRatedLock);
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        EXPECT_EQ (processor->locked.gameSounds.size(), 1u);
        for (const auto& sound : processor->locked.lastGameSounds)
            EXPECT_TRUE (sound.san == "Start") << sound.san;
    }
    server.clearHostility();
}

// A match made, and its handlers posted, just before the user cancels or leaves: none
// of them may bring the game back.
TEST_F (OnlineGame, HandlersPostedBeforeACancelOrALeaveChangeNothing)
{
    for (const bool leave : { false, true })
    {
        auto& c = client();
        const auto code = server.createRoom ("Bob", false);
        const int polls = server.requestCount ("state");
        c.joinGame (code);
        // The message loop does not run: the handlers wait in the queue.
        const auto end = juce::Time::getMillisecondCounter() + longWaitMs;
        while (server.requestCount ("state") == polls && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (5);
        ASSERT_TRUE (c.getToken().isNotEmpty());
        server.playMove (code, "white", "e2e4");
        juce::Thread::sleep (200);

        if (leave)
            c.leaveGame();
        else
            c.cancelSearch();
        pumpMessages (300);
        EXPECT_FALSE (onlineGame());
        EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
        EXPECT_TRUE (localMoves().isEmpty());
        EXPECT_FALSE (c.isThreadRunning());
    }
}

TEST_F (OnlineGame, AGameTheServerNoLongerHoldsEndsTheRun)
{
    joinDrivensGame (true);
    server::StandInServer other;
    client().setServerAddress (other.baseUrl());
    ASSERT_TRUE (waitFor ([&] { return ! onlineGame(); }));
    EXPECT_EQ (client().getPhase(), OnlinePhase::Error);
    EXPECT_EQ (client().getSession().statusText, "The server no longer has this game, so it stopped here.");
    EXPECT_EQ (ratedLock(), noRatedLock);
    EXPECT_TRUE (waitFor ([&] { return ! client().isThreadRunning(); }));
}

TEST_F (OnlineGame, ThePollAsksNoMoreOftenThanEvery250Ms)
{
    server.setLongPollHoldMs (0);
    joinDrivensGame (false);
    const int before = server.requestCount ("state");
    pumpMessages (1000);
    EXPECT_LE (server.requestCount ("state") - before, 5);
}

TEST_F (OnlineGame, ChatClockAndDrawOfferComeWithThePoll)
{
    const auto code = joinDrivensGame (false);
    auto& c = client();
    server.chat (code, "white", "hello");
    server.offerDraw (code, "white");
    ASSERT_TRUE (waitFor ([&] { return c.getSession().chat.size() == 1 && c.getSession().drawOffer == "them"; }));
    EXPECT_FALSE (c.getSession().chat[0].mine);
    EXPECT_EQ (c.getSession().chat[0].text, "hello");
    EXPECT_GT (c.getSession().whiteClockMs, 0);
    EXPECT_TRUE (c.getSession().opponentOnline);
    EXPECT_TRUE (waitFor ([&] {
        const auto sent = juce::JSON::parse (juce::String (server.requests ("state").back()));
        return (int) sent.getProperty ("chatSince", 0) == 1;
    }));

    server.answerDraw (code, "black", false);
    EXPECT_TRUE (waitFor ([&] { return c.getSession().drawOffer.isEmpty(); }));
}

// A server answering nonsense on every endpoint of this flow: no game from it, no crash,
// a failure shown.
TEST_F (OnlineGame, HostileLobbyRepliesEndInAnErrorWithoutAGame)
{
    const std::pair<const char*, std::function<void()>> starts[] {
        { "create", [&] { client().createGame(); } },
        { "quick", [&] { client().startQuickMatch(); } },
        { "resume", [&] { client().resumeGame(); } },
    };
    for (const auto& [endpoint, start] : starts)
        for (const auto mode : { Hostility::notJson, Hostility::nonObjectJson, Hostility::hugeBody, Hostility::deepNesting,
                                 Hostility::wrongTypes, Hostility::outOfRangeNumbers, Hostility::disconnectDuringBody,
                                 Hostility::redirect, Hostility::errorStorm })
        {
            server.setHostility (endpoint, mode);
            start();
            ASSERT_TRUE (waitFor ([&] { return client().getPhase() != OnlinePhase::Connecting
                                            && client().getPhase() != OnlinePhase::Searching; })) << endpoint << " " << (int) mode;
            pumpMessages (20);
            if (client().getPhase() == OnlinePhase::Error)
            {
                EXPECT_TRUE (client().getSession().statusText.isNotEmpty());
                EXPECT_FALSE (onlineGame()) << endpoint << " " << (int) mode;
            }
            else
            {
                // A created game's reply holds no number, so out-of-range numbers leave it whole.
                EXPECT_TRUE (std::string (endpoint) == "create" && mode == Hostility::outOfRangeNumbers);
            }
            client().leaveGame();
        }
}

TEST_F (OnlineGame, HostileProfileAndPeekRepliesChangeNothing)
{
    // A whole reply would name this game again, so only a misread one could change it.
    const juce::String code = serverHeldGame (false, { "e2e4" });
    auto& c = client();
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.username = "Ann";
        c.matchState.myRating = 1234;
        c.matchState.resumeRoom = code;
    }
    for (const auto mode : { Hostility::notJson, Hostility::nonObjectJson, Hostility::hugeBody, Hostility::deepNesting,
                             Hostility::wrongTypes, Hostility::outOfRangeNumbers, Hostility::disconnectDuringBody,
                             Hostility::redirect, Hostility::errorStorm })
    {
        server.setHostility ("me", mode);
        server.setHostility ("resume", mode);
        const int requests = server.requestCount ("me") + server.requestCount ("resume");
        const int answers = c.getSession().answer.serial;
        c.refreshProfile();
        c.checkForResumableGame();
        waitFor ([&] { return server.requestCount ("me") + server.requestCount ("resume") == requests + 2; });
        // Neither failure is dropped: the lobby is told of both. (A peek's reply holds no
        // number, so out-of-range numbers leave it whole.)
        const int failures = mode == Hostility::outOfRangeNumbers ? 1 : 2;
        EXPECT_TRUE (waitFor ([&] { return c.getSession().answer.serial == answers + failures; })) << (int) mode;
        pumpMessages (150);
        const auto session = c.getSession();
        EXPECT_EQ (session.answer.serial, answers + failures) << (int) mode;
        EXPECT_EQ (session.myRating, 1234) << (int) mode;
        EXPECT_EQ (session.username, "Ann") << (int) mode;
        EXPECT_EQ (session.resumeRoom, code) << (int) mode;
        EXPECT_FALSE (session.answer.taken);
        EXPECT_TRUE (session.answer.request == OnlineRequest::profile || session.answer.request == OnlineRequest::rejoinQuestion);
        EXPECT_TRUE (session.answer.text.isNotEmpty());
    }
}

// Every request against the other successes a server may answer with: 201 with the reply,
// and 204 with none. Each is taken as done where the request needs no more than that; one
// that must read its reply takes a 204 for a broken answer, and says so.
TEST_F (OnlineGame, OtherSuccessesAreJudgedByWhatEachRequestReads)
{
    auto& c = client();
    std::string room;
    int answers = 0;
    const auto answer = [&] { return c.getSession().answer; };
    const auto toldAs = [&] (const char* request, bool taken)
    {
        const auto a = answer();
        return a.serial > answers && a.request == request && a.taken == taken;
    };
    const auto toldNothing = [&] { return answer().serial == answers; };
    const auto plies = [&] { return (int) server.moves (room).size(); };
    juce::String heldRoom;

    struct Row
    {
        const char* endpoint;
        bool readsItsReply;
        std::function<void()> act;
        std::function<bool()> taken;     // what shows once the server did it
        std::function<bool()> broken;    // what shows of a broken answer
    };
    const Row lobby[] {
        { "me", true,
          [&]
          {
              {
                  const juce::ScopedLock held (c.lock);
                  c.matchState.username.clear();
              }
              c.refreshProfile();
          },
          [&] { return c.getSession().username == "Ann" && toldNothing(); },
          [&] { return toldAs (OnlineRequest::profile, false); } },
        { "resume", true,
          [&] { heldRoom = serverHeldGame (false, {}); c.checkForResumableGame(); },
          [&] { return c.getSession().resumeRoom == heldRoom && toldNothing(); },
          [&] { return toldAs (OnlineRequest::rejoinQuestion, false) && c.getSession().resumeRoom.isEmpty(); } },
        { "create", true,
          [&] { c.createGame(); },
          [&] { return c.getPhase() == OnlinePhase::WaitingForFriend; },
          [&] { return c.getPhase() == OnlinePhase::Error && c.getSession().statusText == OnlineTexts::somethingWentWrong; } },
        { "quick", true,
          [&] { c.startQuickMatch(); },
          [&] { return c.getPhase() == OnlinePhase::Searching && c.getSession().poolsKnown; },
          [&] { return c.getPhase() == OnlinePhase::Error && c.getSession().statusText == OnlineTexts::somethingWentWrong; } },
    };
    const Row game[] {
        { "move", false,
          [&] { userPlays (plies() == 0 ? "e2e4" : "g1f3"); },
          [&] { return c.ply.load() == localMoves().size() && plies() == localMoves().size() && c.getUntakenMovePly() < 0; },
          [] { return false; } },
        { "state", true,
          [&] { server.playMove (room, "black", plies() == 1 ? "e7e5" : "b8c6"); },
          [&] { return localMoves().size() == plies() && ! c.getSession().reconnecting; },
          [&] { return c.getSession().serverAtFault; } },
        { "draw", false,
          [&] { c.offerDraw(); },
          [&] { return server.room (room).drawOffer == "white" && c.getSession().drawOffer == "you" && c.getSession().statusText.isEmpty(); },
          [] { return false; } },
        { "chat", false,
          [&] { c.sendChat ("line " + juce::String (plies())); },
          [&] { return ! c.getSession().chat.empty() && c.getSession().chat.back().text == "line " + juce::String (plies()) && toldNothing(); },
          [] { return false; } },
        { "report", false, [&] { c.reportOpponent ("odd"); }, [&] { return toldAs (OnlineRequest::report, true); }, [] { return false; } },
        { "block", false, [&] { c.blockOpponent(); }, [&] { return toldAs (OnlineRequest::block, true); }, [] { return false; } },
        { "resign", false,
          [&] { c.resign(); },
          [&] { return c.getPhase() == OnlinePhase::Finished && ! toldAs (OnlineRequest::resign, false); },
          [] { return false; } },
    };

    for (const auto mode : { Hostility::created, Hostility::noContent })
    {
        const juce::String status = mode == Hostility::created ? "201" : "204";
        const auto run = [&] (const Row& row)
        {
            SCOPED_TRACE (status + " on " + row.endpoint);
            answers = answer().serial;
            server.setHostility (row.endpoint, mode);
            row.act();
            const bool taken = mode == Hostility::created || ! row.readsItsReply;
            EXPECT_TRUE (waitFor (taken ? row.taken : row.broken));
            server.clearHostility();
            // What a broken answer held up comes once the server mends.
            if (! taken && row.endpoint == juce::String ("state"))
            {
                EXPECT_TRUE (waitFor (row.taken));
            }
        };
        for (const auto& row : lobby)
        {
            run (row);
            c.leaveGame();
            if (heldRoom.isNotEmpty())
                server.resign (heldRoom.toStdString(), "white");
            heldRoom.clear();
            pumpMessages (20);
        }
        room = playWhiteAgainstBob();
        for (const auto& row : game)
            run (row);
        c.leaveGame();
    }
}

TEST_F (OnlineGame, HostileStateRepliesAreFailuresThatLeaveTheBoardAlone)
{
    const auto code = joinDrivensGame (false);
    ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
    auto& c = client();
    for (const auto mode : { Hostility::notJson, Hostility::nonObjectJson, Hostility::hugeBody, Hostility::deepNesting,
                             Hostility::wrongTypes, Hostility::outOfRangeNumbers, Hostility::disconnectDuringBody,
                             Hostility::redirect })
    {
        server.setHostility ("state", mode);
        pumpMessages (400);
        EXPECT_EQ (localMoves(), juce::StringArray { "e2e4" }) << (int) mode;
        EXPECT_TRUE (onlineGame());
        EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);
    }
    server.setHostility ("state", Hostility::errorStorm);
    ASSERT_TRUE (waitFor ([&] { return c.getSession().statusText == OnlineTexts::serverTrouble; }));
    // Failures say nothing of the opponent, who stays as the server last said.
    EXPECT_TRUE (c.getSession().reconnecting);
    EXPECT_TRUE (c.getSession().opponentOnline);
    server.clearHostility();
    ASSERT_TRUE (waitFor ([&] { return c.getSession().statusText.isEmpty(); }));
    EXPECT_EQ (localMoves(), juce::StringArray { "e2e4" });
}

// A list with a move the rules refuse asks once for the whole game; when that cannot be
// played either, the board stops where it stands, and the server's game is left as the user
// leaving it would: resigned, sent until the server answers, and the lobby says how it ended.
// Nothing of it is left running for the opponent to wait on, nor for a later new game to
// leave unsaid. Before both sides moved the server calls the game off; later the user loses
// it, and a rated game's sounds with it.
TEST_F (OnlineGame, AListThatCannotBePlayedIsAskedForOnceThenTheGameIsLeft)
{
    const struct
    {
        std::vector<std::string> before;
        const char* reason;
        const char* lobbyLine;
        int lockAfter;
    } cases[] {
        { {}, "aborted", "Lost track of the moves of your game against Bob, so you left it: Game aborted.", noRatedLock },
        { { "e2e4", "e7e5" }, "resigned",
          "Lost track of the moves of your game against Bob, so you left it: Bob won by resignation.  Rating -20   (1500 -> 1480)",
          ratedGameLost },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        const auto code = joinDrivensGame (true);
        for (size_t i = 0; i < c.before.size(); ++i)
        {
            if (i % 2 == 0)
                ASSERT_TRUE (server.playMove (code, "white", c.before[i]));
            else
                ASSERT_TRUE (waitFor ([&] { return localMoves().size() == (int) i; }) && userPlays (c.before[i].c_str()));
        }
        ASSERT_TRUE (waitFor ([&] { return server.moves (code).size() == c.before.size(); }));
        const int resyncsBefore = resyncRequests();
        server.setHostility ("state", Hostility::illegalMoves);
        ASSERT_TRUE (server.playMove (code, "white", c.before.empty() ? "e2e4" : "g1f3"));
        ASSERT_TRUE (waitFor ([&] { return server.room (code).finished; }));
        EXPECT_EQ (server.room (code).reason, c.reason);
        ASSERT_TRUE (waitFor ([&] { return client().getSession().pastGameText == c.lobbyLine; })) << client().getSession().pastGameText;
        EXPECT_EQ (client().getPhase(), OnlinePhase::Idle);
        EXPECT_FALSE (client().isThreadRunning());
        EXPECT_FALSE (onlineGame());
        EXPECT_EQ (ratedLock(), c.lockAfter);
        EXPECT_EQ (localMoves().size(), (int) c.before.size());
        EXPECT_FALSE (readOnlineGameRecord().has_value());
        // The whole game, asked for once, and then the result of the game left.
        EXPECT_EQ (resyncRequests(), resyncsBefore + 2);

        // Nothing is left to resign or ask for.
        const int resigns = server.requestCount ("resign"), polls = server.requestCount ("state");
        processor->newGame();
        pumpMessages (300);
        EXPECT_EQ (server.requestCount ("resign"), resigns);
        EXPECT_EQ (server.requestCount ("state"), polls);
        server.clearHostility();
        server.setProfile (dev(), 1500, 0);
    }
}

// The server numbers every ply of a game however long it is, and the user's moves go out by
// that number: a game rejoined at 508 plies is played on past the 512th, where a game against
// the engine restarts its history, each move of the user's reaching the server and each of
// the opponent's the board, until the two hold the same game.
TEST_F (OnlineGame, AGameGoesOnPastTheFiveHundredTwelfthPly)
{
    const auto moves = knightShuffle (518);
    const auto code = serverHeldGame (false, { moves.begin(), moves.begin() + 508 });
    client().resumeGame();
    ASSERT_TRUE (waitFor ([&] { return onlineGame() && localMoves().size() == 508; }));
    for (size_t ply = 508; ply < moves.size(); ++ply)
    {
        SCOPED_TRACE (ply);
        // The user plays White, the creator's side.
        if (ply % 2 == 0)
            ASSERT_TRUE (userPlays (moves[ply].c_str()));
        else
            ASSERT_TRUE (server.playMove (code, "black", moves[ply]));
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == (int) ply + 1 && server.moves (code).size() == ply + 1; }));
    }
    juce::StringArray played;
    for (const auto& move : moves)
        played.add (move);
    EXPECT_EQ (localMoves(), played);
    EXPECT_EQ (client().ply.load(), (int) moves.size());
    EXPECT_EQ (client().getPhase(), OnlinePhase::Playing);
    EXPECT_EQ (resyncRequests(), 0);
}

} // namespace tavrel::test
