// Every request against every answer the server can give, the reply lost after the server
// took a request among them: what the client shows afterwards is what the server holds, a
// request sent again never happens twice, and "not done" is said only for what the server
// refused. The in-game actions are tabled through the panel (online_panel_tests.cpp).

#include "tests/support/online/stand_in_game.h"

namespace tavrel::test
{

class RequestAnswers : public OnlineGame
{
protected:
    void SetUp() override
    {
        OnlineGame::SetUp();
        OnlineClientInternals::setAttemptsBeforeGivingUp (client(), 2);
    }

    void endCell()
    {
        answerNormally();
        auto& c = client();
        c.leaveGame();
        ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (c) == 0 && ! c.isThreadRunning(); }));
    }
};

// The lobby's starts: a game made, joined, searched for and rejoined shows exactly when the
// server holds it, once; a failure is said as the failure it was.
TEST_F (RequestAnswers, TheLobbysStartsShowWhatTheServerHolds)
{
    auto& c = client();
    const auto roomsOfMine = [&]
    {
        int mine = 0;
        for (const auto& code : server.rooms())
            mine += server.room (code).whiteDev == dev() || server.room (code).blackDev == dev() ? 1 : 0;
        return mine;
    };
    for (const auto a : everyAnswer)
    {
        SCOPED_TRACE (nameOf (a));
        {
            SCOPED_TRACE ("create");
            const int before = roomsOfMine();
            answerWith ("create", a);
            c.createGame();
            letGo();
            ASSERT_TRUE (waitFor ([&] { const int p = c.getPhase(); return p == OnlinePhase::WaitingForFriend || p == OnlinePhase::Error; }));
            EXPECT_EQ (roomsOfMine() - before, carriedOut (a) ? 1 : 0);
            EXPECT_EQ (c.getPhase() == OnlinePhase::WaitingForFriend, carriedOut (a));
            if (carriedOut (a))
            {
                EXPECT_EQ (c.getRoom().toStdString(), server.latestRoom());
            }
            ASSERT_NO_FATAL_FAILURE (endCell());
        }
        {
            SCOPED_TRACE ("join");
            const auto code = server.createRoom ("Bob", false);
            answerWith ("join", a);
            c.joinGame (code);
            letGo();
            ASSERT_TRUE (waitFor ([&] { const int p = c.getPhase(); return p == OnlinePhase::Playing || p == OnlinePhase::Error; }));
            EXPECT_EQ (server.room (code).blackDev == dev(), carriedOut (a));
            EXPECT_EQ (c.getPhase() == OnlinePhase::Playing && c.getRoom().toStdString() == code, carriedOut (a));
            ASSERT_NO_FATAL_FAILURE (endCell());
        }
        {
            SCOPED_TRACE ("quick");
            answerWith ("quick", a);
            c.startQuickMatch();
            letGo();
            ASSERT_TRUE (waitFor ([&] { return c.getTicket().isNotEmpty() || c.getPhase() == OnlinePhase::Error; }));
            EXPECT_EQ (server.queuedPlayers(), carriedOut (a) ? 1 : 0);
            EXPECT_EQ (c.getPhase() == OnlinePhase::Searching, carriedOut (a));
            c.cancelSearch();
            ASSERT_NO_FATAL_FAILURE (endCell());
            EXPECT_TRUE (waitFor ([&] { return server.queuedPlayers() == 0; }));
        }
        {
            SCOPED_TRACE ("rejoin");
            const auto code = serverHeldGame (false, { "e2e4" });
            answerWith ("resume", a);
            c.resumeGame();
            letGo();
            ASSERT_TRUE (waitFor ([&] { const int p = c.getPhase(); return p == OnlinePhase::Playing || p == OnlinePhase::Error; }));
            // The rejoin only reads: the game runs on either way, and is offered until the
            // server says that it is gone.
            EXPECT_EQ (c.getPhase() == OnlinePhase::Playing, carriedOut (a));
            if (a == Answer::gameGone)
            {
                EXPECT_EQ (c.getSession().statusText, OnlineTexts::gameHasFinished);
            }
            else if (! carriedOut (a))
            {
                EXPECT_NE (c.getSession().statusText, OnlineTexts::gameHasFinished) << "said of a game the server holds";
            }
            EXPECT_FALSE (server.room (code).finished);
            ASSERT_NO_FATAL_FAILURE (endCell());
            server.resign (code, "white");
        }
    }
}

