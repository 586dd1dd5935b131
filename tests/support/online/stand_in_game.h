#pragma once

// The online client playing through the stand-in server on 127.0.0.1, with the message
// loop running as in the plug-in.

#include "tests/support/online/online_fixture.h"

#include "online/game_record.h"
#include "server/stand_in_server.h"

#include <map>

namespace tavrel::test
{

using server::Hostility;

// The answers a request can get, as the stand-in gives them (OnlineGame::answerWith). A reply
// lost after the server took the request is lost once: the request's next attempt meets a
// server that behaves again, as behind a proxy that dropped one reply.
enum class Answer { taken, refused, notNow, gameGone, noReply, broken, replyLost, replyGarbled };

inline const Answer everyAnswer[] { Answer::taken, Answer::refused, Answer::notNow, Answer::gameGone,
                                    Answer::noReply, Answer::broken, Answer::replyLost, Answer::replyGarbled };

inline const char* nameOf (Answer a)
{
    static const char* const names[] { "taken", "refused", "not now", "game gone", "no reply", "broken",
                                        "taken, reply lost", "taken, reply garbled" };
    return names[(int) a];
}

// The server carried the request out.
inline bool carriedOut (Answer a) { return a == Answer::taken || a == Answer::replyLost || a == Answer::replyGarbled; }
// The server said no.
inline bool refusal (Answer a) { return a == Answer::refused || a == Answer::notNow || a == Answer::gameGone; }

// The lobby, the match-making and the state poll against the stand-in server, with the
// message loop running as in the plug-in. The server's holds are short so that no test
// waits for a long poll.
class OnlineGame : public OnlineClientTest
{
protected:
    static constexpr int longWaitMs = 8000;

    server::StandInServer server;

    void SetUp() override
    {
        server.setLongPollHoldMs (300);
        client().setServerAddress (server.baseUrl());
        OnlineClient::setDisplayName ("Ann");
        // The game an earlier test began is no business of this one's server.
        onlineGameRecordFile().deleteFile();
    }

    ~OnlineGame() override
    {
        // The one-shot requests (a leave's resignation) finish first: the framework's
        // stream reads its connection unlocked while a cancel from another thread
        // frees it, so a test does not end in the middle of one.
        pumpUntil ([this] { return OnlineClientInternals::jobsQueuedOrRunning (client()) == 0; }, longWaitMs);
        processor.reset();
    }

    static std::string dev() { return OnlineClient::getDeviceId().toStdString(); }

    bool waitFor (const std::function<bool()>& done, int ms = longWaitMs) { return pumpUntil (done, ms); }
    bool waitForPhase (int phase) { return waitFor ([&] { return client().getPhase() == phase; }); }

    juce::StringArray localMoves() { return processor->getMoveList(); }
    bool onlineGame() { return processor->published.onlineGame.load(); }
    int ratedLock() { return processor->published.ratedLock.load(); }

    // A private game that a driven White made and the client joined as Black.
    std::string joinDrivensGame (bool rated)
    {
        const auto code = server.createRoom ("Bob", rated);
        client().joinGame (code);
        EXPECT_TRUE (waitFor ([&] { return onlineGame() && client().getPhase() == OnlinePhase::Playing; }));
        return code;
    }

    // Bob's game joined as Black, after 1. e4 e5: both sides have moved, so that resigning or
    // leaving it loses it.
    std::string joinDrivensGameAfterTwoMoves (bool rated)
    {
        const auto code = joinDrivensGame (rated);
        EXPECT_TRUE (server.playMove (code, "white", "e2e4"));
        EXPECT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
        EXPECT_TRUE (userPlays ("e7e5"));
        EXPECT_TRUE (waitFor ([&] { return server.moves (code).size() == 2; }));
        return code;
    }

    // A private game the client made and Bob joined: the client plays White.
    std::string playWhiteAgainstBob()
    {
        auto& c = client();
        c.createGame();
        EXPECT_TRUE (waitFor ([&] { return c.getPhase() == OnlinePhase::WaitingForFriend; }));
        const auto code = c.getRoom().toStdString();
        EXPECT_TRUE (server.joinRoom (code, "Bob"));
        EXPECT_TRUE (waitFor ([&] { return onlineGame() && c.getPhase() == OnlinePhase::Playing; }));
        return code;
    }

    // A game of the client's device that the server holds, with `moves` played.
    std::string serverHeldGame (bool rated, const std::vector<std::string>& moves)
    {
        const auto code = server.createRoom ("Ann", rated, dev());
        EXPECT_TRUE (server.joinRoom (code, "Bob"));
        for (size_t i = 0; i < moves.size(); ++i)
            EXPECT_TRUE (server.playMove (code, i % 2 == 0 ? "white" : "black", moves[i]));
        return code;
    }

    // Requests for the whole game (the resync), as opposed to the long poll.
    int resyncRequests() const
    {
        int count = 0;
        for (const auto& body : server.requests ("state"))
            count += juce::JSON::parse (juce::String (body)).hasProperty ("knowsResult") ? 1 : 0;
        return count;
    }

    // The user's move on `board`, as a click on the board makes it ("e2e4").
    static bool userPlays (TavrelAudioProcessor& board, const char* move)
    {
        const auto square = [move] (int i) { return (move[i + 1] - '1') * 8 + (move[i] - 'a'); };
        return board.tryUserMove (square (0), square (2));
    }
    bool userPlays (const char* move) { return userPlays (*processor, move); }

    // Gives the requests on `endpoint` the answer `a` from now on; a lost reply is held at the
    // server's door until `letGo`, which loses it and lets the next attempt through.
    void answerWith (const std::string& endpoint, Answer a)
    {
        static const std::map<Answer, Hostility> modes {
            { Answer::refused, Hostility::refusal }, { Answer::notNow, Hostility::notNow }, { Answer::gameGone, Hostility::gone },
            { Answer::noReply, Hostility::requestLost }, { Answer::broken, Hostility::serverError },
            { Answer::replyLost, Hostility::replyLost }, { Answer::replyGarbled, Hostility::notJson },
        };
        replyLostOnce = a == Answer::replyLost || a == Answer::replyGarbled;
        answeredEndpoint = endpoint;
        if (const auto mode = modes.find (a); mode != modes.end())
            server.setHostility (endpoint, mode->second);
        if (replyLostOnce)
            server.setHold (endpoint, server::Hold::replies);
    }

    void letGo()
    {
        if (! replyLostOnce)
            return;
        ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor (answeredEndpoint) > 0; }));
        server.clearHostility();
        server.setHold (answeredEndpoint, server::Hold::none);
    }

    // Every answer back to normal.
    void answerNormally()
    {
        server.clearHostility();
        if (! answeredEndpoint.empty())
            server.setHold (answeredEndpoint, server::Hold::none);
    }

    // How many requests on `endpoint` carried `text` (a room code, a chat line).
    int requestsNaming (const std::string& endpoint, const std::string& text) const
    {
        int count = 0;
        for (const auto& body : server.requests (endpoint))
            count += body.find (text) != std::string::npos ? 1 : 0;
        return count;
    }

    bool replyLostOnce = false;
    std::string answeredEndpoint;

    juce::String serverMessage (const char* path, const juce::String& room)
    {
        auto body = client().makeIdentity();
        body->setProperty ("room", room);
        return client().postJson (path, body, 5000, nullptr).getProperty ("message", {}).toString();
    }
};

} // namespace tavrel::test
