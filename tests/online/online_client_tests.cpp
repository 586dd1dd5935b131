/*
 * Checks the online client on its own, mostly without a server: how it is made, how it fails with
 * no usable address, its ticks, its identity, its clock and disconnect texts, and its calls to the
 * message thread. Each test gets the client through the fixture's processor, so resetting the
 * processor ends the client too. Session fields are written straight into matchState under the
 * client's lock, and the getters are then read as the lobby or board would see them. Posted calls
 * and timers move only while the test pumps messages.
 */
#include "tests/support/online/online_fixture.h"

#include "online/online_identity.h"
#include "server/stand_in_server.h"

#include <atomic>
#include <thread>

namespace tavrel::test
{

TEST_F (OnlineClientTest, TheProcessorMakesOneClientOnFirstUse)
{
    auto& first = client();
    EXPECT_EQ (&processor->getOnlineClient(), &first);
    EXPECT_EQ (first.host, processor.get());
    EXPECT_TRUE (first.ratedPreference);
    EXPECT_FALSE (first.isThreadRunning());
    EXPECT_EQ (first.getSession().phase, OnlinePhase::Idle);
}

TEST_F (OnlineClientTest, WithoutAnHttpServerEveryRequestFailsAtOnce)
{
    auto& c = client();
    for (const auto* address : { "", "file:///etc", "ftp://127.0.0.1:1" })
    {
        c.setServerAddress (address);
        // Starts at -1 so that the 0 expected below proves the call wrote the status itself.
        int status = -1;
        const double start = juce::Time::getMillisecondCounterHiRes();
        const auto reply = c.postJson ("/v1/online/me", c.makeIdentity(), 15000, &status);
        EXPECT_LT (millisecondsSince (start), 5000.0) << address;   // far below the 15 s time-out: no network
        EXPECT_EQ (status, 0) << address;
        EXPECT_TRUE (reply.isVoid()) << address;
        EXPECT_EQ (c.post ("/v1/online/me", c.makeIdentity(), 15000).failure,
                   "Couldn't reach the Tavrel server. Check your internet connection.");
    }
}

TEST_F (OnlineClientTest, TheServerAddressComesFromTheEnvironment)
{
    // The old processor goes first and the variable is set before the new one exists, so that the
    // new client starts with it. The address is read before the variable is cleared, and cleared
    // before the check, so later tests don't inherit it. The trailing slash is dropped.
    processor.reset();
    setenv (OnlineClient::serverAddressVariable, "http://127.0.0.1:9/", 1);
    processor = std::make_unique<TavrelAudioProcessor>();
    const auto address = client().getServerAddress();
    unsetenv (OnlineClient::serverAddressVariable);
    EXPECT_EQ (address, "http://127.0.0.1:9");
}

// The client's ticks (the search's seconds, the claim countdown, the user's next move)
// run from the start of a run until it is back in the lobby: an idle client wakes nobody.
TEST_F (OnlineClientTest, ItsTicksRunFromTheStartOfARunUntilTheLobbyAgain)
{
    // A server that holds the search's request, so that the search is still on when it is
    // cancelled: with no server at all, the search can fail before it is looked at. It answers
    // the question whether the lost reply seated the user, which the ticks wait for.
    server::StandInServer server;
    server.setHostility ("quick", server::Hostility::slowReply);
    auto& c = client();
    c.setServerAddress (server.baseUrl());
    EXPECT_FALSE (c.isTimerRunning());
    c.startQuickMatch();
    EXPECT_TRUE (c.isTimerRunning());
    EXPECT_EQ (c.getPhase(), OnlinePhase::Searching);
    c.cancelSearch();
    EXPECT_EQ (c.getPhase(), OnlinePhase::Idle);
    // Cancelling makes the phase Idle at once, but the ticks may outlast it until the lost reply
    // is settled, hence the wait.
    EXPECT_TRUE (pumpUntil ([&] { return ! c.isTimerRunning(); }, 2000));
}

TEST_F (OnlineClientTest, TheIdentityNamesTheDeviceAndTheUser)
{
    OnlineClient::setDisplayName ("Ann");
    const auto identity = client().makeIdentity();
    const auto& properties = identity->getProperties();
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "dev");
    EXPECT_EQ (properties.getValueAt (0).toString(), OnlineClient::getDeviceId());
    EXPECT_EQ (properties.getName (1).toString(), "name");
    EXPECT_EQ (properties.getValueAt (1).toString(), "Ann");
}

