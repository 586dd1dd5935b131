#pragma once

// A second-order filter section in transposed direct form II, with the peaking and
// band-pass set-ups of the published audio-EQ cookbook. A set-up clears the states;
// a caller that retunes a running filter keeps them itself.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrel
{

struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    // Boosts or cuts gainDb around the frequency; 0 dB passes the signal unchanged.
    void setPeaking (float frequency, float q, float gainDb, float sampleRate) noexcept
    {
        const double A = std::pow (10.0, gainDb / 40.0);
        const double w = angularFrequency (frequency, sampleRate);
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha / A;
        setCoefficients ((1.0 + alpha * A) / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha * A) / a0,
                         -2.0 * std::cos (w) / a0, (1.0 - alpha / A) / a0);
    }

    // Band-pass with a peak gain of 0 dB at the frequency.
    void setBandPass (float frequency, float q, float sampleRate) noexcept
    {
        const double w = angularFrequency (frequency, sampleRate);
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        setCoefficients (alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0);
    }

    void reset() noexcept { z1 = z2 = 0.0f; }

    float process (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

private:
    // Kept below Nyquist, so a low sample rate still gives a stable filter.
    static double angularFrequency (float frequency, float sampleRate) noexcept
    {
        return 2.0 * std::numbers::pi * std::min (frequency, 0.45f * sampleRate) / sampleRate;
    }

    void setCoefficients (double nb0, double nb1, double nb2, double na1, double na2) noexcept
    {
        b0 = (float) nb0;
        b1 = (float) nb1;
        b2 = (float) nb2;
        a1 = (float) na1;
        a2 = (float) na2;
        reset();
    }
};

} // namespace tavrel
