#pragma once

// Hands the user's moves to the processor on a thread of its own ("Tavrel move"): the
// processor judges a move's quality with a search of up to about 0.6 s before it commits
// it. The answer comes back on the message thread.

#include "editor/board/board_worker.h"

#include <atomic>
#include <functional>

namespace tavrel
{

class TavrelAudioProcessor;

class UserMoveWorker
{
public:
    // `onAnswer` runs on the message thread with the processor's answer to each move.
    UserMoveWorker (TavrelAudioProcessor&, std::function<void (bool accepted)> onAnswer);

    // Message thread. A move is on its way until its answer has been delivered.
    bool isBusy() const noexcept { return worker.isBusy(); }

    // Message thread: sends a move; ignored while another is on its way.
    void send (int from, int to);

private:
    TavrelAudioProcessor& processor;
    std::function<void (bool)> onAnswer;
    std::atomic<int> moveFrom { -1 }, moveTo { -1 };
    std::atomic<bool> accepted { false };
    // Last, so that its thread stops before the rest goes.
    BoardWorker worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserMoveWorker)
};

} // namespace tavrel
