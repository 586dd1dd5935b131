#pragma once

// The trapezoidal state-variable filter of the voices, the rhythm modes and the move
// sounds: two integrator states and four coefficients, low-, band- and high-pass from
// one step. The state stays bounded for any cutoff the set-up allows.

#include "synth/sample_checks.h"

#include <cmath>

namespace tavrel
{

// Every cutoff the synthesizer sets lies within 30 Hz .. 0.45 x the sample rate; NaN gives 30 Hz.
inline float clampCutoff (float cutoff, float sampleRate) noexcept
{
    return clampControl (cutoff, 30.0f, 0.45f * sampleRate);
}

struct StateVariableFilter
{
    float ic1 = 0.0f, ic2 = 0.0f;                  // integrator states
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 2.0f;

    struct Outputs
    {
        float low, band, high;
    };

    // Sets the coefficients for a cutoff (clamped as above) and a resonance 0..1; keeps the state.
    void setup (float cutoff, float resonance, float sampleRate) noexcept
    {
        const float g = std::tan (3.14159265359f * clampCutoff (cutoff, sampleRate) / sampleRate);
        k = 2.0f - 1.85f * clampControl (resonance, 0.0f, 1.0f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    // Takes the coefficients of a filter set up for the other channel.
    void copyCoefficients (const StateVariableFilter& other) noexcept
    {
        a1 = other.a1;
        a2 = other.a2;
        a3 = other.a3;
        k = other.k;
    }

    void clear() noexcept { ic1 = ic2 = 0.0f; }

    // A decaying state this far below audibility ends in silence instead of lingering.
    void snapToZero() noexcept
    {
        ic1 = std::abs (ic1) < 1.0e-15f ? 0.0f : ic1;
        ic2 = std::abs (ic2) < 1.0e-15f ? 0.0f : ic2;
    }

    bool isSilent() const noexcept { return ic1 == 0.0f && ic2 == 0.0f; }

    Outputs tick (float x) noexcept
    {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        return { v2, v1, x - k * v1 - v2 };
    }

    float lowPass (float x) noexcept { return tick (x).low; }
    float bandPass (float x) noexcept { return tick (x).band; }

    // shape 0 low-pass, 0.5 band-pass, 1 high-pass, blended linearly in between.
    float process (float x, float shape) noexcept
    {
        const auto out = tick (x);
        return shape < 0.5f ? out.low + (out.band - out.low) * 2.0f * shape
                            : out.band + (out.high - out.band) * 2.0f * (shape - 0.5f);
    }
};

} // namespace tavrel
