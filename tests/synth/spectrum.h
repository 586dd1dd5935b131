#pragma once

// Pitch and spectrum measurements on rendered audio, as a tuner would take them.

#include "tests/synth/signals.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace tavrel::test
{

inline double cents (double measured, double expected) { return 1200.0 * std::log2 (measured / expected); }

// Magnitudes of a Hann-windowed span of x, zero-padded to 2^17 points (0.37 Hz bins at 48 kHz).
inline std::vector<float> magnitudeSpectrum (const std::vector<float>& x, int from, int count)
{
    constexpr int order = 17;
    constexpr int size = 1 << order;
    std::vector<float> data (2 * (size_t) size, 0.0f);
    for (int i = 0; i < count && i < size; ++i)
        data[(size_t) i] = x[(size_t) (from + i)] * (float) (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / count));
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data(), true);
    data.resize ((size_t) size / 2);
    return data;
}

inline double binWidth() { return sampleRate / (double) (1 << 17); }

// The frequency of the strongest peak, refined by a parabola through the log magnitudes.
inline double dominantFrequency (const std::vector<float>& x, int from, int count)
{
    const auto spectrum = magnitudeSpectrum (x, from, count);
    size_t k = 1;
    for (size_t i = 2; i + 1 < spectrum.size(); ++i)
        if (spectrum[i] > spectrum[k])
            k = i;
    const double a = std::log (spectrum[k - 1] + 1e-20), b = std::log (spectrum[k] + 1e-20), c = std::log (spectrum[k + 1] + 1e-20);
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return ((double) k + offset) * binWidth();
}

// The largest magnitude within 3 bins of a frequency.
inline float magnitudeNear (const std::vector<float>& spectrum, double frequency)
{
    const auto centre = (long) std::lround (frequency / binWidth());
    float m = 0.0f;
    for (long k = std::max (centre - 3, 1L); k <= centre + 3 && k < (long) spectrum.size(); ++k)
        m = std::max (m, spectrum[(size_t) k]);
    return m;
}

} // namespace tavrel::test