TEST_F (OnlineClientTest, TheRunningClockCountsDownBetweenReplies)
{
    auto& c = client();
    const auto now = juce::Time::getMillisecondCounter();
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.whiteClockMs = 60000;
        c.matchState.blackClockMs = 45000;
        c.matchState.runningColour = "white";
        c.matchState.phase = OnlinePhase::Playing;
    }
    // Dates the clocks 1.5 s back instead of sleeping: White's running clock reads 60000 - 1500 =
    // 58500, give or take the test's own time, while Black's stays exactly 45000.
    OnlineClientInternals::setClockStamp (c, now - 1500);
    EXPECT_NEAR (c.getClockMs (true), 58500, 300);
    EXPECT_EQ (c.getClockMs (false), 45000);

    // Once the game is finished nothing is subtracted, so White's stored 60000 comes back whole.
    c.setStatus (OnlinePhase::Finished, {});
    EXPECT_EQ (c.getClockMs (true), 60000);

    {
        const juce::ScopedLock held (c.lock);
        c.matchState.whiteClockMs = -1;
    }
    EXPECT_EQ (c.getClockMs (true), -1);
}

TEST_F (OnlineClientTest, TheDisconnectLineCountsTheClaimDown)
{
    auto& c = client();
    EXPECT_EQ (c.getDisconnectText(), "");
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.claimInSeconds = 75;
        c.matchState.opponentOnline = false;
    }
    OnlineClientInternals::setOpponentSeen (c, juce::Time::getMillisecondCounter());
    // The ply decides the wording: at 1 the game would be called off, at 2 the win is claimed. 75
    // seconds shows as 1:15, and an empty name as "Opponent".
    c.ply = 1;
    EXPECT_EQ (c.getDisconnectText(), "Opponent disconnected - the game is called off in 1:15 unless they're back");
    c.ply = 2;
    {
        const juce::ScopedLock held (c.lock);
        c.matchState.opponentName = "Lee";
    }
    EXPECT_EQ (c.getDisconnectText(), "Lee disconnected - the win is yours in 1:15 unless they're back");

    {
        const juce::ScopedLock held (c.lock);
        c.matchState.opponentOnline = true;
    }
    // claimInSeconds still holds 75 here; the opponent being online is what makes the countdown 0.
    EXPECT_EQ (c.getClaimSecondsLeft(), 0);
    EXPECT_EQ (c.getDisconnectText(), "");
}

TEST_F (OnlineClientTest, APostedCallRunsOnTheMessageThreadWhileTheClientLives)
{
    auto& c = client();
    std::atomic<int> ran { 0 };
    // 0 means not run yet, 1 run on the message thread, 2 run on another.
    std::thread poster ([&c, &ran] { c.postToMessageThread ([&ran] { ran = juce::MessageManager::getInstance()->isThisTheMessageThread() ? 1 : 2; }); });
    poster.join();
    EXPECT_TRUE (pumpUntil ([&ran] { return ran.load() != 0; }, 2000));
    EXPECT_EQ (ran.load(), 1);
}

TEST_F (OnlineClientTest, ACallPostedJustBeforeTheClientGoesNeverRuns)
{
    bool ran = false;
    client().postToMessageThread ([&ran] { ran = true; });
    // No messages are pumped between the post and this reset, so the call is still queued when the
    // client goes.
    processor.reset();
    pumpMessages (50);
    EXPECT_FALSE (ran);
}

} // namespace tavrel::test
