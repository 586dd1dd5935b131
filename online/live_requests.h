#pragma once

// The requests in flight, so that they can be ended from another thread: the owner's
// leaving or destruction cancels them, and a watchdog holds each one to its deadline,
// so neither a server that never answers nor one that trickles bytes can keep a thread
// in the network library. Ending a request cancels its stream; the thread reading it
// then returns from the framework's network code by itself, and no thread is killed.
// Where that code waits in select() between looks at the stream, the thread is also
// woken by a signal whose handler does nothing, so it returns at once.

#include <juce_core/juce_core.h>

#include <vector>

namespace tavrel
{

class LiveRequests
{
public:
    LiveRequests();
    // Cancels every request and waits for the watchdog.
    ~LiveRequests();

    // Registers a connected or connecting stream until `deadlineMs` (millisecond
    // counter). False when the registry is closed: the request must not start.
    bool add (juce::WebInputStream& stream, juce::uint32 deadlineMs);

    // Unregisters the stream before it is freed; true when it was ended by a cancel or
    // its deadline.
    bool remove (juce::WebInputStream& stream);

    // Cancels the requests made on one thread, or all of them.
    void cancelRequestsOf (juce::Thread::ThreadID thread);
    void cancelAll();

    // Cancels all and refuses new requests from now on (the owner is going away).
    void close();

    int countInFlight() const;

private:
    struct Entry
    {
        juce::WebInputStream* stream = nullptr;
        juce::Thread::ThreadID thread = nullptr;
        juce::uint32 deadlineMs = 0;
        bool ended = false;
    };

    class Watchdog;

    // Caller holds `lock`.
    static void end (Entry& entry);
    // Ends the requests past their deadline; returns the milliseconds until the next.
    int endExpired();

    juce::CriticalSection lock;
    std::vector<Entry> entries;
    bool closed = false;
    std::unique_ptr<Watchdog> watchdog;
};

} // namespace tavrel
