#include "online/live_requests.h"

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
 #include <pthread.h>
 #include <signal.h>
#endif

namespace tavrel
{

namespace
{
    // How often the watchdog looks when nothing is due sooner, and how often it wakes a
    // thread whose request ended until that thread has let go of it.
    constexpr int idleCheckMs = 250;
    constexpr int wakeRepeatMs = 10;
    constexpr int watchdogStopMs = 2000;

#if JUCE_LINUX || JUCE_BSD
    // Here the framework's network code waits in select() for up to a second between
    // looks at a cancelled stream. A signal ends that wait at once. Its handler does
    // nothing, and it is installed only while the signal is unused: a host's own use of
    // it is left alone, and requests then end at the framework's pace.
    int wakeSignal() { return SIGRTMIN + 5; }

    void ignoreWake (int) {}

    bool wakeHandlerInstalled()
    {
        static const bool installed = []
        {
            struct sigaction current {};
            if (sigaction (wakeSignal(), nullptr, &current) != 0)
                return false;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
                return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == ignoreWake;
            struct sigaction action {};
            action.sa_handler = ignoreWake;
            sigemptyset (&action.sa_mask);
            action.sa_flags = SA_RESTART;   // other calls resume; select() never does
            return sigaction (wakeSignal(), &action, nullptr) == 0;
        }();
        return installed;
    }

    // The thread is alive: its entry is still registered, and it unregisters under the
    // lock that the caller holds.
    void wake (juce::Thread::ThreadID thread)
    {
        if (wakeHandlerInstalled())
            pthread_kill ((pthread_t) thread, wakeSignal());
    }
#else
    // Elsewhere the framework's cancel ends a blocking call by itself.
    void wake (juce::Thread::ThreadID) {}
#endif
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
    wake (entry.thread);
}

void LiveRequests::cancelRequestsOf (juce::Thread::ThreadID thread)
{
    const juce::ScopedLock held (lock);
    for (auto& entry : entries)
        if (entry.thread == thread)
            end (entry);
    watchdog->notify();
}

void LiveRequests::cancelAll()
{
    {
        const juce::ScopedLock held (lock);
        for (auto& entry : entries)
            end (entry);
    }
    watchdog->notify();
}

void LiveRequests::close()
{
    {
        const juce::ScopedLock held (lock);
        closed = true;
        for (auto& entry : entries)
            end (entry);
    }
    watchdog->notify();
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
        {
            // It may have been between two waits when it was first woken.
            wake (entry.thread);
            untilNext = std::min (untilNext, wakeRepeatMs);
            continue;
        }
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
