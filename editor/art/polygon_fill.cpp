/*
 * Fills a closed polygon with smooth edges straight into the pixels of an ARGB image. Edges are
 * cut into crossings measured in 1/256 of a pixel, each with an x and a signed height. These are
 * gathered by row and sorted along it, and their running sum gives the coverage that RowPainter
 * blends in. The sum's size counts and not its sign, so outlines of either direction fill alike.
 */
#include "editor/art/polygon_fill.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    // The code below also uses 256.0f and the mask 255 directly, so this can't be changed alone.
    constexpr int subSteps = 256;   // of a pixel, across and down

    // Blends runs and single pixels of one colour into a row of an ARGB image, with the
    // coverage levels the renderer's solid fill takes.
    class RowPainter
    {
    public:
        RowPainter (juce::Image::BitmapData& pixels, juce::PixelARGB colour) : pixels (pixels), colour (colour) {}

        // Has to come before `pixel` and `run`, which write relative to this row.
        void startRow (int y) noexcept { row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y)); }

        void pixel (int x, int level) const noexcept
        {
            if (level >= 255)
                row[x].blend (colour);
            else
                row[x].blend (colour, (juce::uint32) level);
        }

        // The colour is thinned once for the whole run. If it is still opaque the pixels are
        // overwritten, since nothing beneath would show through.
        void run (int x, int width, int level) const noexcept
        {
            auto shade = colour;
            if (level < 255)
                shade.multiplyAlpha (level);
            auto* dest = row + x;
            if (shade.getAlpha() >= 0xff)
                std::fill (dest, dest + width, shade);
            else
                for (int i = 0; i < width; ++i)
                    dest[i].blend (shade);
        }

    private:
        juce::Image::BitmapData& pixels;
        juce::PixelARGB colour;
        juce::PixelARGB* row = nullptr;
    };
}

