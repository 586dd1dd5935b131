#pragma once

// The Randomize page: vibe, dice, sound type and morph. Until it is built, a card with its
// name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class RandomPage : public juce::Component
{
public:
    explicit RandomPage (TavrelAudioProcessor&);

    void update (const UiSnapshot&);
    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
