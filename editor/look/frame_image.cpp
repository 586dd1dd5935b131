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
    if (stale || resized || theme != themeVersion() || std::abs (scale - pixelScale) > 0.001f)
    {
        if (resized)
            image = makeSoftwareImage (juce::Image::ARGB, width, height);
        else
            image.clear (image.getBounds());
        juce::Graphics frame (image);
        frame.addTransform (juce::AffineTransform::scale (scale));
        render (frame);
        pixelScale = scale;
        theme = themeVersion();
        stale = false;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}

} // namespace tavrel
