/*
 * Renders a picture into a kept image and copies that image to the screen, so a repaint with
 * nothing changed costs one copy. The marks gathered since the last draw, with the size, scale and
 * theme, decide whether the whole image, some parts of it or nothing is rendered first. A render
 * then resets the marks.
 */
#include "editor/look/frame_image.h"

#include "editor/look/drawing.h"
#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

void FrameImage::draw (juce::Graphics& g, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& render)
{
    // The image's pixels are the screen's: copied one to one, never resampled.
    const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int width = juce::jmax (1, (int) std::ceil ((float) area.getWidth() * scale));
    const int height = juce::jmax (1, (int) std::ceil ((float) area.getHeight() * scale));
    const bool resized = image.isNull() || image.getWidth() != width || image.getHeight() != height;
    const bool whole = stale || resized || theme != themeVersion() || std::abs (scale - pixelScale) > 0.001f;
    if (whole || ! staleParts.isEmpty())
    {
        juce::RectangleList<int> parts;   // in the image's pixels
        if (resized)
            image = makeSoftwareImage (juce::Image::ARGB, width, height);
        else if (whole)
            image.clear (image.getBounds());
        else
            for (const auto& part : staleParts)
                parts.add ((part.toFloat() * scale).getSmallestIntegerContainer().getIntersection (image.getBounds()));
        // Parts are rounded outwards to whole pixels: at scale 1.5, units 1 to 3 are pixels 1.5 to
        // 4.5, so 1 to 5 are cleared.
        for (const auto& part : parts)
            image.clear (part);
        // Set before the render, so that getPixelScale already answers for this frame while
        // `render` runs.
        pixelScale = scale;
        juce::Graphics frame (image);
        // The parts are in pixels, so the clip is set before the scaling transform. When they all
        // miss the image, nothing is rendered.
        if (whole || frame.reduceClipRegion (parts))
        {
            frame.addTransform (juce::AffineTransform::scale (scale));
            render (frame);
        }
        theme = themeVersion();
        stale = false;
        staleParts.clear();
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    drawPixelForPixel (g, image, scale, area.getPosition().toFloat());
}

} // namespace tavrel
