/*
 * Trims what a window has to repaint: a greedy pairwise merge that edits the caller's list in
 * place, and a frame-shaped region made by subtracting a shrunken rectangle from a grown one.
 */
#include "editor/look/repaint_areas.h"

namespace tavrel
{

void mergeNearAreas (std::vector<juce::Rectangle<int>>& areas, int spareArea)
{
    const auto size = [] (juce::Rectangle<int> r) { return (long long) r.getWidth() * r.getHeight(); };
    for (bool merged = true; merged;)
    {
        merged = false;
        for (size_t i = 0; i < areas.size() && ! merged; ++i)
            for (size_t j = i + 1; j < areas.size() && ! merged; ++j)
            {
                // With two 10 x 10 areas 2 apart, the union is 220 against 200, so they join once
                // spareArea is at least 20.
                const auto both = areas[i].getUnion (areas[j]);
                if (size (both) > size (areas[i]) + size (areas[j]) + spareArea)
                    continue;
                areas[i] = both;
                // Erasing shifts the later indices, so both loops stop and the scan starts again.
                areas.erase (areas.begin() + (std::ptrdiff_t) j);
                merged = true;
            }
    }
}

juce::RectangleList<int> outlineBand (juce::Rectangle<int> shape, int depth)
{
    if (shape.isEmpty())
        return {};
    juce::RectangleList<int> band (shape.expanded (1));
    band.subtract (shape.reduced (depth));
    return band;
}

} // namespace tavrel
