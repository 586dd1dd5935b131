#pragma once

// An envelope's editable picture in the synth panel. Until it is built, a card with its
// name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class EnvelopeView : public juce::Component
{
public:
    EnvelopeView ();

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
