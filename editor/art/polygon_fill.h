#pragma once

// Fills polygons of one colour straight into an image's pixels, exactly as the framework's
// software renderer fills the same closed path (non-zero winding, anti-aliased in steps
// of 1/256 of a pixel) under a clip of the polygon's bounds: the same pixels, without the
// path, the edge table, the clip and the saved state the renderer builds for every fill.
// A piece's faces are hundreds of small polygons a frame, and those per-fill structures
// cost far more than their few pixels.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tavrel
{

// The bounds of corners, as a path through them keeps its bounds; empty without any.
juce::Rectangle<float> outlineBounds (const juce::Point<float>* corners, int cornerCount);

class PolygonFill
{
public:
    // Fills the polygon with corners `corners` (in the caller's units, closed from the
    // last back to the first) into `pixels`, an ARGB image, through `toPixels`. Only the
    // pixels within the corners' bounds, widened by a unit all round, are touched, as
    // when the caller narrows a graphics context's clip to them before filling the path.
    void fill (juce::Image::BitmapData& pixels, const juce::AffineTransform& toPixels,
               const juce::Point<float>* corners, int cornerCount, juce::Colour);

private:
    // Where an outline crosses a row, in 1/256 pixel, and by how much it changes the winding.
    struct Crossing
    {
        int x, level;

        bool operator< (const Crossing& other) const noexcept { return x < other.x; }
    };
    struct RowCrossing
    {
        int row;
        Crossing crossing;
    };

    std::vector<juce::Point<float>> transformed;
    std::vector<RowCrossing> unsorted;
    std::vector<int> rowStarts;
    std::vector<Crossing> crossings;   // by row
};

} // namespace tavrel
