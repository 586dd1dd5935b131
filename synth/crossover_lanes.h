#pragma once

// A Linkwitz-Riley crossover (fourth order) for both channels at once, as four lanes: the
// low-pass output of left and right and the high-pass output of left and right. Each
// filter is two equal second-order state-variable sections with the coefficients and
// the order of operations of juce::dsp::LinkwitzRileyFilter, so it gives the same bits
// as that filter, inline and for both channels in one go.

#include "synth/float_lanes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrel
{

struct CrossoverLanes
{
    float g = 0.0f, h = 0.0f, damping = 0.0f;
    // The first sections see the input in all four lanes; the second sections see the first
    // sections' low-pass output in the first two lanes and their high-pass output in the
    // other two.
    FloatLanes first1 {}, first2 {}, second1 {}, second2 {};
};

// Clears the states and keeps the frequency.
inline void clearCrossover (CrossoverLanes& crossover) noexcept
{
    crossover.first1 = crossover.first2 = crossover.second1 = crossover.second2 = lanesOf (0.0f);
}

// Sets the crossover frequency, kept below Nyquist so a very low sample rate still gives a
// stable filter, and clears the state.
inline void prepareCrossover (CrossoverLanes& crossover, float frequency, double sampleRate) noexcept
{
    const float cutoff = std::min (frequency, 0.45f * (float) sampleRate);
    const float root2 = (float) std::sqrt (2.0);
    crossover.g = (float) std::tan (std::numbers::pi * cutoff / sampleRate);
    crossover.h = (float) (1.0 / (1.0 + root2 * crossover.g + crossover.g * crossover.g));
    crossover.damping = root2 + crossover.g;
    clearCrossover (crossover);
}

struct SectionOutputs
{
    FloatLanes low, high;
};

// One step of a second-order section on its states s1 and s2.
inline SectionOutputs runSection (const CrossoverLanes& c, FloatLanes x, FloatLanes& s1, FloatLanes& s2) noexcept
{
    const FloatLanes high = (x - c.damping * s1 - s2) * c.h;
    const FloatLanes band = c.g * high + s1;
    s1 = c.g * high + band;
    const FloatLanes low = c.g * band + s2;
    s2 = c.g * band + low;
    return { low, high };
}

// Takes { left, right, left, right } and returns { low left, low right, high left, high right }.
inline FloatLanes splitBands (CrossoverLanes& crossover, FloatLanes input) noexcept
{
    const auto first = runSection (crossover, input, crossover.first1, crossover.first2);
    const FloatLanes lowThenHigh = __builtin_shufflevector (first.low, first.high, 0, 1, 6, 7);
    const auto second = runSection (crossover, lowThenHigh, crossover.second1, crossover.second2);
    return __builtin_shufflevector (second.low, second.high, 0, 1, 6, 7);
}

// Sets states within 1e-8 of zero to zero, as the framework's filters do, so that a
// decaying state reaches silence instead of lingering as denormals.
inline void snapToZero (CrossoverLanes& crossover) noexcept
{
    for (auto* state : { &crossover.first1, &crossover.first2, &crossover.second1, &crossover.second2 })
        *state = magnitude (*state) > 1.0e-8f ? *state : 0.0f;
}

} // namespace tavrel
