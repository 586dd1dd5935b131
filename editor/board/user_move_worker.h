#pragma once

// Hands the user's moves to the processor on a thread of its own ("Tavrel move"): the
// processor judges a move's quality with a search of up to about 0.6 s before it commits
// it, which must not stall the message thread (nor a host's window around it). The
// answer comes back on the message thread.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace tavrel
{

class TavrelAudioProcessor;

class UserMoveWorker : private juce::Thread, private juce::AsyncUpdater
{
public:
    // `onAnswer` runs on the message thread with the processor's answer to each move.
    UserMoveWorker (TavrelAudioProcessor&, std::function<void (bool accepted)> onAnswer);
    ~UserMoveWorker() override;

    // Message thread. A move is on its way until its answer has been delivered.
    bool isBusy() const noexcept { return busy; }

    // Message thread: sends a move; ignored while another is on its way.
    void send (int from, int to);

private:
    TavrelAudioProcessor& processor;
    std::function<void (bool)> onAnswer;
    juce::WaitableEvent wakeUp;
    bool busy = false;                       // message thread
    std::atomic<int> moveFrom { -1 }, moveTo { -1 };
    std::atomic<bool> moveWaiting { false }, accepted { false };

    void run() override;
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserMoveWorker)
};

} // namespace tavrel
