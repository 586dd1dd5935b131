#pragma once

// The drawing helpers the pages share: the dark display well behind scope-like views, a
// stroked curve with a soft halo, a round check mark, and the radial glow sprite the
// patch art scales. Colours are read from the current theme when drawn.

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

// The dark well behind every scope-like view: a translucent black rounded rectangle with
// a faint 4 x 8 grid and a light outline.
void drawScreen (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius);

// A curve stroked in a horizontal gradient from `from` to `to` across `bounds`: a halo
// 3.5 times as wide at 0.28 of the intensity, then the line itself at the intensity.
void strokeGlowPath (juce::Graphics&, const juce::Path&, juce::Colour from, juce::Colour to,
                     juce::Rectangle<float> bounds, float thickness, float intensity);

// A faint disc with a tick across it in the full colour.
void drawCheckBadge (juce::Graphics&, juce::Rectangle<float> area, juce::Colour);

// A new 256 x 256 image of a radial glow: the centre colour, the middle colour at 0.35 of
// the radius, fading to nothing at the rim.
juce::Image makeGlowImage (juce::Colour centre, juce::Colour middle);

} // namespace tavrel
