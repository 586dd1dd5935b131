#include "editor/board/user_move_worker.h"

#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    // Long enough for a move being judged to finish.
    constexpr int stopMilliseconds = 4000;
}

UserMoveWorker::UserMoveWorker (TavrelAudioProcessor& owner, std::function<void (bool)> answer)
    : juce::Thread ("Tavrel move"), processor (owner), onAnswer (std::move (answer))
{
    startThread();
}

UserMoveWorker::~UserMoveWorker()
{
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (stopMilliseconds);
    cancelPendingUpdate();
}

void UserMoveWorker::send (int from, int to)
{
    if (busy)
        return;
    busy = true;
    moveFrom = from;
    moveTo = to;
    moveWaiting = true;
    wakeUp.signal();
}

void UserMoveWorker::run()
{
    while (! threadShouldExit())
    {
        wakeUp.wait (-1);
        if (threadShouldExit())
            return;
        if (! moveWaiting.exchange (false))
            continue;
        accepted = processor.tryUserMove (moveFrom.load(), moveTo.load());
        triggerAsyncUpdate();
    }
}

void UserMoveWorker::handleAsyncUpdate()
{
    busy = false;
    if (onAnswer)
        onAnswer (accepted.load());
}

} // namespace tavrel
