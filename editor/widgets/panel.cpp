/*
 * Draws the card through a kept image. Each paint compares the title and subtitle with the pair
 * last drawn, marks the image stale if either differs, and passes paintCard as the callback that
 * draws it.
 */
#include "editor/widgets/panel.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

Panel::Panel (const juce::String& cardTitle) : title (cardTitle)
{
}

void Panel::paint (juce::Graphics& g)
{
    // Both strings are public and have no setter, so a change is noticed only here; whoever makes
    // one must also cause a repaint.
    if (title != drawnTitle || subtitle != drawnSubtitle)
    {
        drawnTitle = title;
        drawnSubtitle = subtitle;
        card.markStale();
    }
    card.draw (g, getLocalBounds(), [this] (juce::Graphics& image) { paintCard (image); });
}

void Panel::paintCard (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const int w = getWidth();
    drawCard (g, getLocalBounds().toFloat());

    if (title.isNotEmpty())
    {
        drawSparkle (g, { 20.0f, 17.0f }, 11.0f, colours.accent);
        drawCaption (g, title, { 30, 9, w - 42, 16 }, juce::Justification::centredLeft,
                     colours.text.withAlpha ((juce::uint8) 0xCC), 9.5f);
    }
    if (subtitle.isNotEmpty())
        drawCaption (g, subtitle, { 16, 9, w - 32, 16 }, juce::Justification::centredRight,
                     colours.text.withAlpha ((juce::uint8) 0x80), 8.5f);
}

} // namespace tavrel
