/*
 * Adds clicks, callbacks and two drawing styles to a segment row. Unlike a row bound to a
 * parameter, a strip stores the clicked tab itself and then tells its owner. The labels change
 * colour with selectedIndex at once, while the pill or underline is drawn at indicatorPosition,
 * which catches up as the owner calls animate.
 */
#include "editor/widgets/tab_strip.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

TabStrip::TabStrip (const juce::StringArray& tabLabels, Style tabStyle) : SegmentRow (tabLabels, 0.25f), style (tabStyle)
{
}

void TabStrip::setSelectedIndex (int index)
{
    // Only the target changes here; the next animate calls glide to it, or unplace the indicator
    // when the index is negative.
    selectedIndex = index;
    repaint();
}

void TabStrip::mouseDown (const juce::MouseEvent& event)
{
    const int index = indexAt (event.position.x);
    if (index == selectedIndex)
    {
        if (onReselect)
            onReselect (index);
        // Returns even with no handler set, so onSelect hears only of changes.
        return;
    }
    // Stored before the callback, so a handler that reads the selection sees the new tab, and one
    // that sets another has the last word.
    setSelectedIndex (index);
    if (onSelect)
        onSelect (index);
}

void TabStrip::paint (juce::Graphics& g)
{
    if (labels.isEmpty())
        return;
    const float tabWidth = (float) getWidth() / (float) labels.size();
    if (style == pills)
        paintPills (g, tabWidth, indicatorPosition());
    else
        paintUnderline (g, tabWidth, indicatorPosition());
}

void TabStrip::paintPills (juce::Graphics& g, float tabWidth, float position)
{
    const auto& colours = uiColours();
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0F));
    g.fillRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), h * 0.5f);

    // With none selected the position can be -1, which would put the pill one tab to the left of
    // the strip.
    if (selectedIndex >= 0)
    {
        const float pillHeight = juce::jmax (h - 5.0f, 0.0f);
        // In a 300 by 25 strip of 3 tabs, position 1 gives a pill from x 102.5 to 197.5, 20 high.
        const juce::Rectangle<float> pill { position * tabWidth + 2.5f, 2.5f, juce::jmax (tabWidth - 5.0f, 0.0f), pillHeight };
        g.setGradientFill ({ colours.accent2, pill.getX(), 0.0f, colours.accent, pill.getRight(), 0.0f, false });
        g.fillRoundedRectangle (pill, pillHeight * 0.5f);
        drawGloss (g, pill, pillHeight * 0.5f);
    }

    g.setFont (uiFont (11.5f, true));
    for (int i = 0; i < labels.size(); ++i)
    {
        g.setColour (i == selectedIndex ? juce::Colours::white
                     : i == hoverIndex  ? colours.text
                                                  : colours.text.withAlpha ((juce::uint8) 0x99));
        g.drawText (labels[i], juce::Rectangle<float> ((float) i * tabWidth, 0.0f, tabWidth, h), juce::Justification::centred, true);
    }
}

void TabStrip::paintUnderline (juce::Graphics& g, float tabWidth, float position)
{
    const auto& colours = uiColours();
    const float h = (float) getHeight();
    // Captions shrink in narrow tabs: 72 pixels give 8, and from 94.5 pixels the limit of 10.5
    // holds.
    const float captionHeight = juce::jmin (tabWidth / 9.0f, 10.5f);

    for (int i = 0; i < labels.size(); ++i)
    {
        const auto colour = i == selectedIndex ? juce::Colours::white
                            : i == hoverIndex  ? colours.text
                                                         : colours.text.withAlpha ((juce::uint8) 0x8C);
        drawCaption (g, labels[i], juce::Rectangle<float> ((float) i * tabWidth, 0.0f, tabWidth, h - 4.0f).toNearestInt(),
                     juce::Justification::centred, colour, captionHeight);
    }

    if (selectedIndex < 0)
        return;
    // The underline is as wide as the selected caption, as the caption is drawn.
    const auto selectedLabel = labels[juce::jlimit (0, labels.size() - 1, selectedIndex)].toUpperCase();
    // In a tab 100 wide, a caption of 60 gives a line of 70 that starts 15 in; a caption of 90 is
    // held to 84, which leaves 8 free at each end.
    const float u = juce::jmin (captionFont (10.5f).getStringWidthFloat (selectedLabel) + 10.0f, tabWidth - 16.0f);
    const float x = position * tabWidth + (tabWidth - u) * 0.5f, y = h - 3.0f;

    g.setColour (colours.accent.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (x - 2.0f, y - 2.0f, juce::jmax (u + 4.0f, 0.0f), 6.5f, 3.0f);
    g.setGradientFill ({ colours.accent2, x, y, colours.accent, x + u, y, false });
    g.fillRoundedRectangle (x, y, u, 2.5f, 1.25f);
}

} // namespace tavrel
