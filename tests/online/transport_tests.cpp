#include "tests/support/online/online_fixture.h"

#include "online/reply_reader.h"
#include "online/request_outcome.h"
#include "server/stand_in_server.h"

#include <atomic>
#include <thread>
#include <vector>

namespace tavrel::test
{

using server::Hostility;

// The transport every request goes through, against the stand-in server on 127.0.0.1:
// each failure is a failure, quickly, and nothing a server sends outlives its bounds.
class OnlineTransport : public OnlineClientTest
{
protected:
    // What a sanitizer build on a loaded machine may add to a bound the transport keeps
    // (2.6 s seen under ThreadSanitizer on a busy machine). What these tests catch is a
    // request that outlives its bound by far more: a slow reply holds for 40 s, an endless
    // body never ends, and a long request here waits 15 s or more.
    static constexpr double slackMs = 3000.0;

    server::StandInServer server;

    void SetUp() override { client().setServerAddress (server.baseUrl()); }

    struct Timed
    {
        OnlineReply reply;
        double ms = 0.0;
    };

    Timed timedPost (const char* word, int timeoutMs = 15000)
    {
        auto& c = client();
        const double start = juce::Time::getMillisecondCounterHiRes();
        auto reply = c.post (juce::String ("/v1/online/") + word, c.makeIdentity(), timeoutMs);
        return { reply, millisecondsSince (start) };
    }
};

TEST_F (OnlineTransport, AProfileComesBackAsAnObject)
{
    int status = 0;
    auto& c = client();
    const auto reply = c.postJson ("/v1/online/me", c.makeIdentity(), 8000, &status);
    EXPECT_EQ (status, 200);
    ASSERT_TRUE (isJsonObject (reply));
    EXPECT_TRUE (readProfileReply (reply));
}

TEST_F (OnlineTransport, ARefusalKeepsItsStatusAndObject)
{
    auto& c = client();
    auto body = c.makeIdentity();
    body->setProperty ("room", "NOSUCHROOM");
    int status = 0;
    const auto reply = c.postJson ("/v1/online/join", body, 8000, &status);
    EXPECT_GE (status, 400);
    EXPECT_LT (status, 500);
    EXPECT_TRUE (isJsonObject (reply));
    EXPECT_TRUE (c.post ("/v1/online/join", body, 8000).failure.isNotEmpty());
}

TEST_F (OnlineTransport, AServerThatNeverAnswersFailsNearTheTimeOut)
{
    server.setHostility ("me", Hostility::slowReply);
    const auto [reply, ms] = timedPost ("me");
    EXPECT_EQ (reply.status, 0);
    EXPECT_EQ (reply.failure, "Couldn't reach the Tavrel server. Check your internet connection.");
    EXPECT_GE (ms, requestTimeoutMs - 100.0);
    EXPECT_LT (ms, requestTimeoutMs + slackMs);
}

// The request may wait far longer than the bound: a client that waited out its time-out on
// a refused connection takes ten times the bound.
TEST_F (OnlineTransport, AClosedPortFailsAtOnce)
{
    constexpr int longTimeoutMs = 10 * (requestTimeoutMs + (int) slackMs);
    timeoutLimitMs = 0;
    client().setServerAddress ("http://127.0.0.1:1");
    const auto [reply, ms] = timedPost ("me", longTimeoutMs);
    EXPECT_EQ (reply.status, 0);
    EXPECT_EQ (reply.failure, "Couldn't reach the Tavrel server. Check your internet connection.");
    EXPECT_LT (ms, requestTimeoutMs + slackMs);
}

// Every answer the server can give, as the stand-in gives it, judged by the one rule every
// request follows: what the server holds is known only when it answered, and only a
// request it did not refuse for good is worth sending again.
TEST_F (OnlineTransport, EveryAnswerIsJudgedByOneRule)
{
    auto& c = client();
    const auto room = server.createRoom ("Bob");
    ASSERT_TRUE (server.joinRoom (room, "Cid", "third-device"));
    const auto seat = [&] (const std::string& code, const std::string& token)
    {
        juce::DynamicObject::Ptr body (new juce::DynamicObject());
        body->setProperty ("room", juce::String (code));
        body->setProperty ("token", juce::String (token));
        return body;
    };
    const auto withField = [] (juce::DynamicObject::Ptr body, const char* name, const juce::var& value)
    {
        body->setProperty (name, value);
        return body;
    };
    const auto white = [&] { return seat (room, server.tokenOf (room, "white")); };

    const auto removed = server.createRoom ("Dee", false, "fourth-device");
    const auto removedSeat = seat (removed, server.tokenOf (removed, "white"));
    server.removeRoom (removed);
    const auto takenOver = server.createRoom ("Eve", false, "fifth-device");
    const auto oldSeat = seat (takenOver, server.tokenOf (takenOver, "white"));
    server.takeOverSeat (takenOver, "white");
    auto unknownCode = c.makeIdentity();
    unknownCode->setProperty ("room", "NOSUCH-0000");

    const struct
    {
        const char* what;
        const char* path;
        std::function<juce::DynamicObject::Ptr()> body;
        std::function<void()> before;
        ReplyVerdict verdict;
        juce::String text;
    } cases[] {
        { "200", "me", [&] { return c.makeIdentity(); }, [] {}, ReplyVerdict::taken, {} },
        { "400", "move", white, [] {}, ReplyVerdict::refused, "A move needs \"ply\" and \"move\"." },
        { "403", "chat", [&] { return withField (oldSeat, "text", "hi"); }, [] {}, ReplyVerdict::gameGone, "That game belongs to another player." },
        { "404", "join", [&] { return unknownCode; }, [] {}, ReplyVerdict::gameGone, "There's no game with that code." },
        { "409", "draw", [&] { return withField (white(), "action", "accept"); }, [] {}, ReplyVerdict::refused, "There's no draw offer to accept." },
        { "410", "chat", [&] { return withField (removedSeat, "text", "hi"); }, [] {}, ReplyVerdict::gameGone, "That game was removed." },
        { "429", "draw", [&] { return withField (white(), "action", "offer"); }, [&] { server.offerDraw (room, "white"); },
          ReplyVerdict::notNow, "You already offered a draw this move." },
        { "500", "me", [&] { return c.makeIdentity(); }, [&] { server.setHostility ("me", Hostility::errorStorm); },
          ReplyVerdict::broken, OnlineTexts::somethingWentWrong },
        { "garbage", "me", [&] { return c.makeIdentity(); }, [&] { server.setHostility ("me", Hostility::notJson); },
          ReplyVerdict::broken, OnlineTexts::somethingWentWrong },
        { "time-out", "me", [&] { return c.makeIdentity(); }, [&] { server.setHostility ("me", Hostility::slowReply); },
          ReplyVerdict::noReply, OnlineTexts::cantReachServer },
        { "no server", "me", [&] { return c.makeIdentity(); }, [&] { c.setServerAddress ({}); }, ReplyVerdict::noReply,
          OnlineTexts::cantReachServer },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        k.before();
        // Only the reply that never comes is waited for briefly.
        const int timeoutMs = juce::String (k.what) == "time-out" ? 1000 : requestTimeoutMs;
        const auto outcome = judgeReply (c.post (juce::String ("/v1/online/") + k.path, k.body(), timeoutMs));
        server.clearHostility();
        EXPECT_EQ (outcome.verdict, k.verdict);
        EXPECT_EQ (outcome.text, k.text);
        EXPECT_EQ (outcome.taken(), k.verdict == ReplyVerdict::taken);
        const bool known = k.verdict != ReplyVerdict::noReply && k.verdict != ReplyVerdict::broken;
        EXPECT_EQ (outcome.answered(), known);
        EXPECT_EQ (outcome.worthSendingAgain(), ! known || k.verdict == ReplyVerdict::notNow);
    }

    // A 200 whose fields do not read as the request's reply is a broken answer.
    server.setHostility ("me", Hostility::wrongTypes);
    c.setServerAddress (server.baseUrl());
    const auto profile = c.post ("/v1/online/me", c.makeIdentity(), 4000);
    EXPECT_EQ (judgeReply (profile, readProfileReply (profile.body).has_value()).verdict, ReplyVerdict::broken);

    // Each failure waits a little longer before the request goes again, up to 5 s.
    int pause = 0;
    std::vector<int> pauses;
    for (int i = 0; i < 6; ++i)
        pauses.push_back (pause = nextRetryPauseMs (pause));
    EXPECT_EQ (pauses, (std::vector<int> { 500, 1000, 2000, 4000, 5000, 5000 }));
}

// Every hostile mode on the transport, with a game on the board that no failure may
// touch. The profile reader stands for the endpoint-specific reading behind it.
TEST_F (OnlineTransport, EveryHostileModeIsAFailureAndKeepsTheGame)
{
    processor->beginOnlineGame (true, false);
    ASSERT_TRUE (processor->replayOnlineMoves ({ "e2e4", "e7e5" }));
    const auto game = processor->getMoveList();

    enum Outcome { noReply, refused, unusable, readable };
    const struct { Hostility mode; Outcome outcome; } cases[] = {
        { Hostility::notJson, noReply },
        { Hostility::nonObjectJson, noReply },
        { Hostility::hugeBody, noReply },
        { Hostility::endlessBody, noReply },
        { Hostility::deepNesting, noReply },
        { Hostility::slowReply, noReply },
        { Hostility::tricklingBody, noReply },
        { Hostility::wrongTypes, unusable },
        { Hostility::outOfRangeNumbers, unusable },   // too long for the reader, or out of range
        { Hostility::illegalMoves, readable },   // a profile has no moves
        { Hostility::disconnectBeforeBody, noReply },
        { Hostility::disconnectDuringBody, noReply },
        { Hostility::redirect, noReply },
        { Hostility::errorStorm, refused },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.mode);
        server.setHostility ("", c.mode);
        const auto [reply, ms] = timedPost ("me");
        EXPECT_LT (ms, requestTimeoutMs + slackMs);

        switch (c.outcome)
        {
            case noReply:
                EXPECT_EQ (reply.status, 0);
                EXPECT_TRUE (reply.body.isVoid());
                EXPECT_FALSE (reply.failure.isEmpty());
                break;
            case refused:
                EXPECT_GE (reply.status, 400);
                EXPECT_FALSE (reply.failure.isEmpty());
                EXPECT_FALSE (reply.succeeded());
                break;
            case unusable:
                EXPECT_FALSE (reply.succeeded() && readProfileReply (reply.body));
                break;
            case readable:
                EXPECT_TRUE (reply.succeeded());
                EXPECT_TRUE (readProfileReply (reply.body));
                break;
        }
        EXPECT_EQ (processor->getMoveList(), game);
    }
    EXPECT_EQ (server.redirectHits(), 0);
}

