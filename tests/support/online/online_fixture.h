#pragma once

// The online client as its processor creates it, with what the client's tests share:
// a message pump (a test program has no dispatch loop of its own), a time cap on every
// request, and a way to set the countdowns' time stamps.

#include "online/online_client.h"
#include "processor/tavrel_processor.h"
#include "tests/support/message_pump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>

namespace tavrel
{

struct OnlineClientInternals
{
    static void setClockStamp (OnlineClient& client, juce::uint32 ms)
    {
        const juce::ScopedLock held (client.lock);
        client.clockStampMs = ms;
    }
    static void setOpponentSeen (OnlineClient& client, juce::uint32 ms)
    {
        const juce::ScopedLock held (client.lock);
        client.opponentSeenAtMs = ms;
    }
    static int jobsQueuedOrRunning (OnlineClient& client) { return client.pool.getNumJobs(); }
    // How many times a request is sent while no answer comes (message thread).
    static void setAttemptsBeforeGivingUp (OnlineClient& client, int attempts) { client.attemptsBeforeGivingUp = attempts; }
    static int standingRequests (OnlineClient& client) { return (int) client.standingRequests.size(); }
};

} // namespace tavrel

namespace tavrel::test
{

inline double millisecondsSince (double startMs)
{
    return juce::Time::getMillisecondCounterHiRes() - startMs;
}

class OnlineClientTest : public ::testing::Test
{
protected:
    // Short enough that no test waits long, long enough for a ThreadSanitizer build's
    // replies on a busy two-core machine (1.5 s was not: a join timed out there).
    static constexpr int requestTimeoutMs = 4000;
    // The limit client() gives; a test that must see a whole slow reply raises it.
    int timeoutLimitMs = requestTimeoutMs;

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    OnlineClient& client()
    {
        auto& c = processor->getOnlineClient();
        c.setTimeoutLimit (timeoutLimitMs);
        return c;
    }

    // Every posted message runs before the framework goes.
    ~OnlineClientTest() override { processor.reset(); pumpMessages (20); }
};

} // namespace tavrel::test
