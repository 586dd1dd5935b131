#pragma once

// The last frame of a component's moving picture, kept as an image at the screen's own
// pixel density. It is drawn anew only when its owner marks it stale (the motion since
// has reached a pixel) or the size, the density or the theme changed; any other repaint
// of the component, whole or in part, copies the image.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tavrel
{

class FrameImage
{
public:
    // The picture has moved on: the next draw renders it again.
    void markStale() noexcept { stale = true; }

    // Draws the frame over `area`, first rendering it with `render` when needed. `render`
    // paints in the area's own coordinates, from (0, 0), on a cleared image.
    void draw (juce::Graphics&, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& render);

    // Screen pixels per unit of the last frame drawn; 1 before the first.
    float getPixelScale() const noexcept { return pixelScale; }

private:
    juce::Image image;
    float pixelScale = 1.0f;
    int theme = -1;
    bool stale = true;
};

} // namespace tavrel
