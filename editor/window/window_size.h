#pragma once

// The window's sizes: each view's base canvas, and the pixel sizes and limits a scale
// gives it. The views lay themselves out on their base canvas; the window is the canvas
// times the scale.

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

struct BaseSize
{
    int width = 0, height = 0;

    bool operator== (const BaseSize&) const = default;
};

inline constexpr BaseSize compactBaseSize { 980, 588 };
inline constexpr BaseSize fullBaseSize { 1320, 990 };
inline constexpr BaseSize collapsedBaseSize { 1320, 802 };   // the Play page without its sound panels

// The canvas the window shows: the compact view's, or the full view's for its page and
// whether its sound panels are hidden.
BaseSize baseSizeFor (bool compactView, int page, bool panelsCollapsed) noexcept;

// A base length times a scale, truncated toward zero. A product that falls short of a
// whole number only by the float's rounding counts as that number, so a scale taken from
// a window's width gives that width back.
int scaledLength (int baseLength, float scale) noexcept;

// The window's pixel size at a scale, and its limits (the base times the smallest and
// the largest scale).
juce::Rectangle<int> windowBounds (BaseSize, float scale) noexcept;

struct WindowLimits
{
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;

    bool operator== (const WindowLimits&) const = default;
};

WindowLimits windowLimits (BaseSize) noexcept;

// Where a window goes on a screen: its scale, and its bounds with the frame the system
// draws around the canvas.
struct WindowPlacement
{
    float scale = 0.0f;
    juce::Rectangle<int> outer;

    bool operator== (const WindowPlacement&) const = default;
};

// A window showing `base` at `scale`, whose frame adds `frame` (width, height) to the
// canvas, with its outer bounds now at `outerNow`: the largest scale up to `scale`, but
// not below the smallest, at which it fits into the usable area, and the place nearest
// to its own inside that area (its top left corner kept in it when it cannot fit).
WindowPlacement placeWindowInside (BaseSize, float scale, juce::Point<int> frame, juce::Rectangle<int> outerNow,
                                   juce::Rectangle<int> usable) noexcept;

} // namespace tavrel
