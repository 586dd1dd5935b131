#pragma once

// Few areas to repaint rather than many small ones: each area a window repaints is cleared
// and copied to the screen on its own, and cuts the clip every layer is painted through
// into more pieces, which outweighs painting a little more around areas that lie close
// together.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tavrel
{

// Joins any two of the areas whose union covers at most `spareArea` square units more
// than the two do, until no two can be joined.
void mergeNearAreas (std::vector<juce::Rectangle<int>>& areas, int spareArea);

// The band along a shape's edges that an outline drawn around it lies in: from a pixel
// outside the shape to `depth` pixels inside it, deep enough for its rounded corners.
// What a breathing outline repaints, rather than all it surrounds.
juce::RectangleList<int> outlineBand (juce::Rectangle<int> shape, int depth);

} // namespace tavrel