juce::Rectangle<float> outlineBounds (const juce::Point<float>* corners, int cornerCount)
{
    if (cornerCount < 1)
        return {};
    // Starting from the first corner and not from zero keeps the origin out of the bounds.
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (int i = 1; i < cornerCount; ++i)
    {
        left = std::min (left, corners[i].x);
        right = std::max (right, corners[i].x);
        top = std::min (top, corners[i].y);
        bottom = std::max (bottom, corners[i].y);
    }
    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

void PolygonFill::fill (juce::Image::BitmapData& pixels, const juce::AffineTransform& toPixels,
                        const juce::Point<float>* corners, int cornerCount, juce::Colour colour)
{
    jassert (pixels.pixelFormat == juce::Image::ARGB);
    if (cornerCount < 3 || pixels.pixelFormat != juce::Image::ARGB)
        return;

    // The clip the caller's context would take: the bounds, widened, on the pixels.
    const auto bounds = outlineBounds (corners, cornerCount);
    const auto clip = bounds.getSmallestIntegerContainer().expanded (1).transformedBy (toPixels)
                          .getIntersection ({ pixels.width, pixels.height });
    // Widening can bring the clip onto the image while the outline stays off it. With no scaling,
    // an outline from x = -3 to -0.5 gets column 0 as its clip, but its own pixels end before that
    // column.
    if (clip.isEmpty() || ! bounds.transformedBy (toPixels).getSmallestIntegerContainer().intersects (clip))
        return;

    transformed.assign (corners, corners + cornerCount);
    if (! toPixels.isIdentity())
        for (auto& corner : transformed)
            toPixels.transformPoint (corner.x, corner.y);

    // Where each edge crosses each 1/256 of a row, gathered per row as the renderer's edge
    // table gathers them: steeper edges in longer steps, x rounded at each step's middle.
    const int leftLimit = subSteps * clip.getX(), rightLimit = subSteps * clip.getRight();
    // Rows count from the clip's top, so they index the row table directly, while x stays absolute
    // in the image.
    const int topLimit = subSteps * clip.getY(), heightLimit = subSteps * clip.getHeight();
    unsorted.clear();
    for (int i = 0; i < cornerCount; ++i)
    {
        const auto from = transformed[(size_t) i], to = transformed[(size_t) ((i + 1) % cornerCount)];
        int y1 = juce::roundToInt (from.y * 256.0f) - topLimit;
        int y2 = juce::roundToInt (to.y * 256.0f) - topLimit;
        // A level edge adds no height, and leaving here also keeps the slope below from dividing
        // by zero.
        if (y1 == y2)
            continue;
        // `startX` belongs to `from`, so the y of `from` is kept before the swap and the clipping
        // change y1.
        const int startY = y1;
        int direction = -1;
        if (y1 > y2)
        {
            std::swap (y1, y2);
            direction = 1;
        }
        y1 = std::max (y1, 0);
        y2 = std::min (y2, heightLimit);
        if (y1 >= y2)
            continue;

        const double startX = 256.0f * from.x;
        const double multiplier = (to.x - from.x) / (to.y - from.y);
        // A slope of 3 gives 256 / 4 = 64 sub-rows a step, which is 192 across: under a pixel.
        const int stepSize = juce::jlimit (1, subSteps, subSteps / (1 + (int) std::abs (multiplier)));
        do
        {
            // A step also ends with its row, so that a crossing belongs to a single row: from y1 =
            // 200 at most 56 sub-rows are left.
            const int step = std::min ({ stepSize, y2 - y1, subSteps - (y1 & 255) });
            // An edge beyond the side of the clip is moved to its border and not dropped, because
            // its winding still counts for the pixels inside. The -1 keeps the last column within
            // the clip.
            const int x = juce::jlimit (leftLimit, rightLimit - 1,
                                        juce::roundToInt (startX + multiplier * ((y1 + (step >> 1)) - startY)));
            unsorted.push_back ({ y1 / subSteps, { x, direction * step } });
            y1 += step;
        }
        while (y1 < y2);
    }

    // Sorted into rows, then along each row.
    const int rows = clip.getHeight();
    // A counting sort: counts go one slot up, so that summing turns them into starts. Rows with 2,
    // 0 and 4 crossings give 0, 2, 2, 6.
    rowStarts.assign ((size_t) rows + 1, 0);
    for (const auto& item : unsorted)
        ++rowStarts[(size_t) item.row + 1];
    for (int row = 0; row < rows; ++row)
        rowStarts[(size_t) row + 1] += rowStarts[(size_t) row];
    crossings.resize (unsorted.size());
    for (const auto& item : unsorted)
        crossings[(size_t) rowStarts[(size_t) item.row]++] = item.crossing;
    // Placing the crossings moved each start to its row's end, as in 2, 2, 6, 6; shifting up by
    // one brings the starts back. Going downwards reads each value before it is overwritten.
    for (int row = rows; row > 0; --row)
        rowStarts[(size_t) row] = rowStarts[(size_t) row - 1];
    rowStarts[0] = 0;

    RowPainter painter (pixels, colour.getPixelARGB());
    for (int row = 0; row < rows; ++row)
    {
        auto* first = crossings.data() + rowStarts[(size_t) row];
        auto* end = crossings.data() + rowStarts[(size_t) row + 1];
        if (end - first < 2)
            continue;
        std::sort (first, end);

        // The winding from each crossing on, as coverage: crossings at one x merged, at
        // most full, the last one closing the row.
        auto* kept = first;
        // A full-height edge going down adds -256 and one going up +256, so the coverage is 255
        // between them and 0 after. Writing in place works because `kept` never passes `item`.
        int winding = 0;
        for (auto* item = first; item < end;)
        {
            const int x = item->x;
            for (; item < end && item->x == x; ++item)
                winding += item->level;
            *kept++ = { x, std::min (std::abs (winding), 255) };
        }
        (kept - 1)->level = 0;
        if (kept - first < 2)
            continue;

        // Partly covered pixels at the ends of each stretch, whole runs between them.
        painter.startRow (clip.getY() + row);
        int x = first->x;
        // Width times level gathered for the current pixel, so that several stretches inside it
        // are blended once, together.
        int carried = 0;
        for (auto* item = first + 1; item < kept; ++item)
        {
            const int level = (item - 1)->level;
            const int endX = item->x;
            if (endX / subSteps == x / subSteps)
            {
                carried += (endX - x) * level;
            }
            else
            {
                // From x = 64 to 640 at level 255, column 0 gets 192 * 255 / 256 = 191, column 1
                // is a full run, and 128 * 255 is carried into column 2.
                carried = (carried + (subSteps - (x & 255)) * level) / subSteps;
                int column = x / subSteps;
                if (carried > 0)
                    painter.pixel (column, carried);
                if (level > 0 && endX / subSteps - ++column > 0)
                    painter.run (column, endX / subSteps - column, level);
                carried = (endX & 255) * level;
            }
            x = endX;
        }
        // The pixel the last crossing lies in is still pending; in that example it gets 127.
        carried /= subSteps;
        if (carried > 0)
            painter.pixel (x / subSteps, carried);
    }
}

} // namespace tavrel
