#pragma once

// The Melody sound panel: what held keys play, its shape and the phrase. Until it is
// built, a card with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class MelodyPanel : public juce::Component
{
public:
    MelodyPanel (TavrelAudioProcessor&, bool compact);

    void tick();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
