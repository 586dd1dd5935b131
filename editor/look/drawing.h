#pragma once

// The drawing helpers every panel, page and widget paints with. Colours come from the
// current theme at the moment of drawing.

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

// Whether some of `area` is being repainted, exactly whatever shape the repainted region
// has: under a scaling transform the graphics context keeps it as an edge table, whose
// quick test looks only at its bounds (two small repaints far apart pass everything
// between them).
bool isRepainted (juce::Graphics&, juce::Rectangle<int> area);

// Draws with the clip narrowed to `reach`, an area the drawing stays within, its smoothing
// included, which leaves every pixel as it would be: the renderer makes the edge table of
// each path it fills as large as the clip, so a small shape drawn on a large image costs
// every row of the image.
template <typename Draw>
void drawWithin (juce::Graphics& g, juce::Rectangle<float> reach, Draw&& draw)
{
    const juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (reach.getSmallestIntegerContainer()))
        draw();
}

// A panel card: a rounded gradient from the theme's card top to card bottom, with a
// light rim fading downwards.
void drawCard (juce::Graphics&, juce::Rectangle<float> area);

// The glossy highlight over the top half of a pill or tile.
void drawGloss (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius);

// A four-pointed star on a faint disc.
void drawSparkle (juce::Graphics&, juce::Point<float> centre, float size, juce::Colour);

// A soft glow (or, offset, a shadow) around a shape: rings of the path stroked wider and
// fainter, then the path filled at half the colour's alpha. Nothing for a radius below 1.
void drawPathGlow (juce::Graphics&, const juce::Path&, juce::Colour, int radius, juce::Point<int> offset);

// The outline of a heading as drawTitleText lays it out.
juce::Path titleTextPath (const juce::Font&, const juce::String& text, juce::Rectangle<float> area, juce::Justification);

// A chrome heading: the text laid out in one line (never squashed), glowing in the
// second accent when `glow` > 0, filled with a light gradient and finely outlined.
void drawTitleText (juce::Graphics&, const juce::Font&, const juce::String& text,
                    juce::Rectangle<float> area, juce::Justification, float glow);

// The instrument's mark: two accent squares, two outlined ones and a sine wave.
void drawLogo (juce::Graphics&, juce::Rectangle<float> area);

// The accents as one scale: accent at 0, accent2 at 0.5, accent3 at 1.
juce::Colour accentRamp (float t);

// White mixed toward the accent by 1 - x.
juce::Colour accentTint (float x);

// A cleared software image of at least 1 x 1 pixels.
juce::Image makeSoftwareImage (juce::Image::PixelFormat, int width, int height);

// A window's backdrop, a width x height canvas drawn at `scale` pixels per unit into a new
// software image: the theme's vertical gradient, a glow of the second accent from above
// the top centre reaching `glowDepth` down, and a grid of faint dots every 22 units. Each
// view adds its own marks over it.
juce::Image renderWindowBackdrop (juce::Image::PixelFormat, float width, float height, float glowDepth, float scale);

// The rule under a window's header: a line at `y` across `width`, white fading in toward
// the middle.
void drawHeaderRule (juce::Graphics&, float width, float y);

// Art made at `artScale` pixels per unit, as a screen of `screenScale` pixels per unit
// shows it when the art is drawn scaled at that quality (at low quality each screen pixel
// takes the art's nearest pixel). Made once, the copy is then drawn pixel for pixel, a
// copy of memory instead of a resampling on every repaint. The art itself when the
// scales agree.
juce::Image atScreenDensity (const juce::Image& art, float artScale, float screenScale,
                             juce::Graphics::ResamplingQuality = juce::Graphics::lowResamplingQuality);

// Draws an image made at the screen's density, its top left corner at a point of the
// component, pixel for pixel (to the nearest whole screen pixel). Leaves the resampling
// quality low.
void drawPixelForPixel (juce::Graphics&, const juce::Image&, float screenScale, juce::Point<float> topLeft);

// Each colour channel c becomes 255 - (255 - c) x keep: toward white, alpha kept.
juce::Colour lightened (juce::Colour, float keep);

// Each colour channel scaled by a factor: toward black, alpha kept.
juce::Colour darkened (juce::Colour, float factor);

} // namespace tavrel
