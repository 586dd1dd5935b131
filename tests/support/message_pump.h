#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own message pump (juce_linux_Messaging.cpp): it runs one message, or
// returns false at once when none waits. A test program has no dispatch loop of its own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace tavrel::test
{

// Runs the message thread's queue until `condition` holds (true) or the time is up (false).
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

// Runs the message thread's queue for a while.
inline void pumpMessages (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

} // namespace tavrel::test
