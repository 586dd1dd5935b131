#pragma once

// The window's type. The look is drawn for four faces: a text face in regular and
// semibold weights, a black face for titles and big numbers, and a medium face for the
// small spaced-out captions. `installedTypeface` maps each to a face this system has:
// asking the font engine for a family it lacks still draws, but with a fallback face
// placed too low and unkerned, and without the heavier weights.

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

enum class FontFace
{
    regular,
    semibold,
    black,
    caption
};

// The installed family and style that stand in for a face.
struct InstalledTypeface
{
    const char* family;
    const char* style;
};

InstalledTypeface installedTypeface (FontFace) noexcept;

// The face at a height held within 0.1..10000.
juce::Font makeFont (FontFace, float height);

// The general text font.
juce::Font uiFont (float height, bool semibold = false);

// Headings and big numbers: the black face, widened by 1.18.
juce::Font titleFont (float height);

// The title font at a height, or at a smaller one where the text would be wider than
// `width`: a heading is scaled down whole, never cut at its edges.
juce::Font fittedTitleFont (const juce::String& text, float height, float width);

// The captions' font: the caption face spaced out by a kerning factor of 0.32.
juce::Font captionFont (float height);

// The caption font for a text in a box of a width: narrowed, by at most a quarter, when
// the text in capitals would be wider than the box.
juce::Font fittedCaptionFont (const juce::String& text, float height, float width);

// A caption: the text in capitals in the caption font fitted to the box's width, drawn in
// one line without an ellipsis.
void drawCaption (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area,
                  juce::Justification, juce::Colour, float height);

} // namespace tavrel
