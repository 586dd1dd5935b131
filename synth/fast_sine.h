#pragma once

// Sines for the audio thread's inner loops as a polynomial, within about one float
// rounding of the library's, with no branch and no call, so loops of them vectorise.
// The library's sinf was the largest single cost of a held chord. Each works on one
// float or on four side by side, rounding every lane as it would round the one float.

#include "synth/float_lanes.h"


namespace tavrel
{

// sin (2 pi turns), within 2e-7 for phases below 4 million cycles.
template <typename Value>
Value sineOfTurns (Value turns) noexcept
{
    // Adding and taking away 1.5 x 2^23 rounds to the nearest whole number.
    constexpr float roundingShift = 0x1.8p23f;
    const Value t = turns - ((turns + roundingShift) - roundingShift);   // in [-0.5, 0.5]

    // sin (2 pi t) = sin (2 pi (0.5 - t)): fold onto [-0.25, 0.25].
    const Value a = magnitude (t);
    const Value x = withSignOf (smaller (a, 0.5f - a), t);

    // The Taylor series of sin (2 pi x) to x^11, whose remainder is below 6e-8 here,
    // summed in pairs (Estrin's scheme): a fed-back FM operator waits on each sine, so
    // the chain of dependent operations is kept short.
    const Value x2 = x * x, x4 = x2 * x2;
    const Value low = 6.2831853072f - 41.341702240f * x2;
    const Value middle = 81.605249276f - 76.705859753f * x2;
    const Value high = 42.058693945f - 15.094642577f * x2;
    return x * (low + x4 * (middle + x4 * high));
}

// x - floor (x), for |x| below 2^22, with no call or branch, so loops of it vectorise.
template <typename Value>
Value fractionOf (Value x) noexcept
{
    constexpr float roundingShift = 0x1.8p23f;
    const Value t = x - ((x + roundingShift) - roundingShift);   // in [-0.5, 0.5]
    return t < Value {} ? t + 1.0f : t;
}

} // namespace tavrel
