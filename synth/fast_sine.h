#pragma once

// Sines for the audio thread's inner loops as a polynomial, within about one float
// rounding of the library's, with no branch and no call, so loops of them vectorise.
// The library's sinf was the largest single cost of a held chord.

#include <algorithm>
#include <cmath>

namespace tavrel
{

// sin (2 pi turns), within 2e-7 for phases below 4 million cycles.
inline float sineOfTurns (float turns) noexcept
{
    // Adding and taking away 1.5 x 2^23 rounds to the nearest whole number.
    constexpr float roundingShift = 0x1.8p23f;
    const float t = turns - ((turns + roundingShift) - roundingShift);   // in [-0.5, 0.5]

    // sin (2 pi t) = sin (2 pi (0.5 - t)): fold onto [-0.25, 0.25].
    const float a = std::abs (t);
    const float x = std::copysign (std::min (a, 0.5f - a), t);

    // The Taylor series of sin (2 pi x) to x^11, whose remainder is below 6e-8 here,
    // summed in pairs (Estrin's scheme): a fed-back FM operator waits on each sine, so
    // the chain of dependent operations is kept short.
    const float x2 = x * x, x4 = x2 * x2;
    const float low = 6.2831853072f - 41.341702240f * x2;
    const float middle = 81.605249276f - 76.705859753f * x2;
    const float high = 42.058693945f - 15.094642577f * x2;
    return x * (low + x4 * (middle + x4 * high));
}

// x - floor (x), for |x| below 2^22, with no call or branch, so loops of it vectorise.
inline float fractionOf (float x) noexcept
{
    constexpr float roundingShift = 0x1.8p23f;
    const float t = x - ((x + roundingShift) - roundingShift);   // in [-0.5, 0.5]
    return t < 0.0f ? t + 1.0f : t;
}

} // namespace tavrel
