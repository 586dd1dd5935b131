/*
 * Ties a segment row to a parameter in one loop: a click sets the parameter through the
 * attachment, whose callback then stores the choice and repaints. The click itself leaves
 * selectedIndex alone. The thumb follows as the owner calls animate, and paint layers track,
 * hover, thumb and labels from back to front.
 */
#include "editor/widgets/segmented.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

Segmented::Segmented (juce::RangedAudioParameter& parameter, const juce::StringArray& segmentLabels)
    : SegmentRow (segmentLabels, 0.28f),
      attachment (parameter, [this] (float value) {
          selectedIndex = (int) value;
          repaint();
      })
{
    // Runs the callback above with the parameter's present value; until then selectedIndex is the
    // base's 0.
    attachment.sendInitialUpdate();
}

void Segmented::mouseDown (const juce::MouseEvent& event)
{
    if (isEnabled())
        attachment.setValueAsCompleteGesture ((float) indexAt (event.position.x));
}

void Segmented::mouseMove (const juce::MouseEvent& event)
{
    // A hover gained before the row was disabled stays in hoverIndex; paint ignores it while
    // resting.
    if (isEnabled())
        SegmentRow::mouseMove (event);
}

void Segmented::enablementChanged()
{
    repaint();
}

void Segmented::paint (juce::Graphics& g)
{
    if (labels.isEmpty())
        return;

    const auto& colours = uiColours();
    const auto white = juce::Colours::white;
    const float w = (float) juce::jmax (getWidth() - 1, 0), h = (float) juce::jmax (getHeight() - 1, 0);
    const float segment = w / (float) labels.size();
    const float position = indicatorPosition();

    const juce::Rectangle<float> track { 0.5f, 0.5f, w, h };
    g.setColour (white.withAlpha ((juce::uint8) 0x0F));
    g.fillRoundedRectangle (track, h * 0.5f);
    g.setColour (white.withAlpha ((juce::uint8) 0x1F));
    g.drawRoundedRectangle (track, h * 0.5f, 1.0f);

    // At 201 by 27 with 4 segments, a segment is 50 wide and the thumb 44 by 20; at position 1 it
    // starts at x 53.5.
    const float inner = juce::jmax (segment - 6.0f, 0.0f), innerHeight = juce::jmax (h - 6.0f, 0.0f);
    const bool resting = ! isEnabled();
    if (hoverIndex >= 0 && hoverIndex != selectedIndex && ! resting)
    {
        g.setColour (white.withAlpha ((juce::uint8) 0x12));
        g.fillRoundedRectangle ((float) hoverIndex * segment + 3.5f, 3.5f, inner, innerHeight, (h - 6.0f) * 0.5f);
    }

    const float x = position * segment + 3.5f;
    const juce::Rectangle<float> thumb { x, 3.5f, inner, innerHeight };
    if (resting)
    {
        // Still showing the choice, in plain grey: no accent suggests that it moves.
        g.setColour (white.withAlpha ((juce::uint8) 0x26));
        g.fillRoundedRectangle (thumb, innerHeight * 0.5f);
    }
    else
    {
        g.setColour (colours.accent.withAlpha ((juce::uint8) 0x40));
        // The glow reaches 2 pixels past the thumb on each side, and its corner radius grows by
        // the same 2.
        g.fillRoundedRectangle (x - 2.0f, 1.5f, inner + 4.0f, innerHeight + 4.0f, innerHeight * 0.5f + 2.0f);
        g.setGradientFill ({ colours.accent2, x, 0.0f, colours.accent, x + inner, 0.0f, false });
        g.fillRoundedRectangle (thumb, innerHeight * 0.5f);
        drawGloss (g, thumb, innerHeight * 0.5f);
    }

    // A segment of 60 pixels gives a size of about 11.5; below 52 the floor of 10 holds, above 65
    // the ceiling of 12.5.
    g.setFont (uiFont (juce::jlimit (10.0f, 12.5f, segment / 5.2f), true));
    for (int i = 0; i < labels.size(); ++i)
    {
        // Label colours follow selectedIndex at once, while the thumb may still be on its way.
        g.setColour (resting             ? colours.text.withAlpha ((juce::uint8) (i == selectedIndex ? 0xB3 : 0x59))
                     : i == selectedIndex ? white
                     : i == hoverIndex    ? colours.text
                                          : colours.text.withAlpha ((juce::uint8) 0x99));
        g.drawText (labels[i], juce::Rectangle<float> ((float) i * segment + 0.5f, 0.5f, segment, h), juce::Justification::centred, true);
    }
}

} // namespace tavrel
