#pragma once

// The instrument chips: the categories among which each move picks its sound. Until it is
// built, a card with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class InstrumentBar : public juce::Component
{
public:
    InstrumentBar (TavrelAudioProcessor&, int rows);

    // Takes the processor's category mask again.
    void refreshMask();

    // The instrument playing now (0..32), -1 for none; written by the owning view.
    int playingCategory = -1;

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
