#pragma once

// A grid of large choice tiles bound to one choice parameter: each tile shows a picture
// its page draws, a caption and an optional sub-caption. The tile of the parameter's
// choice is drawn selected, the one under the mouse lit, and the highlights ease in and
// out as the page ticks. The page may mark one tile "Playing": the choice the board is
// really using when the parameter leaves it to the board. Disabled, the grid rests: clicks
// do nothing, and it is drawn faded.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tavrel
{

// Draws tile `index`'s picture into the area in the colour given.
using TilePainter = std::function<void (juce::Graphics&, int index, juce::Rectangle<float> area, juce::Colour)>;

class TileSelect : public juce::Component, public juce::SettableTooltipClient
{
public:
    // One tile per caption; sub-captions may be fewer. At least one column.
    TileSelect (juce::RangedAudioParameter&, juce::StringArray captions, juce::StringArray subCaptions,
                TilePainter painter, int columns);
    ~TileSelect() override;

    // One frame of easing: each highlight moves a fifth of the way to its target. Repaints
    // the tiles whose highlight moved and the outline of the "Playing" mark, which pulses.
    void tick();

    // Whether a highlight still moves toward its target.
    bool isEasing() const;

    // The tile marked "Playing", -1 for none. The owner repaints after changing it.
    int playingIndex = -1;

    // The clock the "Playing" mark pulses by, in milliseconds: the system's, or a fixed
    // one that makes pictures repeatable.
    std::function<double()> millisecondClock;

    // The tile at a point, -1 for none (also in the gaps between tiles).
    int tileAt (juce::Point<float>) const;

    // A tile's rectangle: its cell less a 5-pixel gap on each side.
    juce::Rectangle<float> tileBounds (int index) const;

    int getSelectedIndex() const { return selectedIndex; }
    int getHoverIndex() const { return hoverIndex; }
    float getHighlight (int index) const { return juce::isPositiveAndBelow (index, (int) highlight.size()) ? highlight[(size_t) index] : 0.0f; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void enablementChanged() override;

private:
    juce::StringArray captions;
    juce::StringArray subCaptions;
    TilePainter painter;
    const int columns;
    int selectedIndex = 0;
    int hoverIndex = -1;
    std::vector<float> highlight;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;

    // The step a frame moves a highlight by; 0 once it is too small to take.
    float highlightStep (int index) const;
    bool showsPlayingMark() const;
    void paintTile (juce::Graphics&, int index, bool tall) const;
    void paintPicture (juce::Graphics&, int index, juce::Rectangle<float> area, juce::Colour) const;
    void paintPlayingMark (juce::Graphics&, juce::Rectangle<float> tile) const;
};

} // namespace tavrel
