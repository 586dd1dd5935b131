/*
 * Passes mouse events to the framework's slider unless they count as a popup-menu click, which on
 * macOS includes Ctrl-click.
 */
#include "editor/midi_learn/learnable_slider.h"

namespace tavrel
{

void LearnableSlider::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        juce::Slider::mouseDown (event);
}

void LearnableSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        juce::Slider::mouseDrag (event);
}

// Filtered like the press, so that a right button's release does not reach a slider that never got
// its press.
void LearnableSlider::mouseUp (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        juce::Slider::mouseUp (event);
}

void LearnableSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu())
        juce::Slider::mouseDoubleClick (event);
}

} // namespace tavrel
