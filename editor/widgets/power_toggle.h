#pragma once

// An on/off switch drawn as a pill: a dim outline with its knob at the left when off, an
// accent gradient with a glow and its knob at the right when on. A click toggles it;
// owners bind it to a parameter through a button attachment.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class PowerToggle : public juce::Button
{
public:
    PowerToggle();

    void paintButton (juce::Graphics&, bool mouseOver, bool buttonDown) override;
};

} // namespace tavrel
