/*
 * Paints one selectable source tile with its title, caption, waveform and level bar, and reports a
 * click through onClick. It does not change its own selection: the owner sets the fields and
 * repaints.
 */
#include "editor/pages/osc_slot.h"

#include "editor/look/fonts.h"
#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

void OscSlot::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float w = (float) getWidth(), h = (float) getHeight();
    // One pixel is kept free on each side for the selection glow, and sizes are held at 0 or more
    // for very small tiles.
    const float f = juce::jmax (w - 2.0f, 0.0f), gh = juce::jmax (h - 2.0f, 0.0f);
    const float innerWidth = w - 26.0f;
    const int textWidth = juce::jmax ((int) innerWidth, 0);

    if (selected)
    {
        g.setColour (colours.accent.withAlpha ((juce::uint8) 46));
        g.fillRoundedRectangle (0.0f, 0.0f, f + 2.0f, gh + 2.0f, 12.0f);
        g.setGradientFill ({ colours.accent.withAlpha ((juce::uint8) 76), 1.0f, 1.0f,
                             colours.accent2.withAlpha ((juce::uint8) 115), f + 1.0f, gh + 1.0f, false });
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (isMouseOver() ? 0.08f : 0.045f));
    }
    g.fillRoundedRectangle (1.0f, 1.0f, f, gh, 11.0f);
    g.setColour (juce::Colours::white.withAlpha (selected ? 0.4f : 0.1f));
    g.drawRoundedRectangle (1.0f, 1.0f, f, gh, 11.0f, 1.0f);

    drawCaption (g, title, { 13, 9, textWidth, 14 }, juce::Justification::centredLeft,
                 selected ? juce::Colours::white : colours.accentSoft, 8.5f);
    g.setFont (uiFont (11.0f, true));
    g.setColour (selected ? juce::Colours::white.withAlpha ((juce::uint8) 217) : colours.text.withAlpha ((juce::uint8) 140));
    g.drawText (caption, juce::Rectangle<int> (13, 23, textWidth, 16), juce::Justification::centredLeft, true);

    // Every fourth point of the period, scaled to the tile's own peak.
    const float waveHeight = gh - 58.0f, middle = 43.0f + waveHeight / 2.0f;
    // Starts just above zero so that a silent waveform divides by a tiny number, not by zero, and
    // draws as a flat line.
    float peak = 0.000001f;
    for (const float v : waveform)
        peak = std::max (peak, std::abs (v));
    juce::Path wave;
    for (int i = 0; i < wavePoints; i += 4)
    {
        // Dividing by 252 puts point 252 on the right edge. In a tile 92 high the wave area is 32,
        // so the peak reaches 14.4 pixels from the middle.
        const juce::Point<float> point { 13.0f + (float) i * innerWidth / 252.0f,
                                         middle - waveform[(size_t) i] / peak * waveHeight * 0.45f };
        if (i == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }
    const juce::Rectangle<float> waveArea { 13.0f, 43.0f, innerWidth, waveHeight };
    if (selected)
        strokeGlowPath (g, wave, juce::Colours::white, colours.accentSoft, waveArea, 1.5f, 1.0f);
    else
        strokeGlowPath (g, wave, colours.accent, colours.accent2, waveArea, 1.5f, 0.7f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
    g.fillRoundedRectangle (13.0f, h - 11.0f, innerWidth, 3.0f, 1.5f);
    g.setGradientFill ({ colours.accent, 13.0f, 0.0f, colours.accent2, 13.0f + innerWidth, 0.0f, false });
    // The gain is clamped only here, so a value above 1 shows a full bar.
    g.fillRoundedRectangle (13.0f, h - 11.0f, innerWidth * juce::jlimit (0.0f, 1.0f, gain), 3.0f, 1.5f);
}

// The unselected fill depends on isMouseOver, so entering and leaving must each repaint.
void OscSlot::mouseEnter (const juce::MouseEvent&) { repaint(); }
void OscSlot::mouseExit (const juce::MouseEvent&)  { repaint(); }

void OscSlot::mouseUp (const juce::MouseEvent& event)
{
    // A press that is dragged off the tile before release does not count as a click, and an unset
    // callback is skipped.
    if (getLocalBounds().contains (event.getPosition()) && onClick)
        onClick();
}

} // namespace tavrel