// Resigning an interrupted game from the lobby: the offer to rejoin, and the word on it,
// follow what the server did with the resignation, which it carries out once.
TEST_F (RequestAnswers, AbandoningFollowsWhatTheServerDid)
{
    auto& c = client();
    for (const auto a : everyAnswer)
    {
        SCOPED_TRACE (nameOf (a));
        const auto code = serverHeldGame (false, { "e2e4", "e7e5" });
        c.checkForResumableGame();
        ASSERT_TRUE (waitFor ([&] { return c.getSession().resumeRoom.toStdString() == code; }));
        const int serial = c.getSession().answer.serial;
        answerWith ("resign", a);
        c.abandonResumableGame();
        letGo();
        ASSERT_TRUE (waitFor ([&] { const auto s = c.getSession().answer; return s.serial > serial && ! s.sendingAgain
                                                                            && OnlineClientInternals::standingRequests (c) == 0; }));
        const auto answer = c.getSession().answer;
        EXPECT_EQ (server.room (code).finished, carriedOut (a));
        EXPECT_EQ (answer.taken, carriedOut (a));
        EXPECT_EQ (answer.unconfirmed, ! carriedOut (a) && ! refusal (a));
        // Gone, the game is not offered; while it runs, it is.
        const bool offered = c.getSession().resumeRoom.toStdString() == code;
        EXPECT_EQ (offered, ! carriedOut (a) && a != Answer::gameGone);
        EXPECT_LE (requestsNaming ("resign", code), carriedOut (a) || a == Answer::noReply || a == Answer::broken
                                                        || a == Answer::notNow ? 2 : 1);
        ASSERT_NO_FATAL_FAILURE (endCell());
        server.resign (code, "white");
    }
}

// Leaving a game that runs: the lobby's word on the game left, and its record kept for a
// rejoin, follow what the server did with the resignation.
TEST_F (RequestAnswers, LeavingFollowsWhatTheServerDid)
{
    auto& c = client();
    for (const auto a : everyAnswer)
    {
        SCOPED_TRACE (nameOf (a));
        const auto code = joinDrivensGameAfterTwoMoves (false);
        answerWith ("resign", a);
        c.leaveGame();
        letGo();
        ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (c) == 0; }));
        const auto said = c.getSession().pastGameText;
        EXPECT_EQ (server.room (code).finished, carriedOut (a));
        if (carriedOut (a))
        {
            EXPECT_EQ (said, "You left your game against Bob: Bob won by resignation.");
        }
        else if (a == Answer::gameGone)
        {
            EXPECT_EQ (said, "You left your game against Bob.");
        }
        else
        {
            EXPECT_TRUE (said.startsWith (refusal (a) ? "You left your game against Bob, but the server didn't end it: "
                                                      : "You left your game against Bob, but the server didn't confirm it: "))
                << said;
        }
        // A game the server may still hold stays the user's to rejoin.
        const auto record = readOnlineGameRecord();
        EXPECT_EQ (record.has_value() && record->room.toStdString() == code, ! carriedOut (a) && a != Answer::gameGone);
        ASSERT_NO_FATAL_FAILURE (endCell());
        server.resign (code, "white");
        onlineGameRecordFile().deleteFile();
    }
}

// A leave and an abandon whose resignation the server took while every reply to it was lost:
// the server's game, asked for afterwards, says that it is over, and so does the lobby.
TEST_F (RequestAnswers, ALeaveOrAnAbandonWhoseRepliesAreAllLostSettlesFromTheServersGame)
{
    auto& c = client();
    server.setHostility ("resign", Hostility::replyLost);
    {
        SCOPED_TRACE ("leave");
        const auto code = joinDrivensGameAfterTwoMoves (false);
        c.leaveGame();
        ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (c) == 0; }));
        EXPECT_EQ (c.getSession().pastGameText, "You left your game against Bob: Bob won by resignation.");
        EXPECT_EQ (server.room (code).reason, "resigned");
        EXPECT_FALSE (readOnlineGameRecord().has_value());
    }
    {
        SCOPED_TRACE ("abandon");
        const auto code = serverHeldGame (false, { "e2e4", "e7e5" });
        c.checkForResumableGame();
        ASSERT_TRUE (waitFor ([&] { return c.getSession().resumeRoom.toStdString() == code; }));
        c.abandonResumableGame();
        ASSERT_TRUE (waitFor ([&] { const auto a = c.getSession().answer; return a.request == OnlineRequest::abandon && (a.taken || a.unconfirmed); }));
        EXPECT_TRUE (c.getSession().answer.taken);
        EXPECT_TRUE (c.getSession().resumeRoom.isEmpty());
        EXPECT_EQ (server.room (code).reason, "resigned");
    }
}

// The user's move: whatever the answer, the board ends on the server's moves, and the server
// holds the move once at most.
TEST_F (RequestAnswers, AMoveEndsOnTheServersMovesWhateverTheAnswer)
{
    auto& c = client();
    for (const auto a : everyAnswer)
    {
        SCOPED_TRACE (nameOf (a));
        const auto code = joinDrivensGame (false);
        ASSERT_TRUE (server.playMove (code, "white", "e2e4"));
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
        answerWith ("move", a);
        ASSERT_TRUE (userPlays ("e7e5"));
        letGo();
        ASSERT_TRUE (waitFor ([&] { return server.requestCount ("move") > 0 && ! c.moveInFlight.load(); }));
        if (! carriedOut (a))
        {
            // Never answered, the move goes again: the server holds it once it behaves.
            pumpMessages (300);
            server.clearHostility();
        }
        EXPECT_TRUE (waitFor ([&] {
            const auto held = server.moves (code);
            return juce::StringArray (localMoves()).joinIntoString (" ").toStdString()
                   == (held.size() == 2 ? "e2e4 e7e5" : "e2e4");
        })) << localMoves().joinIntoString (" ");
        EXPECT_LE (server.moves (code).size(), 2u);
        if (carriedOut (a))
        {
            EXPECT_TRUE (waitFor ([&] { return c.ply.load() == 2; }));
        }
        ASSERT_NO_FATAL_FAILURE (endCell());
    }
}

