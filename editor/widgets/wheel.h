#pragma once

// The pitch-bend and modulation wheels beside the on-screen keyboard: a slot with a
// glowing thumb that a vertical drag moves (up raises it; 1/1.3 of the height covers the
// range). While dragged it sends its value on, for the processor to hand to the audio
// thread; the pitch wheel springs back to 0 when released.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrel
{

class Wheel : public juce::Component
{
public:
    Wheel (bool springBack, std::function<void (float)> send, float minValue, float maxValue);

    float getValue() const { return value; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    const bool springBack;
    const std::function<void (float)> send;
    const float minValue, maxValue;
    float value = 0.0f;
    float dragStartValue = 0.0f, dragStartY = 0.0f;
};

} // namespace tavrel
