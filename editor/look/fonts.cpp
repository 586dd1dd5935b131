#include "editor/look/fonts.h"

#include "editor/look/drawing.h"

#include <cmath>

namespace tavrel
{

InstalledTypeface installedTypeface (FontFace face) noexcept
{
    // DejaVu Sans (fonts-dejavu-core) has a book and a bold weight: the bold one carries
    // the semibold and black faces, and the book one the text and the captions.
    switch (face)
    {
        case FontFace::semibold:
        case FontFace::black:
            return { "DejaVu Sans", "Bold" };
        case FontFace::regular:
        case FontFace::caption:
            break;
    }
    return { "DejaVu Sans", "Book" };
}

juce::Font makeFont (FontFace face, float height)
{
    const auto typeface = installedTypeface (face);
    return { typeface.family, typeface.style, juce::jlimit (0.1f, 10000.0f, height) };
}

juce::Font uiFont (float height, bool semibold)
{
    return makeFont (semibold ? FontFace::semibold : FontFace::regular, height);
}

juce::Font titleFont (float height)
{
    return makeFont (FontFace::black, height).withHorizontalScale (1.18f);
}

juce::Font captionFont (float height)
{
    return makeFont (FontFace::caption, height).withExtraKerningFactor (0.32f);
}

juce::Font fittedTitleFont (const juce::String& text, float height, float width)
{
    auto font = titleFont (height);
    // The width follows the height nearly in proportion; the second step takes up the rest.
    for (int step = 0; step < 2; ++step)
    {
        const float natural = font.getStringWidthFloat (text);
        if (natural <= width || natural <= 0.0f)
            break;
        font = titleFont (juce::jmax (1.0f, font.getHeight() * juce::jmax (0.0f, width) / natural));
    }
    return font;
}

juce::Font fittedCaptionFont (const juce::String& text, float height, float width)
{
    // The installed face is wider than the one the captions' boxes were made for: a
    // caption that would spill out of its box is narrowed, by at most a quarter.
    const auto font = captionFont (height);
    const float natural = font.getStringWidthFloat (text.toUpperCase());
    if (natural <= width || natural <= 0.0f)
        return font;
    return font.withHorizontalScale (juce::jmax (0.75f, width / natural));
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                  juce::Justification justification, juce::Colour colour, float height)
{
    // Nothing to lay out when the area being repainted misses it (the text is fitted to
    // the width; a line taller than the box reaches at most its own height beyond).
    if (! isRepainted (g, area.expanded (2, 2 + (int) std::ceil (height))))
        return;
    g.setColour (colour);
    g.setFont (fittedCaptionFont (text, height, (float) area.getWidth()));
    g.drawText (text.toUpperCase(), area, justification, false);
}

} // namespace tavrel