TEST_F (OnlineTransport, ACancelEndsTheRequestInFlightQuickly)
{
    server.setHostility ("me", Hostility::slowReply);
    auto& c = client();
    c.setTimeoutLimit (0);

    std::atomic<double> returnedAt { 0.0 };
    OnlineReply reply;
    std::thread requester ([&] {
        reply = c.post ("/v1/online/me", c.makeIdentity(), 15000);
        returnedAt = juce::Time::getMillisecondCounterHiRes();
    });
    ASSERT_TRUE (pumpUntil ([this] { return server.requestCount ("me") > 0; }, 20000));
    juce::Thread::sleep (100);   // well inside the network code by now

    const double cancelledAt = juce::Time::getMillisecondCounterHiRes();
    c.cancelRequestsInFlight();
    requester.join();
    EXPECT_LT (returnedAt.load() - cancelledAt, 300.0 + slackMs);
    EXPECT_EQ (reply.status, 0);
    EXPECT_FALSE (reply.failure.isEmpty());

    // The next request runs as usual.
    server.clearHostility();
    EXPECT_TRUE (c.post ("/v1/online/me", c.makeIdentity(), 8000).succeeded());
}

// The client goes while two pool jobs wait in long requests on a server that holds
// them, with more jobs queued: it returns within a second, no queued job reaches the
// network, and nothing the jobs posted runs afterwards.
TEST_F (OnlineTransport, DestroyingTheClientDuringLongRequestsIsQuickAndFinal)
{
    server.setHostility ("", Hostility::slowReply);
    auto owned = std::make_unique<OnlineClient> (*processor);
    owned->setServerAddress (server.baseUrl());

    std::atomic<int> ran { 0 };
    for (int job = 0; job < 5; ++job)
        owned->runInBackground ([&client = *owned, &ran] {
            client.post ("/v1/online/state", client.makeIdentity(), 35000);
            client.postToMessageThread ([&ran] { ++ran; });
        });
    ASSERT_TRUE (pumpUntil ([this] { return server.requestCount ("state") >= 2; }, 20000));
    juce::Thread::sleep (100);

    const double start = juce::Time::getMillisecondCounterHiRes();
    owned.reset();
    EXPECT_LT (millisecondsSince (start), 1000.0 + slackMs);

    pumpMessages (100);
    EXPECT_EQ (ran.load(), 0);
    EXPECT_EQ (server.requestCount ("state"), 2);
}

} // namespace tavrel::test
