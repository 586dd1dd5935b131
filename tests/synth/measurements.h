#pragma once

// Measurements on rendered audio, taken as a tuner or a level meter would: pitch, the
// amplitude of one partial, RMS level, and whether every sample is finite.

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

// The amplitude of the component at `frequency` over a span holding whole cycles of it.
inline float amplitudeAt (const std::vector<float>& x, double frequency, int from, int count)
{
    double c = 0.0, s = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * frequency * i / sampleRate;
        c += x[(size_t) (from + i)] * std::cos (phase);
        s += x[(size_t) (from + i)] * std::sin (phase);
    }
    return (float) (2.0 * std::sqrt (c * c + s * s) / count);
}

inline float rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return (float) std::sqrt (sum / (to - from));
}

inline bool allFinite (const Stereo& s)
{
    for (int i = 0; i < s.size(); ++i)
        if (! std::isfinite (s.left[(size_t) i]) || ! std::isfinite (s.right[(size_t) i]))
            return false;
    return true;
}

} // namespace tavrel::test
