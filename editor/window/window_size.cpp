/*
 * Converts between a view's base canvas, a scale and whole pixels, and fits a window onto a
 * screen. All pixel lengths come from scaledLength, so bounds, limits and placement round alike.
 * The functions keep no state.
 */
#include "editor/window/window_size.h"

#include "processor/state/view_settings.h"

namespace tavrel
{

BaseSize baseSizeFor (bool compactView, int page, bool panelsCollapsed) noexcept
{
    if (compactView)
        return compactBaseSize;
    // Only page 0 has a collapsed canvas; on other pages the flag is ignored.
    return page == 0 && panelsCollapsed ? collapsedBaseSize : fullBaseSize;
}

int scaledLength (int baseLength, float scale) noexcept
{
    // A thousandth of a pixel is far below any real fraction of a window size and far
    // above the float's error in the product.
    constexpr float roundingAllowance = 0.001f;
    // If 1320 times a scale taken from a width of 1000 comes out just under 1000, the cast alone
    // would give 999.
    return (int) ((float) baseLength * scale + roundingAllowance);
}

juce::Rectangle<int> windowBounds (BaseSize base, float scale) noexcept
{
    return { scaledLength (base.width, scale), scaledLength (base.height, scale) };
}

WindowLimits windowLimits (BaseSize base) noexcept
{
    return { scaledLength (base.width, minUiScale), scaledLength (base.height, minUiScale),
             scaledLength (base.width, maxUiScale), scaledLength (base.height, maxUiScale) };
}

WindowPlacement placeWindowInside (BaseSize base, float scale, juce::Point<int> frame, juce::Rectangle<int> outerNow,
                                   juce::Rectangle<int> usable) noexcept
{
    // The frame does not grow with the scale, so it is taken off first. With 1920 by 1040 usable
    // and a frame of 16 by 39, the full canvas could reach 1.44 across but only 1.01 down, and the
    // smaller decides.
    const float widest = (float) (usable.getWidth() - frame.x) / (float) base.width;
    const float tallest = (float) (usable.getHeight() - frame.y) / (float) base.height;
    // The minimum is applied last and wins, even where the window then overflows the area.
    const float fitted = juce::jmax (minUiScale, juce::jmin (scale, widest, tallest));
    const auto canvas = windowBounds (base, fitted);
    const int width = canvas.getWidth() + frame.x, height = canvas.getHeight() + frame.y;
    // The inner jmax keeps the upper limit from falling below the lower one when the window is
    // wider than the area; the left edge then wins. Otherwise a window 1336 wide at x 700 on a
    // 1920 wide area starting at 0 moves to 584.
    const int x = juce::jlimit (usable.getX(), juce::jmax (usable.getX(), usable.getRight() - width), outerNow.getX());
    const int y = juce::jlimit (usable.getY(), juce::jmax (usable.getY(), usable.getBottom() - height), outerNow.getY());
    return { fitted, { x, y, width, height } };
}

} // namespace tavrel
