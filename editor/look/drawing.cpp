/*
 * Holds the shared painting helpers of the editor: cards, gloss, glows, headings, the logo, accent
 * colours and cached images. Most take their colours from the current theme when called, so an
 * image rendered here keeps the colours of that moment. Headings run through titleTextPath,
 * isRepainted and drawPathGlow in turn, so that costly strokes are skipped where nothing is
 * repainted. Backdrops are rendered at a scale, brought to the screen's density by atScreenDensity
 * and copied by drawPixelForPixel.
 */
#include "editor/look/drawing.h"

#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

namespace
{
    const juce::Colour white { juce::Colours::white };

    // Rounds and clamps, because a plain cast of a value outside 0 to 255 would not give a usable
    // channel.
    juce::uint8 channel (float value)
    {
        return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (value));
    }
}

// Shrinks each channel's distance to 255: keep 1 changes nothing and 0 gives white. A channel of
// 100 with keep 0.8 becomes 255 - 155 * 0.8 = 131. Alpha stays.
juce::Colour lightened (juce::Colour colour, float keep)
{
    const auto lift = [keep] (juce::uint8 c) { return channel (255.0f - (255.0f - (float) c) * keep); };
    return juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
}

// Scales the channels toward black and keeps alpha: 110 with factor 10/11 becomes 100.
juce::Colour darkened (juce::Colour colour, float factor)
{
    const auto scale = [factor] (juce::uint8 c) { return channel ((float) c * factor); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}

bool isRepainted (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (! g.clipRegionIntersects (area))
        return false;
    // The first test can only rule an area out; narrowing the clip tells whether anything is left
    // of it. The saved state gives the caller its clip back.
    const juce::Graphics::ScopedSaveState saved (g);
    return g.reduceClipRegion (area);
}

void drawCard (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = getCurrentTheme();
    g.setGradientFill ({ theme.cardTop, 0.0f, area.getY(), theme.cardBottom, 0.0f, area.getBottom(), false });
    g.fillRoundedRectangle (area, 12.0f);

    // The stroke is one pixel wide and centred on its outline, so the rim is drawn half a pixel
    // inside the card to stay within it.
    const auto rim = area.withSizeKeepingCentre (area.getWidth() - 1.0f, area.getHeight() - 1.0f);
    g.setGradientFill ({ white.withAlpha ((juce::uint8) 0x3D), 0.0f, area.getY(),
                         white.withAlpha ((juce::uint8) 0x0F), 0.0f, area.getY() + 70.0f, false });
    g.drawRoundedRectangle (rim, 12.0f, 1.0f);
}

void drawGloss (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    const juce::Rectangle<float> gloss { area.getX() + 2.0f, area.getY() + 1.5f, area.getWidth() - 4.0f, area.getHeight() * 0.48f };
    // An area up to 4 wide has no room for the inset gloss.
    if (gloss.isEmpty())
        return;
    g.setGradientFill ({ white.withAlpha ((juce::uint8) 0x52), 0.0f, gloss.getY(),
                         white.withAlpha ((juce::uint8) 0x05), 0.0f, gloss.getBottom(), false });
    g.fillRoundedRectangle (gloss, juce::jmax (cornerRadius - 2.0f, 1.0f));
}

// A four-pointed star over a faint disc half its size. The control points near the centre pull the
// sides inward: at size 20 the tips are 10 from the centre and the controls 2.2 off on each axis.
void drawSparkle (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour colour)
{
    const float h = size * 0.5f, k = 0.11f * size, cx = centre.x, cy = centre.y;

    g.setColour (colour.withMultipliedAlpha (0.35f));
    g.fillEllipse (cx - h * 0.5f, cy - h * 0.5f, h, h);

    juce::Path star;
    star.startNewSubPath (cx, cy - h);
    star.quadraticTo (cx + k, cy - k, cx + h, cy);
    star.quadraticTo (cx + k, cy + k, cx, cy + h);
    star.quadraticTo (cx - k, cy + k, cx - h, cy);
    star.quadraticTo (cx - k, cy - k, cx, cy - h);
    star.closeSubPath();
    g.setColour (colour);
    g.fillPath (star);
}

void drawPathGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset)
{
    if (radius < 1)
        return;

    // Moves a copy, since the caller still needs its path in place.
    auto moved = path;
    moved.applyTransform (juce::AffineTransform::translation ((float) offset.x, (float) offset.y));
    const float alpha = colour.getFloatAlpha();
    // Between 2 and 6 rings. Radius 10 gives 5, with strokes 16, 12.8, 9.6, 6.4 and 3.2 wide, each
    // at 0.11 of the colour's alpha; they overlap near the path, so the glow grows stronger toward
    // it.
    const int rings = radius <= 3 ? 2 : radius > 13 ? 6 : radius / 2;

    // The widest ring reaches 0.8 of the radius past the path, its rounded ends no further.
    drawWithin (g, moved.getBounds().expanded (0.8f * (float) radius + 2.0f), [&]
    {
        g.setColour (colour.withAlpha (alpha * 0.55f / (float) rings));
        for (int k = rings; k >= 1; --k)
        {
            const juce::PathStrokeType stroke ((float) radius * 1.6f * (float) k / (float) rings,
                                               juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            g.strokePath (moved, stroke);
        }
        g.setColour (colour.withAlpha (alpha * 0.5f));
        g.fillPath (moved);
    });
}

juce::Path titleTextPath (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area,
                          juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    // This position is provisional: the justification below moves the whole line to its place in
    // the area.
    glyphs.addLineOfText (font, text, area.getX(), area.getY());
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void drawTitleText (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                    juce::Rectangle<float> area, juce::Justification justification, float glow)
{
    const auto path = titleTextPath (font, text, area, justification);
    // Empty text or text of spaces alone leaves nothing to draw.
    if (path.isEmpty())
        return;

    // A heading that lies outside the area being repainted is not drawn: its glow's wide
    // strokes are the dearest thing most views draw. The widest reaches 0.8 of its radius.
    const int glowRadius = glow > 0.0f ? (int) (glow * 0.6f) : 0;
    if (! isRepainted (g, path.getBounds().expanded (0.8f * (float) glowRadius + 1.0f).getSmallestIntegerContainer()))
        return;

    const auto& colours = uiColours();
    // The radius is cut to a whole number, so a glow of 1.5 gives 0.9, then 0, and draws none.
    if (glowRadius > 0)
        drawPathGlow (g, path, colours.accent2.withAlpha ((juce::uint8) 0x59), glowRadius, {});

    const auto bounds = path.getBounds();
    const bool large = font.getHeight() >= 24.0f;
    // The gradient spans the letters' own bounds, not the area, so its full range shows however
    // tall the area is.
    juce::ColourGradient fill { white, 0.0f, bounds.getY(),
                                large ? white.interpolatedWith (colours.accent, 0.15f) : lightened (colours.accentSoft, 5.0f / 6.0f),
                                0.0f, bounds.getBottom(), false };
    if (large)
    {
        // The jump from light to dark between 0.46 and 0.5 makes a crisp band across the middle of
        // large letters; smaller ones keep the plain two-colour fade.
        fill.addColour (0.46, lightened (colours.accentSoft, 0.8f));
        fill.addColour (0.5, darkened (colours.accent2, 10.0f / 11.0f));
        fill.addColour (0.56, lightened (colours.accent, 20.0f / 27.0f));
    }
    g.setGradientFill (fill);
    g.fillPath (path);

    g.setColour (white.withAlpha ((juce::uint8) 0x59));
    g.strokePath (path, juce::PathStrokeType (0.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Expects a square area: the tiles are placed by half the width in both directions. At 40 by 40
// each filled tile is 19 wide with a gap of 2 between them.
void drawLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& colours = uiColours();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight(), c = w * 0.5f;

    g.setGradientFill ({ colours.accent, x, y, colours.accent2, x + w, y + h, false });
    g.fillRoundedRectangle (x, y, c - 1.0f, c - 1.0f, 2.5f);
    g.fillRoundedRectangle (x + c + 1.0f, y + c + 1.0f, c - 1.0f, c - 1.0f, 2.5f);

    g.setColour (colours.accentSoft.withAlpha ((juce::uint8) 0x99));
    // The outlined tiles stop half a pixel short of the outer edges, which keeps their stroke
    // inside the area.
    g.drawRoundedRectangle (x + c + 1.0f, y + 0.5f, c - 1.5f, c - 1.5f, 2.5f, 1.0f);
    g.drawRoundedRectangle (x + 0.5f, y + c + 1.0f, c - 1.5f, c - 1.5f, 2.5f, 1.0f);

    juce::Path wave;
    for (int i = 0; i <= 48; ++i)
    {
        const float px = x + 2.0f + (w - 4.0f) * (float) i / 48.0f;
        // One full sine wave; y grows downward, so the minus makes it rise first, to 0.26 of the
        // height above the middle at i = 12.
        const float py = y + h * 0.5f - std::sin (juce::MathConstants<float>::twoPi * (float) i / 48.0f) * 0.26f * h;
        if (i == 0)
            wave.startNewSubPath (px, py);
        else
            wave.lineTo (px, py);
    }
    // The wider stroke in the background colour goes first and leaves a margin of 1.35 on each
    // side of the wave, separating it from the tiles.
    g.setColour (colours.backgroundTop);
    g.strokePath (wave, juce::PathStrokeType (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colours.text);
    g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Colour accentRamp (float t)
{
    const auto& colours = uiColours();
    t = juce::jlimit (0.0f, 1.0f, t);
    // Both halves meet at accent2, so there is no jump at 0.5; t = 0.25 lies midway between accent
    // and accent2.
    if (t < 0.5f)
        return colours.accent.interpolatedWith (colours.accent2, 2.0f * t);
    return colours.accent2.interpolatedWith (colours.accent3, 2.0f * (t - 0.5f));
}

juce::Colour accentTint (float x)
{
    // x = 1 gives white and x = 0 the full accent.
    return white.interpolatedWith (uiColours().accent, 1.0f - x);
}

juce::Image makeSoftwareImage (juce::Image::PixelFormat format, int width, int height)
{
    // At least one pixel each way, as an image without a size could not be drawn into; the pixels
    // start cleared.
    return { format, juce::jmax (1, width), juce::jmax (1, height), true, juce::SoftwareImageType() };
}

juce::Image renderWindowBackdrop (juce::Image::PixelFormat format, float width, float height, float glowDepth, float scale)
{
    const auto& colours = uiColours();
    auto image = makeSoftwareImage (format, juce::roundToInt (width * scale), juce::roundToInt (height * scale));
    juce::Graphics g (image);
    // Lets the drawing below use unscaled units: 800 by 600 at scale 1.5 fills an image of 1200 by
    // 900.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill ({ colours.backgroundTop, 0.0f, 0.0f, colours.backgroundBottom, 0.0f, height, false });
    g.fillAll();
    // A radial glow centred 40 above the top edge with radius glowDepth, so it has faded out at
    // glowDepth - 40, inside the rectangle filled.
    g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 56), width * 0.5f, -40.0f, colours.accent2.withAlpha ((juce::uint8) 0),
                         width * 0.5f, glowDepth - 40.0f, true });
    g.fillRect (0.0f, 0.0f, width, glowDepth);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 11));
    for (float y = 12.0f; y < height; y += 22.0f)
        for (float x = 12.0f; x < width; x += 22.0f)
            drawWithin (g, { x - 2.8f, y - 2.8f, 5.6f, 5.6f }, [&] { g.fillEllipse (x - 0.8f, y - 0.8f, 1.6f, 1.6f); });
    return image;
}

void drawHeaderRule (juce::Graphics& g, float width, float y)
{
    // Both ends are transparent white, so the line fades out toward the window's sides.
    juce::ColourGradient rule { juce::Colours::white.withAlpha (0.0f), 0.0f, y, juce::Colours::white.withAlpha (0.0f), width, y, false };
    rule.addColour (0.5, juce::Colours::white.withAlpha ((juce::uint8) 36));
    g.setGradientFill (rule);
    g.fillRect (0.0f, y, width, 1.0f);
}

juce::Image atScreenDensity (const juce::Image& art, float artScale, float screenScale, juce::Graphics::ResamplingQuality quality)
{
    // Returns the art itself when no scaling is needed. Image copies share their pixels, so
    // drawing into the result could change the art.
    if (std::abs (artScale - screenScale) < 0.001f || ! art.isValid())
        return art;
    const float ratio = screenScale / artScale;
    // Rounded up so that a last partial row or column is kept: 300 by 101 from scale 2 to 1.5
    // becomes 225 by 76.
    auto copy = makeSoftwareImage (art.getFormat(), (int) std::ceil ((float) art.getWidth() * ratio),
                                   (int) std::ceil ((float) art.getHeight() * ratio));
    juce::Graphics g (copy);
    g.setImageResamplingQuality (quality);
    g.drawImageTransformed (art, juce::AffineTransform::scale (ratio));
    return copy;
}

void drawPixelForPixel (juce::Graphics& g, const juce::Image& image, float screenScale, juce::Point<float> topLeft)
{
    // With the context at screenScale, image pixels land one to one on the screen's, so smoothing
    // would only cost time and could blur them.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Only the part of the image the clip lets through: the renderer's work for a copy
    // grows with every row of the image it is handed, however little of it shows.
    const auto shown = ((g.getClipBounds().toFloat() - topLeft) * screenScale).getSmallestIntegerContainer().expanded (1)
                           .getIntersection (image.getBounds());
    if (shown.isEmpty())
        return;
    // A clipped part has to be moved by its own offset, turned from pixels into units: a part
    // starting at pixel 30 at scale 1.5 goes 20 units further right.
    if (shown == image.getBounds())
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / screenScale).translated (topLeft));
    else
        g.drawImageTransformed (image.getClippedImage (shown), juce::AffineTransform::scale (1.0f / screenScale)
                                    .translated (topLeft + shown.getPosition().toFloat() / screenScale));
}

} // namespace tavrel
