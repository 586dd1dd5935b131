#pragma once

// The last frame of a component's moving picture, kept as an image at the screen's own
// pixel density. It is drawn anew only when its owner marks it stale (the motion since
// has reached a pixel) or the size, the density or the theme changed, and only where it
// was marked stale when that was a part; any other repaint of the component, whole or
// in part, copies the image.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tavrel
{

class FrameImage
{
public:
    // The picture has moved on: the next draw renders it again.
    void markStale() noexcept { stale = true; }

    // Part of the picture has moved on (in the area's own coordinates): the next draw
    // clears that part and renders the picture again within it.
    void markStale (juce::Rectangle<int> part) { staleParts.add (part); }

    // Draws the frame over `area`, first rendering it with `render` when needed. `render`
    // paints in the area's own coordinates, from (0, 0), on a cleared image, or on a
    // cleared part with the graphics clipped to it; whatever it writes into the image's
    // pixels itself stays within the parts marked stale.
    void draw (juce::Graphics&, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& render);

    // Screen pixels per unit of the frame being rendered or drawn last; 1 before the first.
    float getPixelScale() const noexcept { return pixelScale; }

    // The image a render in progress paints into, for renderers that write its pixels
    // themselves (at `getPixelScale` pixels per unit).
    juce::Image& getImage() noexcept { return image; }

private:
    juce::Image image;
    juce::RectangleList<int> staleParts;
    float pixelScale = 1.0f;
    int theme = -1;
    bool stale = true;
};

} // namespace tavrel
