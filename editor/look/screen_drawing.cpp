/*
 * Paints small decorative shapes from a rectangle and the colours the caller passes in, keeping no
 * state between calls. Each helper layers its marks from the faintest to the strongest, so the
 * order of the fills and strokes matters. The glow sprite is the exception in that it paints into
 * an image of its own and returns it, for the caller to keep and draw.
 */
#include "editor/look/screen_drawing.h"

#include "editor/look/drawing.h"

namespace tavrel
{

namespace
{
    const juce::PathStrokeType::JointStyle roundJoints = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle roundEnds = juce::PathStrokeType::rounded;
}

void drawScreen (juce::Graphics& g, juce::Rectangle<float> r, float cornerRadius)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 71));
    g.fillRoundedRectangle (r, cornerRadius);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 9));
    // Three lines cut the height into quarters and seven cut the width into eighths, each stopping
    // 6 pixels short of the edges.
    for (int i = 1; i <= 3; ++i)
        g.fillRect (r.getX() + 6.0f, r.getY() + (float) i * r.getHeight() / 4.0f, r.getWidth() - 12.0f, 1.0f);
    for (int j = 1; j <= 7; ++j)
        g.fillRect (r.getX() + (float) j * r.getWidth() / 8.0f, r.getY() + 6.0f, 1.0f, r.getHeight() - 12.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 18));
    // The half pixel inset keeps the one pixel stroke inside the area.
    g.drawRoundedRectangle ({ r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                              juce::jmax (r.getHeight() - 1.0f, 0.0f) },
                            cornerRadius, 1.0f);
}

void strokeGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour from, juce::Colour to,
                     juce::Rectangle<float> bounds, float thickness, float intensity)
{
    const auto gradient = [&] (float alpha) {
        return juce::ColourGradient (from.withAlpha (alpha), bounds.getX(), 0.0f,
                                     to.withAlpha (alpha), bounds.getRight(), 0.0f, false);
    };
    // The halo goes first so the line lies over it. At intensity 2 the halo has alpha 0.56 and the
    // line is held at 1.
    g.setGradientFill (gradient (juce::jlimit (0.0f, 1.0f, intensity * 0.28f)));
    g.strokePath (path, { thickness * 3.5f, roundJoints, roundEnds });
    g.setGradientFill (gradient (juce::jlimit (0.0f, 1.0f, intensity)));
    g.strokePath (path, { thickness, roundJoints, roundEnds });
}

void drawCheckBadge (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (colour.withAlpha ((juce::uint8) 46));
    g.fillEllipse (r);

    juce::Path tick;
    tick.startNewSubPath (r.getX() + 0.28f * r.getWidth(), r.getY() + 0.5f * r.getHeight());
    tick.lineTo (r.getX() + 0.45f * r.getWidth(), r.getY() + 0.68f * r.getHeight());
    tick.lineTo (r.getX() + 0.74f * r.getWidth(), r.getY() + 0.32f * r.getHeight());
    g.setColour (colour);
    g.strokePath (tick, { 1.8f, roundJoints, roundEnds });
}

juce::Image makeGlowImage (juce::Colour centre, juce::Colour middle)
{
    auto image = makeSoftwareImage (juce::Image::ARGB, 256, 256);
    juce::Graphics g (image);
    // The second point lies on the rim, which makes the radius 128 and puts the 0.35 stop 44.8
    // pixels from the centre.
    juce::ColourGradient glow (centre, 128.0f, 128.0f, centre.withAlpha ((juce::uint8) 0), 256.0f, 128.0f, true);
    glow.addColour (0.35, middle);
    g.setGradientFill (glow);
    g.fillEllipse (0.0f, 0.0f, 256.0f, 256.0f);
    return image;
}

} // namespace tavrel
