// The direct polygon filler against the framework's own software renderer: the same
// polygons, colours, transforms and clip give the same bytes.

#include "editor/art/polygon_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace tavrel
{

namespace
{

// A picture under the fills, so that every blend shows: noise of every colour and alpha,
// premultiplied as the image keeps it.
juce::Image noisyImage (int width, int height, juce::Random& random)
{
    // The software type is asked for by name because the platform's native image type may keep its
    // pixels elsewhere, while this one keeps them in plain memory that both ways of filling can
    // write.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) random.nextInt (256)));
    return image;
}

// Compares row by row and only the width times 4 bytes that hold pixels, since a row's stride may
// be longer. Both images must be of the same size and 4 bytes a pixel; neither is checked.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) a.getWidth() * 4) != 0)
            return false;
    return true;
}

// The framework's way, as a caller narrowing the clip to the polygon would take it.
void fillThroughTheRenderer (juce::Image& image, const juce::AffineTransform& toPixels,
                             const std::vector<juce::Point<float>>& corners, juce::Colour colour)
{
    juce::Path path;
    path.startNewSubPath (corners.front());
    for (size_t i = 1; i < corners.size(); ++i)
        path.lineTo (corners[i]);
    path.closeSubPath();
    juce::Graphics g (image);
    // The transform goes in before the clip, so that the clip rectangle below is read in the
    // caller's units, like the path it is taken from.
    g.addTransform (toPixels);
    // False means that nothing of the clip is left, as for a polygon wholly off the image.
    if (! g.reduceClipRegion (path.getBounds().getSmallestIntegerContainer().expanded (1)))
        return;
    g.setColour (colour);
    g.fillPath (path);
}

// Corners round a centre at random angles and radii: convex when `wobble` is 0, with
// dents (and at large wobble crossing edges) otherwise.
std::vector<juce::Point<float>> randomPolygon (juce::Random& random, juce::Point<float> centre, float radius, int count, float wobble)
{
    std::vector<juce::Point<float>> corners;
    const float start = random.nextFloat() * 6.28f;
    for (int i = 0; i < count; ++i)
    {
        // Each corner stays in the first 40% of its own slot of the circle, so the angles keep
        // their order. With 4 corners a slot is 90 degrees and neighbours lie between 54 and 126
        // degrees apart.
        const float angle = start + 2.0f * std::numbers::pi_v<float> * ((float) i + 0.4f * random.nextFloat()) / (float) count;
        // A wobble of 0 puts every corner on the circle; 0.9 lets one come in to a tenth of the
        // radius.
        const float r = radius * (1.0f - wobble * random.nextFloat());
        corners.push_back (centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * r);
    }
    return corners;
}

} // namespace

// Both copies take the same 300 fills in the same order and are compared once per case, so a wrong
// pixel also becomes the ground for later blends.
TEST (PolygonFill, FillsTheSamePixelsAsTheFrameworksRenderer)
{
    struct Case
    {
        const char* name;
        juce::AffineTransform toPixels;
        float radius;     // in the caller's units
        // At least 3: the count drawn is 3 + nextInt (cornersMax - 2), so 3 gives triangles only
        // and 18 gives 3 to 18 corners.
        int cornersMax;
        float wobble;
    };
    const Case cases[] = {
        { "faces at 1:1", {}, 6.0f, 4, 0.0f },
        { "faces shifted by whole pixels", juce::AffineTransform::translation (-7.0f, -3.0f), 8.0f, 6, 0.0f },
        { "faces at a fractional density", juce::AffineTransform::scale (0.86f).translated (-5.0f, -2.0f), 9.0f, 18, 0.0f },
        { "faces at double density", juce::AffineTransform::scale (2.0f), 5.0f, 18, 0.0f },
        { "specks below a pixel", juce::AffineTransform::scale (1.25f), 0.4f, 4, 0.0f },
        { "long slivers and large faces", juce::AffineTransform::scale (1.5f).translated (-3.0f, -9.0f), 40.0f, 3, 0.9f },
        { "dented and crossed outlines", juce::AffineTransform::scale (0.75f), 20.0f, 12, 0.8f },
    };

    // One seeded sequence runs through all cases, so an added draw or case changes the polygons of
    // those after it.
    juce::Random random (20261213);
    // Shared by all fills, so anything left over from one polygon would show in the next.
    PolygonFill filler;
    for (const auto& c : cases)
    {
        auto expected = noisyImage (64, 48, random);
        // A plain copy of an Image would share its pixels, and both fills would land in one
        // picture.
        auto actual = expected.createCopy();
        for (int i = 0; i < 300; ++i)
        {
            // Some lie partly or wholly off the image.
            const juce::Point<float> centre (random.nextFloat() * 90.0f - 15.0f, random.nextFloat() * 70.0f - 12.0f);
            // The radius varies from 0.2 to 1.2 times the case's: the specks, 0.4 at scale 1.25,
            // come to 0.1 to 0.6 pixels.
            const auto corners = randomPolygon (random, centre, c.radius * (0.2f + random.nextFloat()),
                                                3 + random.nextInt (c.cornersMax - 2), c.wobble);
            // Every third colour is opaque, the others take any alpha from 0 to 255.
            const auto colour = juce::Colour ((juce::uint32) random.nextInt())
                                    .withAlpha ((juce::uint8) (i % 3 == 0 ? 255 : random.nextInt (256)));
            fillThroughTheRenderer (expected, c.toPixels, corners, colour);
            juce::Image::BitmapData pixels (actual, juce::Image::BitmapData::readWrite);
            filler.fill (pixels, c.toPixels, corners.data(), (int) corners.size(), colour);
        }
        EXPECT_TRUE (samePixels (expected, actual)) << c.name;
    }
}

TEST (PolygonFill, IgnoresOutlinesWithoutArea)
{
    juce::Random random (7);
    const auto before = noisyImage (16, 16, random);
    auto image = before.createCopy();
    PolygonFill filler;
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const juce::Point<float> line[] = { { 2.0f, 2.0f }, { 12.0f, 12.0f } };
    // Three corners, enough by count, but all at y = 5, so they enclose nothing.
    const juce::Point<float> flat[] = { { 2.0f, 5.0f }, { 9.0f, 5.0f }, { 14.0f, 5.0f } };
    filler.fill (pixels, {}, line, 2, juce::Colours::red);
    filler.fill (pixels, {}, flat, 3, juce::Colours::red);
    filler.fill (pixels, {}, line, 0, juce::Colours::red);
    EXPECT_TRUE (samePixels (before, image));
}

} // namespace tavrel
