/*
 * Keeps the hover and the indicator's position for the rows derived from it, which draw them, and
 * repaints when either moves.
 */
#include "editor/widgets/segment_row.h"

#include <cmath>

namespace tavrel
{

SegmentRow::SegmentRow (const juce::StringArray& segmentLabels, float share) : labels (segmentLabels), glideShare (share)
{
}

int SegmentRow::indexAt (float x) const
{
    const int count = labels.size();
    if (count == 0 || getWidth() <= 0)
        return 0;
    // With 4 segments over 200 pixels, x 120 gives 2, and x 200 gives 4, held to 3.
    return juce::jlimit (0, count - 1, (int) (x / ((float) getWidth() / (float) count)));
}

void SegmentRow::animate()
{
    const auto target = (float) selectedIndex;
    if (selectedIndex < 0)
    {
        shownPosition = -1.0f;
        return;
    }
    if (shownPosition < 0.0f)
    {
        // No repaint is needed: while unplaced, indicatorPosition already gives the selection.
        shownPosition = target;
        return;
    }
    const float distance = std::abs (target - shownPosition);
    // Each step covers only a share of what is left, so the snap is what ends the glide for
    // isGliding, which compares exactly.
    if (distance > 0.002f)
        shownPosition += (target - shownPosition) * glideShare;
    else if (distance > 0.0f)
        shownPosition = target;
    else
        return;
    repaint();
}

void SegmentRow::mouseMove (const juce::MouseEvent& event)
{
    hover (indexAt (event.position.x));
}

void SegmentRow::mouseExit (const juce::MouseEvent&)
{
    hover (-1);
}

void SegmentRow::hover (int index)
{
    if (index == hoverIndex)
        return;
    hoverIndex = index;
    repaint();
}

} // namespace tavrel
