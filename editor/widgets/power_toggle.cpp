/*
 * Draws a pill from the button's toggle state, which the button itself flips on a click. The off
 * state is drawn first and returns; the on state is layered as glow, body, gloss and knob.
 */
#include "editor/widgets/power_toggle.h"

#include "editor/look/drawing.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

PowerToggle::PowerToggle() : juce::Button ({})
{
    setClickingTogglesState (true);
}

void PowerToggle::paintButton (juce::Graphics& g, bool mouseOver, bool)
{
    const auto& colours = uiColours();
    const float d = juce::jmax ((float) getWidth() - 2.0f, 0.0f), e = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    const juce::Rectangle<float> body { 1.0f, 1.0f, d, e };
    // At 40 by 22, d is 38 and e 20: the knob is 16 wide and spans x 3 to 19 when off, 21 to 37
    // when on, 2 pixels inside the body either way.
    const float corner = e / 2.0f, knob = e - 4.0f;

    if (! getToggleState())
    {
        g.setColour (juce::Colours::white.withAlpha (mouseOver ? 0.12f : 0.07f));
        g.fillRoundedRectangle (body, corner);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 38));
        g.drawRoundedRectangle (body, corner, 1.0f);
        g.setColour (colours.text.withAlpha ((juce::uint8) 128));
        g.fillEllipse (3.0f, 3.0f, knob, knob);
        return;
    }

    g.setColour (colours.accent.withAlpha ((juce::uint8) 64));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, d + 2.0f, e + 2.0f }, corner + 1.0f);
    g.setGradientFill ({ colours.accent, 1.0f, 0.0f, colours.accent2, d + 1.0f, 0.0f, false });
    g.fillRoundedRectangle (body, corner);
    drawGloss (g, body, corner);
    g.setColour (juce::Colours::white);
    g.fillEllipse (d - knob - 1.0f, 3.0f, knob, knob);
}

} // namespace tavrel
