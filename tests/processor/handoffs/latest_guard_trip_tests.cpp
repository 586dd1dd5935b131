/*
 * Publishes 200000 numbered trips on one thread and reads them on another until the writer is
 * done. Each field comes from the same counter, so a mix of two trips would show up as fields that
 * disagree.
 */
#include "processor/handoffs/latest_guard_trip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tavrel
{
namespace
{

// The audio thread publishes trips while the message thread reads them: a read is
// never a mix of two trips.
TEST (LatestGuardTrip, AReadIsNeverTorn)
{
    LatestGuardTrip latest;
    std::atomic<bool> done { false };
    std::thread writer ([&]
    {
        for (int i = 1; i <= 200000; ++i)
        {
            GuardTrip trip;
            trip.reason = (GuardReason) (i % 4 + 1);
            trip.value = (float) i;
            trip.stagePeaks.fill ((float) i);
            trip.peak = (float) i;
            trip.sampleRate = i;
            latest.publish (trip);
        }
        done = true;
    });

    float lastSeen = 0.0f;
    while (! done.load())
    {
        const auto trip = latest.read();
        // The reader may miss trips or see one twice, but must not go back to an older one.
        ASSERT_GE (trip.value, lastSeen);
        lastSeen = trip.value;
        // The writer counts from 1, so 0 means nothing has been published yet.
        if (trip.value == 0.0f)
            continue;
        // Trip 7, for example, carries reason 7 % 4 + 1 = 4.
        ASSERT_EQ ((int) trip.reason, (int) trip.value % 4 + 1);
        for (const float peak : trip.stagePeaks)
            ASSERT_EQ (peak, trip.value);
        ASSERT_EQ (trip.peak, trip.value);
        ASSERT_EQ (trip.sampleRate, (double) trip.value);
    }
    writer.join();
    EXPECT_EQ (latest.read().value, 200000.0f);
}

} // namespace
} // namespace tavrel
