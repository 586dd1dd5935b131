#pragma once

// The online client playing through the stand-in server on 127.0.0.1, with the message
// loop running as in the plug-in.

#include "tests/support/online/online_fixture.h"

#include "online/game_record.h"
#include "server/stand_in_server.h"

namespace tavrel::test
{

using server::Hostility;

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

    juce::String serverMessage (const char* path, const juce::String& room)
    {
        auto body = client().makeIdentity();
        body->setProperty ("room", room);
        return client().postJson (path, body, 5000, nullptr).getProperty ("message", {}).toString();
    }
};

} // namespace tavrel::test
