#pragma once

// The built-in opponent's thread. It sleeps until woken (or 150 ms pass), and when the
// engine is to move in a running game it copies the position, chooses a reply at the
// "elo" strength, judges it, holds it back until 650 ms after it began and commits it
// only if the game did not change meanwhile; then it plays the user's next premove.
// It takes `lock` only to copy the position and to commit.

#include "processor/tavrel_processor.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

class TavrelAudioProcessor::EngineThread : public juce::Thread
{
public:
    // A reply never comes sooner than this after the engine began thinking.
    static constexpr double minimumReplyMilliseconds = 650.0;

    // `seed` starts the move-choice generator (never 0).
    EngineThread (TavrelAudioProcessor& owner, std::uint32_t seed);

    void run() override;

private:
    TavrelAudioProcessor& processor;
    std::uint32_t engineRandom;   // the engine's move choice; this thread's alone

    // One reply, when the engine is to move.
    void reply();
};

} // namespace tavrel
