#pragma once

// A thread of the board's own that runs one job at a time away from the message thread
// and hands its end back there: the processor's searches (a move's judgement, a hint)
// take up to about 0.6 s, which must not stall the window, nor a host's window around it.

#include <juce_events/juce_events.h>

#include <functional>

namespace tavrel
{

class BoardWorker : private juce::Thread, private juce::AsyncUpdater
{
public:
    // `job` runs on the worker's thread, `done` afterwards on the message thread. The
    // thread starts at once and waits for jobs.
    BoardWorker (const juce::String& threadName, std::function<void()> job, std::function<void()> done);

    // Waits for a running job to end; `done` is not called any more.
    ~BoardWorker() override;

    // Message thread. A job is on its way until its `done` has run.
    bool isBusy() const noexcept { return busy; }

    // Message thread: starts the job; false, and nothing started, while one is on its way.
    bool start();

    // For a running job: the worker is being closed and the job had better give up.
    bool isClosing() const { return threadShouldExit(); }

private:
    std::function<void()> job, done;
    juce::WaitableEvent wakeUp;
    bool busy = false;   // message thread

    void run() override;
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardWorker)
};

} // namespace tavrel
