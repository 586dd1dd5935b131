#pragma once

// Checks shared by the effect stages, which must never let a NaN or an infinity settle
// in their lines and states.

#include <cmath>
#include <cstring>

namespace tavrel
{

inline bool allFinite (const float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            return false;
    return true;
}

// Lines and states of the effects below this magnitude (-160 dB) can no longer be heard:
// a stage that holds nothing louder may rest over silence.
inline constexpr float restLevel = 1.0e-8f;

inline void silence (float* samples, int n) noexcept
{
    if (n > 0)
        std::memset (samples, 0, sizeof (float) * (size_t) n);
}

// Clamps a control value into [low, high]; NaN gives low.
inline float clampControl (float value, float low, float high) noexcept
{
    return value >= low ? (value <= high ? value : high) : low;
}

// A lower bound for a control value; NaN gives low.
inline float atLeast (float value, float low) noexcept
{
    return value > low ? value : low;
}

} // namespace tavrel