// A cancel that never reached the server, or whose reply was lost, is sent until the server
// answers it: the ticket leaves the pool, and a match made for it meanwhile is given up at
// once, as after a cancel that loses the race with the match, instead of keeping the other
// player waiting for a first move that never comes.
TEST_F (RequestAnswers, ACancelIsSentUntilAnsweredAndAMatchMadeMeanwhileIsGivenUp)
{
    server.setTicketExpiryMs (60000);
    OnlineClientInternals::setAttemptsBeforeGivingUp (client(), 8);
    auto& c = client();
    // Only a cancel that never reached the server leaves the ticket for someone to be matched
    // with; held at the door, it is lost once it is let go.
    const std::pair<Answer, bool> cells[] { { Answer::noReply, false }, { Answer::noReply, true }, { Answer::replyLost, false } };
    for (const auto& [a, someoneSearches] : cells)
    {
        SCOPED_TRACE (nameOf (a));
        SCOPED_TRACE (someoneSearches ? "someone searches a moment later" : "no one searches");
        c.startQuickMatch();
        ASSERT_TRUE (waitFor ([&] { return c.getTicket().isNotEmpty(); }));
        const int cancels = server.requestCount ("cancel");
        answerWith ("cancel", a);
        if (a == Answer::noReply)
            server.setHold ("cancel", server::Hold::requests);
        c.cancelSearch();
        EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
        ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("cancel") > 0; }));
        std::string room;
        if (someoneSearches)
        {
            room = server.quickMatch ("Cid", true, "cid-device");
            ASSERT_FALSE (room.empty()) << "matched with the ticket left in the pool";
        }
        answerNormally();

        EXPECT_TRUE (waitFor ([&] { return server.queuedPlayers() == 0; }));
        if (someoneSearches)
        {
            EXPECT_TRUE (waitFor ([&] { return server.room (room).finished; })) << "the other player was kept waiting";
            EXPECT_EQ (server.room (room).reason, "aborted");
        }
        EXPECT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (c) == 0; }));
        EXPECT_GE (server.requestCount ("cancel") - cancels, 2);
        EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
        EXPECT_FALSE (onlineGame());
    }
}

// A resignation and a leave that the server never answers are not sent for the life of the
// program: after their attempts they stop, and the user is told that the server did not
// confirm them. The game left stays the user's to rejoin, as the server still holds it, and
// the client's timer rests.
TEST_F (RequestAnswers, AResignationOrALeaveNeverAnsweredStopsAndSaysSo)
{
    OnlineClientInternals::setAttemptsBeforeGivingUp (client(), 3);
    auto& c = client();
    const auto code = joinDrivensGameAfterTwoMoves (false);

    server.setHostility ("resign", Hostility::requestLost);
    c.resign();
    ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (c) == 0; }));
    EXPECT_EQ (server.requestCount ("resign"), 3);
    const auto answer = c.getSession().answer;
    EXPECT_EQ (answer.request, OnlineRequest::resign);
    EXPECT_TRUE (answer.unconfirmed);
    EXPECT_FALSE (answer.taken);
    EXPECT_EQ (c.getPhase(), OnlinePhase::Playing);
    EXPECT_FALSE (server.room (code).finished);

    c.leaveGame();
    ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (c) == 0; }));
    EXPECT_EQ (server.requestCount ("resign"), 6);
    EXPECT_TRUE (c.getSession().pastGameText.startsWith ("You left your game against Bob, but the server didn't confirm it: "))
        << c.getSession().pastGameText;
    EXPECT_TRUE (waitFor ([&] { return ! c.isTimerRunning(); })) << "the timer runs on for nothing";
    pumpMessages (1200);
    EXPECT_EQ (server.requestCount ("resign"), 6);

    // The server still holds the game: it is offered to rejoin, and rejoined.
    server.clearHostility();
    ASSERT_TRUE (readOnlineGameRecord().has_value());
    EXPECT_EQ (readOnlineGameRecord()->room.toStdString(), code);
    c.checkForResumableGame();
    ASSERT_TRUE (waitFor ([&] { return c.getSession().resumeRoom.toStdString() == code; }));
    c.resumeGame();
    EXPECT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing && localMoves().size() == 2; }));
}

} // namespace tavrel::test
