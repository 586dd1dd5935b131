#include "online/live_requests.h"

#include <algorithm>

namespace tavrel
{

namespace
{
    // How often the watchdog looks when nothing is due sooner.
    constexpr int idleCheckMs = 250;
    constexpr int watchdogStopMs = 2000;
}

class LiveRequests::Watchdog : public juce::Thread
{
public:
    explicit Watchdog (LiveRequests& owner) : juce::Thread ("Tavrel online watch"), requests (owner) {}

    void run() override
    {
        while (! threadShouldExit())
            wait (std::clamp (requests.endExpired(), 1, idleCheckMs));
    }

private:
    LiveRequests& requests;
};

LiveRequests::LiveRequests() : watchdog (std::make_unique<Watchdog> (*this))
{
    watchdog->startThread();
}

LiveRequests::~LiveRequests()
{
    close();
    watchdog->signalThreadShouldExit();
    watchdog->notify();
    watchdog->stopThread (watchdogStopMs);
}

bool LiveRequests::add (juce::WebInputStream& stream, juce::uint32 deadlineMs)
{
    {
        const juce::ScopedLock held (lock);
        if (closed)
            return false;
        entries.push_back ({ &stream, juce::Thread::getCurrentThreadId(), deadlineMs, false });
    }
    // A new deadline may be sooner than the one the watchdog waits for.
    watchdog->notify();
    return true;
}

bool LiveRequests::remove (juce::WebInputStream& stream)
{
    const juce::ScopedLock held (lock);
    const auto found = std::find_if (entries.begin(), entries.end(), [&stream] (const Entry& e) { return e.stream == &stream; });
    if (found == entries.end())
        return false;
    const bool ended = found->ended;
    entries.erase (found);
    return ended;
}

void LiveRequests::end (Entry& entry)
{
    if (entry.ended)
        return;
    entry.ended = true;
    // The framework's cancel releases the connection under the stream's own lock; the
    // reading thread sees that at its next step and returns.
    entry.stream->cancel();
}

void LiveRequests::cancelRequestsOf (juce::Thread::ThreadID thread)
{
    const juce::ScopedLock held (lock);
    for (auto& entry : entries)
        if (entry.thread == thread)
            end (entry);
}

void LiveRequests::cancelAll()
{
    const juce::ScopedLock held (lock);
    for (auto& entry : entries)
        end (entry);
}

void LiveRequests::close()
{
    const juce::ScopedLock held (lock);
    closed = true;
    for (auto& entry : entries)
        end (entry);
}

int LiveRequests::countInFlight() const
{
    const juce::ScopedLock held (lock);
    return (int) std::count_if (entries.begin(), entries.end(), [] (const Entry& e) { return ! e.ended; });
}

int LiveRequests::endExpired()
{
    const auto now = juce::Time::getMillisecondCounter();
    int untilNext = idleCheckMs;
    const juce::ScopedLock held (lock);
    for (auto& entry : entries)
    {
        if (entry.ended)
            continue;
        // Signed difference: the counter wraps after 49 days.
        const auto left = (int) (entry.deadlineMs - now);
        if (left <= 0)
            end (entry);
        else
            untilNext = std::min (untilNext, left);
    }
    return untilNext;
}

} // namespace tavrel
