#pragma once

// The exponential for the audio thread's loops as a polynomial, within a few float
// roundings of the library's, with no branch and no call, so loops of it vectorise: a
// driven chord called the library's expf once per voice and sample.

#include <bit>
#include <cstdint>

namespace tavrel
{

// e^x. Below -87 it gives e^-87 and above 88 it gives e^88, which is all a saturating
// curve needs; NaN stays NaN.
inline float exponential (float x) noexcept
{
    x = x < -87.0f ? -87.0f : x;
    x = x > 88.0f ? 88.0f : x;

    // e^x = 2^n e^r with n the nearest whole number to x / ln 2 (adding and taking away
    // 1.5 x 2^23 rounds) and r = x - n ln 2, taken off in two parts so r keeps its bits.
    constexpr float roundingShift = 0x1.8p23f;
    const float n = (x * 1.44269504f + roundingShift) - roundingShift;
    const float r = (x - n * 0.693359375f) + n * 2.12194440e-4f;

    // The Taylor series of e^r to r^7, whose remainder is below 6e-9 for |r| <= ln 2 / 2,
    // summed in pairs.
    const float r2 = r * r, r4 = r2 * r2;
    const float low = 1.0f + r + r2 * (0.5f + r * (1.0f / 6.0f));
    const float high = (1.0f / 24.0f + r * (1.0f / 120.0f)) + r2 * (1.0f / 720.0f + r * (1.0f / 5040.0f));
    const float power = std::bit_cast<float> (((std::int32_t) n + 127) << 23);
    return (low + r4 * high) * power;
}

// tanh through one exponential: exactly +-1 far out, within 3e-7 of the library's tanh.
inline float saturate (float x) noexcept
{
    return 1.0f - 2.0f / (exponential (2.0f * x) + 1.0f);
}

} // namespace tavrel
