#include "synth/multiband_compressor.h"

#include "synth/sample_checks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tavrel
{

namespace
{
    constexpr float highBandTrim = 1.08f;
    constexpr float decibelsPerNeper = 8.68588964f;   // 20 / ln 10: natural logs and exponentials are the cheap ones

    // The largest envelope whose level, from the library's log, is at most levelDb. The
    // gain curve jumps at two levels; deciding the side of a jump by the envelope keeps
    // every jump exactly where the library's log puts it, whatever the rounding of the
    // fast log that shapes the gain in between.
    float largestEnvelopeAtOrBelow (float levelDb)
    {
        const auto isAbove = [levelDb] (std::uint32_t bits)
        {
            return decibelsPerNeper * std::log (std::bit_cast<float> (bits)) > levelDb;
        };
        std::uint32_t below = std::bit_cast<std::uint32_t> (1.0e-10f), above = std::bit_cast<std::uint32_t> (1.0f);
        while (above - below > 1)
        {
            const std::uint32_t middle = below + (above - below) / 2;   // positive floats order as their bits
            (isAbove (middle) ? above : below) = middle;
        }
        return std::bit_cast<float> (below);
    }

    const float cutAbove = largestEnvelopeAtOrBelow (-22.0f);
    const float liftAbove = largestEnvelopeAtOrBelow (-60.0f);

    // The gain curve at full amount, in dB, for each band's peak envelope. Above -40 dB it
    // cuts, by up to 12 dB just below -22 dB and by almost nothing just above it (that
    // step is part of the sound); from -40 dB down to -60 dB it lifts by up to 8 dB.
    FloatLanes gainCurveDb (FloatLanes envelope) noexcept
    {
        const FloatLanes level = decibelsPerNeper * naturalLog (envelope);
        const FloatLanes cut = (-22.0f - level) * 0.75f;
        const FloatLanes lift = smaller ((-40.0f - level) * 2.0f / 3.0f, lanesOf (8.0f));
        const FloatLanes gain = envelope > cutAbove ? cut : (envelope > liftAbove ? lift : 0.0f);
        return larger (gain, lanesOf (-24.0f));
    }
}

MultibandCompressor::MultibandCompressor()
{
    prepare (44100.0);
}

void MultibandCompressor::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    prepareCrossover (crossover140, 140.0f, newSampleRate);
    prepareCrossover (crossover2600, 2600.0f, newSampleRate);
    reset();
}

void MultibandCompressor::reset() noexcept
{
    settle();
    envelope = lanesOf (0.0f);
    smoothedGainDb = lanesOf (0.0f);
}

void MultibandCompressor::settle() noexcept
{
    for (auto* crossover : { &crossover140, &crossover2600 })
        clearCrossover (*crossover);
}

bool MultibandCompressor::isAtRest() const noexcept
{
    FloatLanes loudest = envelope > liftAbove ? lanesOf (1.0f) : lanesOf (0.0f);
    for (const auto* crossover : { &crossover140, &crossover2600 })
        for (const auto state : { crossover->first1, crossover->first2, crossover->second1, crossover->second2 })
            loudest = larger (loudest, magnitude (state));
    return loudest[0] <= restLevel && loudest[1] <= restLevel && loudest[2] <= restLevel && loudest[3] <= restLevel;
}

// Over silence each envelope falls at its release and each gain, whose target is then
// 0 dB, at its smoothing, sample by sample; here both in one step.
void MultibandCompressor::keepTime (int n) noexcept
{
    envelope *= std::pow (std::exp (-1.0f / (0.08f * sampleRate)), (float) n);
    smoothedGainDb *= std::pow (std::exp (-1.0f / (0.004f * sampleRate)), (float) n);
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
    const FloatLanes attack = lanesOf (std::exp (-1.0f / (0.003f * sampleRate)));
    const FloatLanes release = lanesOf (std::exp (-1.0f / (0.08f * sampleRate)));
    const float smoothing = std::exp (-1.0f / (0.004f * sampleRate));
    const float makeUp = std::pow (10.0f, 3.0f * amount / 20.0f);
    const FloatLanes trim { 1.0f, 1.0f, highBandTrim, highBandTrim };

    // The states live in locals through the loops: as members, every write to the samples
    // could change them, so the compiler would store and reload them each sample.
    auto low = crossover140, high = crossover2600;
    auto envelopes = envelope, gainsDb = smoothedGainDb;

    // Passes over chunks, each with a short chain of work per sample, so the processor
    // overlaps many consecutive samples: in one pass the chain from a sample to its output
    // is too long for that. Lanes hold the low, mid and high band and a spare.
    constexpr int chunkSize = 128;
    std::array<FloatLanes, chunkSize> leftBands, rightBands;
    // Three per sample, written four at a time: the next sample's write covers the spare
    // lane, so the gain curve works on full lanes. A few more at the end fill the last lanes.
    std::array<float, 3 * chunkSize + 5> gainsDbBySample;
    float* const bandGains = gainsDbBySample.data();
    for (int start = 0; start < n; start += chunkSize)
    {
        const int length = std::min (chunkSize, n - start);
        float* const chunkLeft = left + start;
        float* const chunkRight = right + start;

        // The crossovers and the band envelopes.
        for (int i = 0; i < length; ++i)
        {
            const FloatLanes lowAndRest = splitBands (low, FloatLanes { chunkLeft[i], chunkRight[i], chunkLeft[i], chunkRight[i] });
            const FloatLanes midAndHigh = splitBands (high, __builtin_shufflevector (lowAndRest, lowAndRest, 2, 3, 2, 3));
            leftBands[(size_t) i] = __builtin_shufflevector (lowAndRest, midAndHigh, 0, 4, 6, 6);
            rightBands[(size_t) i] = __builtin_shufflevector (lowAndRest, midAndHigh, 1, 5, 7, 7);

            const FloatLanes peak = larger (magnitude (leftBands[(size_t) i]), magnitude (rightBands[(size_t) i]));
            envelopes = peak + (envelopes - peak) * (envelopes < peak ? attack : release);
            storeLanes (bandGains + 3 * i, envelopes);
        }
        storeLanes (bandGains + 3 * length + 1, lanesOf (0.0f));

        // The target gains in dB.
        for (int i = 0; i < 3 * length + 1; i += 4)
            storeLanes (bandGains + i, gainCurveDb (loadLanes (bandGains + i)) * amount);

        // The smoothed gains and the mix. The curve keeps the smoothed gains within
        // -24..8 dB, where the exponential is exact to a rounding and never zero.
        for (int i = 0; i < length; ++i)
        {
            const FloatLanes curve = loadLanes (bandGains + 3 * i);
            const FloatLanes target = freeze ? smaller (curve, gainsDb) : curve;
            gainsDb = target + (gainsDb - target) * smoothing;
            const FloatLanes linearGain = naturalExp (gainsDb / decibelsPerNeper) * trim;
            const FloatLanes leftParts = leftBands[(size_t) i] * linearGain, rightParts = rightBands[(size_t) i] * linearGain;
            chunkLeft[i] = (leftParts[0] + leftParts[1] + leftParts[2]) * makeUp;
            chunkRight[i] = (rightParts[0] + rightParts[1] + rightParts[2]) * makeUp;
        }
    }

    // Once a call, as the framework's filters snap theirs once a block.
    snapToZero (low);
    snapToZero (high);
    crossover140 = low;
    crossover2600 = high;
    envelope = envelopes;
    smoothedGainDb = gainsDb;
}

} // namespace tavrel
