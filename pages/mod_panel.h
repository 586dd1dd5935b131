#pragma once

// The Modulation sound panel: the LFO and the modulation wheel's target. Until it is
// built, a card with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class ModPanel : public juce::Component
{
public:
    explicit ModPanel (TavrelAudioProcessor&);

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
