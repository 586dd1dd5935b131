#pragma once

// A one-octave keyboard in the Scale lock card that shows the key and scale and sets the
// root. Until it is built, a card with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class KeyPicker : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit KeyPicker (TavrelAudioProcessor&);

    // Written by the owning view from each snapshot.
    int root = 9;
    int scaleIndex = 0;

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
