#pragma once

// Asks the processor for a hint on a thread of its own ("Tavrel hint"): the engine's
// suggestion is a search of up to 0.35 s. The hint comes back on the message thread with
// the position it was searched on; a search whose game moved on meanwhile gives up.

#include "editor/board/board_worker.h"
#include "processor/tavrel_processor.h"

#include <functional>

namespace tavrel
{

class HintWorker
{
public:
    // `onHint` runs on the message thread with each hint found.
    HintWorker (TavrelAudioProcessor&, std::function<void (const TavrelAudioProcessor::Hint&)> onHint);

    // Message thread. A hint is on its way until it has been delivered.
    bool isBusy() const noexcept { return worker.isBusy(); }

    // Message thread: asks for a hint; ignored while one is on its way.
    void request() { worker.start(); }

private:
    TavrelAudioProcessor& processor;
    std::function<void (const TavrelAudioProcessor::Hint&)> onHint;
    // Written by the worker's thread before it hands back, read on the message thread after.
    TavrelAudioProcessor::Hint found;
    // Last, so that its thread stops before the rest goes.
    BoardWorker worker;

    void search();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HintWorker)
};

} // namespace tavrel
