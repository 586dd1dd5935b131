/*
 * Passes a multi-field record between threads with a sequence counter: publish makes it odd,
 * writes the fields and makes it even again, and read retries until it sees the same even number
 * before and after its copy. There must be only one writer, as the counter is raised by separate
 * loads and stores.
 */
#include "processor/handoffs/latest_guard_trip.h"

#include <thread>

namespace tavrel
{

void LatestGuardTrip::publish (const GuardTrip& trip) noexcept
{
    const auto start = sequence.load (std::memory_order_relaxed);
    sequence.store (start + 1, std::memory_order_relaxed);
    // Keeps the field stores behind the odd number: a reader that sees a new field also finds the
    // counter changed.
    std::atomic_thread_fence (std::memory_order_release);
    reason.store ((std::int32_t) trip.reason, std::memory_order_relaxed);
    value.store (trip.value, std::memory_order_relaxed);
    for (size_t i = 0; i < stagePeaks.size(); ++i)
        stagePeaks[i].store (trip.stagePeaks[i], std::memory_order_relaxed);
    peak.store (trip.peak, std::memory_order_relaxed);
    sampleRate.store (trip.sampleRate, std::memory_order_relaxed);
    sequence.store (start + 2, std::memory_order_release);
}

GuardTrip LatestGuardTrip::read() const noexcept
{
    for (;;)
    {
        const auto before = sequence.load (std::memory_order_acquire);
        if ((before & 1u) == 0)
        {
            GuardTrip trip;
            trip.reason = (GuardReason) reason.load (std::memory_order_relaxed);
            trip.value = value.load (std::memory_order_relaxed);
            for (size_t i = 0; i < stagePeaks.size(); ++i)
                trip.stagePeaks[i] = stagePeaks[i].load (std::memory_order_relaxed);
            trip.peak = peak.load (std::memory_order_relaxed);
            trip.sampleRate = sampleRate.load (std::memory_order_relaxed);
            // Keeps the field loads ahead of the second look at the counter.
            std::atomic_thread_fence (std::memory_order_acquire);
            if (sequence.load (std::memory_order_relaxed) == before)
                return trip;
        }
        std::this_thread::yield();
    }
}

} // namespace tavrel
