/*
 * A press stores the value and the pointer's height, each drag works the value out afresh from
 * that pair, and the release of a springing wheel puts it back to 0. Drag and release both hand
 * the result to the callback, which has to be callable, and ask for a repaint.
 */
#include "editor/widgets/wheel.h"

#include "editor/theme/colour_themes.h"

#include <utility>

namespace tavrel
{

Wheel::Wheel (bool returnsToZero, std::function<void (float)> sendValue, float lowest, float highest)
    : springBack (returnsToZero), send (std::move (sendValue)), minValue (lowest), maxValue (highest)
{
}

void Wheel::mouseDown (const juce::MouseEvent& event)
{
    dragStartValue = value;
    dragStartY = event.position.y;
}

void Wheel::mouseDrag (const juce::MouseEvent& event)
{
    // The floor of 1 keeps a wheel without height from dividing by zero.
    const float travel = (event.position.y - dragStartY) / (float) juce::jmax (1, getHeight());
    // y grows downwards, hence the minus: from 0 in a 0 to 1 range, half the height up gives 0.65.
    value = juce::jlimit (minValue, maxValue, dragStartValue - travel * (maxValue - minValue) * 1.3f);
    send (value);
    repaint();
}

void Wheel::mouseUp (const juce::MouseEvent&)
{
    if (! springBack)
        return;
    value = 0.0f;
    send (0.0f);
    repaint();
}

void Wheel::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const auto white = juce::Colours::white;
    const float w = (float) juce::jmax (getWidth() - 2, 0), h = (float) juce::jmax (getHeight() - 2, 0);

    const juce::Rectangle<float> slot { 1.0f, 1.0f, w, h };
    g.setGradientFill ({ getCurrentTheme().cardTop, 0.0f, 1.0f, colours.backgroundBottom, 0.0f, h + 1.0f, false });
    g.fillRoundedRectangle (slot, 6.0f);
    g.setColour (white.withAlpha ((juce::uint8) 0x1A));
    g.drawRoundedRectangle (slot, 6.0f, 1.0f);

    g.setColour (white.withAlpha ((juce::uint8) 0x0A));
    for (int i = 1; i <= 9; ++i)
        g.fillRect (juce::Rectangle<float> (5.0f, (float) i * h / 10.0f + 1.0f, w - 8.0f, 1.0f));

    // Needs maxValue to differ from minValue. At h = 100 the thumb's top runs from 90 at the
    // lowest value to 6 at the highest.
    const float t = (value - minValue) / (maxValue - minValue);
    const float y = h - 10.0f - (h - 16.0f) * t;
    g.setColour (colours.accent.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (3.0f, y - 3.0f, juce::jmax (w - 4.0f, 0.0f), 12.0f, 3.0f);
    g.setGradientFill ({ colours.accent2, 5.0f, 0.0f, colours.accent, w - 3.0f, 0.0f, false });
    g.fillRoundedRectangle (5.0f, y, w - 8.0f, 6.0f, 3.0f);
}

} // namespace tavrel
