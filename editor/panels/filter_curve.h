#pragma once

// The filter's editable response curve in the synth panel. Until it is built, a card with
// its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class FilterCurve : public juce::Component
{
public:
    FilterCurve ();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
