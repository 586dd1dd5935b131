#pragma once

// The window's scale as the processor keeps it for the editor: the default a new
// instance opens at, the range the window may be sized in, and the scale a stored state
// may bring back.

#include <cmath>

namespace tavrel
{

inline constexpr float defaultUiScale = 0.86f;
inline constexpr float minUiScale = 0.55f;
inline constexpr float maxUiScale = 1.4f;

// A scale a host's stored state gives: one that is not finite or lies outside the
// window's range would size no sensible window and is replaced by the default.
constexpr float restoredUiScale (float stored) noexcept
{
    const bool usable = stored == stored && stored >= minUiScale && stored <= maxUiScale;
    return usable ? stored : defaultUiScale;
}

// The scale the window is sized with: held within the range; a value that is not
// finite, which no clamp can hold, gives the default.
inline float windowUiScale (float stored) noexcept
{
    if (! std::isfinite (stored))
        return defaultUiScale;
    return stored < minUiScale ? minUiScale : (stored > maxUiScale ? maxUiScale : stored);
}

} // namespace tavrel
