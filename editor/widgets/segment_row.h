#pragma once

// A row of equal segments (tabs, the positions of a switch) with one selected (or none,
// -1, which shows no indicator), the segment under the mouse lit, and an indicator that
// glides to the selection one frame at a time as the owner's timer calls `animate`.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class SegmentRow : public juce::Component, public juce::SettableTooltipClient
{
public:
    const juce::StringArray labels;

    int getSelectedIndex() const { return selectedIndex; }
    int getHoverIndex() const { return hoverIndex; }     // -1 for none
    float getShownPosition() const { return shownPosition; }

    // The segment under an x in the row, held within it.
    int indexAt (float x) const;

    // One frame: the first places the indicator on the selection at once, as does the
    // first after none was selected; later ones move it part of the way and snap it within
    // 0.002, repainting while it moves.
    void animate();

    // Whether the indicator is on its way to the selection: the next frames move it.
    bool isGliding() const noexcept { return shownPosition >= 0.0f && shownPosition != (float) selectedIndex; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    // `glideShare` is the part of the way the indicator moves in a frame.
    SegmentRow (const juce::StringArray& labels, float glideShare);

    int selectedIndex = 0;
    int hoverIndex = -1;
    float shownPosition = -1.0f;   // in segments; below 0 not yet placed

    // Where to draw the indicator now.
    float indicatorPosition() const { return shownPosition < 0.0f ? (float) selectedIndex : shownPosition; }

private:
    const float glideShare;

    void hover (int index);
};

} // namespace tavrel
