#include "synth/multiband_compressor.h"

#include "synth/sample_checks.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr float highBandTrim = 1.08f;
    constexpr float decibelsPerNeper = 8.68588964f;   // 20 / ln 10: natural logs and exponentials are the cheap ones

    void setUp (juce::dsp::LinkwitzRileyFilter<float>& filter, juce::dsp::LinkwitzRileyFilterType type,
                float frequency, double sampleRate)
    {
        filter.prepare ({ sampleRate, 1, 2 });   // run sample by sample: the block size is unused
        filter.setType (type);
        // Kept below Nyquist so a very low sample rate still gives a stable filter.
        filter.setCutoffFrequency (std::min (frequency, 0.45f * (float) sampleRate));
    }

    // The gain curve at full amount, in dB, for a band's peak envelope. Above -40 dB it
    // cuts, by up to 12 dB just below -22 dB and by almost nothing just above it (that
    // step is part of the sound); from -40 dB down to -60 dB it lifts by up to 8 dB.
    float gainCurveDb (float envelope) noexcept
    {
        const float level = envelope > 0.0f ? std::max (decibelsPerNeper * std::log (envelope), -100.0f) : -100.0f;
        float gain = 0.0f;
        if (level > -22.0f)
            gain = (-22.0f - level) * 0.75f;
        else if (level > -60.0f)
            gain = std::min ((-40.0f - level) * 2.0f / 3.0f, 8.0f);
        return std::max (gain, -24.0f);
    }
}

MultibandCompressor::MultibandCompressor()
{
    prepare (44100.0);
}

void MultibandCompressor::prepare (double newSampleRate)
{
    using Type = juce::dsp::LinkwitzRileyFilterType;
    sampleRate = (float) newSampleRate;
    setUp (lowPass140, Type::lowpass, 140.0f, newSampleRate);
    setUp (highPass140, Type::highpass, 140.0f, newSampleRate);
    setUp (lowPass2600, Type::lowpass, 2600.0f, newSampleRate);
    setUp (highPass2600, Type::highpass, 2600.0f, newSampleRate);
    reset();
}

void MultibandCompressor::reset() noexcept
{
    for (auto* filter : { &lowPass140, &highPass140, &lowPass2600, &highPass2600 })
        filter->reset();
    envelope.fill (0.0f);
    smoothedGainDb.fill (0.0f);
}

void MultibandCompressor::process (float* left, float* right, int n, float amount, bool freeze) noexcept
{
    if (n < 1)
        return;

    if (allFinite (left, n) && allFinite (right, n))
    {
        amount = clampControl (amount, 0.0f, 1.0f);
        if (amount < 0.01f)
            return;

        const juce::ScopedNoDenormals noDenormals;
        compress (left, right, n, amount, freeze);
        if (allFinite (left, n) && allFinite (right, n))
            return;
    }

    reset();
    silence (left, n);
    silence (right, n);
}

void MultibandCompressor::compress (float* left, float* right, int n, float amount, bool freeze) noexcept
{
    const float attack = std::exp (-1.0f / (0.003f * sampleRate));
    const float release = std::exp (-1.0f / (0.08f * sampleRate));
    const float smoothing = std::exp (-1.0f / (0.004f * sampleRate));
    const float makeUp = std::pow (10.0f, 3.0f * amount / 20.0f);

    for (int i = 0; i < n; ++i)
    {
        // bands[b][channel]
        std::array<std::array<float, 2>, numBands> bands {};
        for (int channel = 0; channel < 2; ++channel)
        {
            const float x = channel == 0 ? left[i] : right[i];
            const float rest = highPass140.processSample (channel, x);
            bands[0][(size_t) channel] = lowPass140.processSample (channel, x);
            bands[1][(size_t) channel] = lowPass2600.processSample (channel, rest);
            bands[2][(size_t) channel] = highPass2600.processSample (channel, rest);
        }

        std::array<float, numBands> linearGain {};
        for (size_t b = 0; b < bands.size(); ++b)
        {
            const float peak = std::max (std::abs (bands[b][0]), std::abs (bands[b][1]));
            envelope[b] = peak + (envelope[b] - peak) * (envelope[b] < peak ? attack : release);

            float target = gainCurveDb (envelope[b]) * amount;
            if (freeze)
                target = std::min (target, smoothedGainDb[b]);
            smoothedGainDb[b] = target + (smoothedGainDb[b] - target) * smoothing;
            linearGain[b] = smoothedGainDb[b] <= -100.0f ? 0.0f : std::exp (smoothedGainDb[b] / decibelsPerNeper);
        }
        linearGain[2] *= highBandTrim;

        const auto mix = [&] (size_t channel)
        {
            return (bands[0][channel] * linearGain[0] + bands[1][channel] * linearGain[1]
                    + bands[2][channel] * linearGain[2]) * makeUp;
        };
        left[i] = mix (0);
        right[i] = mix (1);
    }

    // Sample-by-sample processing leaves the snapping of tiny states to the caller.
    for (auto* filter : { &lowPass140, &highPass140, &lowPass2600, &highPass2600 })
        filter->snapToZero();
}

} // namespace tavrel
