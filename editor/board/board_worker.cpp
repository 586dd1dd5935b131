/*
 * start() marks the worker busy and wakes run(), which does the job and posts handleAsyncUpdate()
 * to the message thread to free it.
 */
#include "editor/board/board_worker.h"

namespace tavrel
{

namespace
{
    // Long enough for a move being judged to finish.
    constexpr int stopMilliseconds = 4000;
}

BoardWorker::BoardWorker (const juce::String& threadName, std::function<void()> work, std::function<void()> answer)
    : juce::Thread (threadName), job (std::move (work)), done (std::move (answer))
{
    startThread();
}

BoardWorker::~BoardWorker()
{
    // The exit flag goes up before the signal, since the thread waits without a timeout and checks
    // the flag on waking.
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (stopMilliseconds);
    cancelPendingUpdate();
}

bool BoardWorker::start()
{
    if (busy)
        return false;
    busy = true;
    wakeUp.signal();
    return true;
}

void BoardWorker::run()
{
    while (! threadShouldExit())
    {
        wakeUp.wait (-1);
        if (threadShouldExit())
            return;
        job();
        triggerAsyncUpdate();
    }
}

void BoardWorker::handleAsyncUpdate()
{
    // Cleared first, so that done() can start the next job.
    busy = false;
    done();
}

} // namespace tavrel
