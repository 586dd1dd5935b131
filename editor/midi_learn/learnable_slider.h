#pragma once

// A slider that leaves the right button to the MIDI-learn menu. The framework's slider
// drags on any button, so a right click that opened the menu would also move the value
// (a linear slider jumps to the click) and open a change gesture.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class LearnableSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
};

} // namespace tavrel
