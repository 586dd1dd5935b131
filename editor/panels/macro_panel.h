#pragma once

// The Macros sound panel: twelve knobs for the sound's broad strokes. Until it is built,
// a card with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class MacroPanel : public juce::Component
{
public:
    explicit MacroPanel (TavrelAudioProcessor&);

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
