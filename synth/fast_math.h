#pragma once

// Elementary functions of the audio thread's inner loops as polynomials, within about
// one float rounding of the library's, with no branch and no call, so loops of them
// vectorise. The library's sinf was the largest single cost of a held chord; its expf
// is as fast as a polynomial and stays.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
    const float x = 6.28318530718f * std::copysign (std::min (a, 0.5f - a), t);
    const float x2 = x * x;
    // The Taylor series to x^11: its remainder on [-pi/2, pi/2] is below 6e-8.
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f
                    + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

// ln x for positive normal x, within 2e-7 x max (1, |ln x|).
inline float naturalLog (float x) noexcept
{
    // x = m 2^e with m in [sqrt 0.5, sqrt 2).
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const auto shifted = bits + (0x3f800000u - 0x3f3504f3u);
    const auto exponent = (float) ((std::int32_t) (shifted >> 23) - 127);
    const float m = std::bit_cast<float> ((shifted & 0x007fffffu) + 0x3f3504f3u);
    // ln m = 2 atanh s, s = (m - 1) / (m + 1) in [-0.172, 0.172]: the series to s^9.
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    const float lnM = 2.0f * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f)))));
    return exponent * 0.693147180560f + lnM;
}

} // namespace tavrel
