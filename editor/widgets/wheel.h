#pragma once

// The pitch-bend and modulation wheels beside the on-screen keyboard: a slot with a
// glowing thumb that a vertical drag moves (up raises it; 1/1.3 of the height covers the
// range). While dragged it writes its value into a processor value the audio thread
// reads; the pitch wheel springs back to 0 when released.

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace tavrel
{

class Wheel : public juce::Component
{
public:
    Wheel (bool springBack, std::atomic<float>& target, float minValue, float maxValue);

    float getValue() const { return value; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    const bool springBack;
    std::atomic<float>& target;
    const float minValue, maxValue;
    float value = 0.0f;
    float dragStartValue = 0.0f, dragStartY = 0.0f;
};

} // namespace tavrel
