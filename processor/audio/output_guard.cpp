/*
 * Watches the output for invalid samples and excessive levels, and mutes it for a time when a
 * limit is crossed. measure or measureSilence passes its figures to judge, which records the trip
 * and starts the mute; applyGain or passSilence then moves the gains on by the block's samples.
 * Measuring has to come first, so that the gain already falls in the block that tripped.
 */
#include "processor/audio/output_guard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel
{

namespace
{
    constexpr double levelSeconds = 0.1;
    constexpr double muteFallSeconds = 0.002;
    constexpr float quietVolume = 0.05f;   // below this volume gain the level is divided by it
}

juce::String describeGuardReason (const GuardTrip& trip)
{
    switch (trip.reason)
    {
        case GuardReason::invalidSamples: return "invalid samples";
        case GuardReason::peak: return "peak " + juce::String (trip.value, 2);
        case GuardReason::runaway: return "internal runaway " + juce::String (trip.value, 1);
        case GuardReason::sustainedLevel: return "sustained level " + juce::String (trip.value, 2);
        case GuardReason::none: break;
    }
    return {};
}

void OutputGuard::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Output starts from silence and rises to full level over recoverySeconds.
    fadeGain = 0.0f;
    fadeStep = (float) (1.0 / (recoverySeconds * sampleRate));
    // Factor per sample for an exponential fall: at 48000 Hz the gain drops to about 37 % in 96
    // samples.
    muteFall = (float) std::exp (-1.0 / (muteFallSeconds * sampleRate));
}

bool OutputGuard::measure (const juce::AudioBuffer<float>& block, const std::array<float, numFxStages>& stagePeaks,
                           float volumeGain) noexcept
{
    const int n = block.getNumSamples();
    const int channels = std::min (block.getNumChannels(), 2);
    float blockPeak = 0.0f;
    double sumSquares = 0.0;
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = block.getReadPointer (channel);
        for (int i = 0; i < n; ++i)
        {
            const float x = samples[i];
            if (! std::isfinite (x))
            {
                // Remembered for judge, while the sample itself is skipped: one NaN in the sum
                // would spoil the running level for good.
                invalidSample = true;
                continue;
            }
            blockPeak = std::max (blockPeak, std::abs (x));
            sumSquares += (double) x * x;
        }
    }

    return judge (n, channels, blockPeak, sumSquares, stagePeaks, volumeGain);
}

bool OutputGuard::measureSilence (int n, const std::array<float, numFxStages>& stagePeaks, float volumeGain) noexcept
{
    // Silence is judged too, so the level keeps falling and stage peaks still count.
    return judge (n, 2, 0.0f, 0.0, stagePeaks, volumeGain);
}

bool OutputGuard::judge (int n, int channels, float blockPeak, double sumSquares,
                         const std::array<float, numFxStages>& stagePeaks, float volumeGain) noexcept
{
    const float rms = (float) std::sqrt (sumSquares / std::max (n * channels, 1));
    const float gain = std::isfinite (volumeGain) ? volumeGain : 1.0f;
    // Dividing by the volume judges loudness before the volume control: an rms of 0.02 at gain 0.1
    // counts as 0.2. The floor keeps a gain near 0 from inflating the level.
    const float blockLevel = rms / std::max (gain, quietVolume);
    // The weight follows the block's length, so the average behaves alike for any block size: 480
    // samples at 48000 Hz move it by about 9.5 %.
    level += (blockLevel - level) * (float) (1.0 - std::exp (-n / (levelSeconds * sampleRate)));

    // A stage peak that is not finite counts as infinitely large.
    float stageMax = 0.0f;
    for (const float stagePeak : stagePeaks)
        stageMax = std::isfinite (stagePeak) ? std::max (stageMax, stagePeak) : std::numeric_limits<float>::infinity();

    const bool crossed = invalidSample || blockPeak > peakLimit || level > levelLimit || stageMax > stageLimit;
    // No new trip is reported during a mute, and the mute is not prolonged.
    if (! crossed || muteSamples > 0)
        return false;

    // The first limit crossed, in this order, names the trip.
    trip.reason = invalidSample ? GuardReason::invalidSamples
                : blockPeak > peakLimit ? GuardReason::peak
                : stageMax > stageLimit ? GuardReason::runaway
                : GuardReason::sustainedLevel;
    // The reason is used as the index, so this order must match the values of GuardReason.
    const std::array<float, 5> valueByReason { 0.0f, 0.0f, blockPeak, stageMax, level };
    trip.value = valueByReason[(size_t) trip.reason];
    trip.stagePeaks = stagePeaks;
    trip.peak = blockPeak;
    trip.sampleRate = sampleRate;

    muteSamples = (std::int32_t) (muteSeconds * sampleRate);
    // Without this, the loudness from before the mute could trip the guard again afterwards.
    level = 0.0f;
    invalidSample = false;
    return true;
}

void OutputGuard::applyGain (juce::AudioBuffer<float>& block) noexcept
{
    const int n = block.getNumSamples();
    float fade = fadeGain, mute = muteGain;
    std::int32_t muteLeft = muteSamples;

    // Each channel starts from the stored state, so both get the same gain curve.
    for (int channel = 0; channel < std::min (block.getNumChannels(), 2); ++channel)
    {
        fade = fadeGain;
        mute = muteGain;
        muteLeft = muteSamples;
        auto* samples = block.getWritePointer (channel);
        for (int i = 0; i < n; ++i)
        {
            const float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
            stepGains (fade, mute, muteLeft);
            // Clamping comes last, so the limit holds whatever the gains are.
            samples[i] = std::clamp (x * fade * mute, -outputLimit, outputLimit);
        }
    }
    fadeGain = fade;
    muteGain = mute;
    muteSamples = muteLeft;

    for (int channel = 2; channel < block.getNumChannels(); ++channel)
        block.clear (channel, 0, n);
}

// Steps the gains without samples, so a mute or fade runs out in silence just as it does with
// sound.
void OutputGuard::passSilence (int n) noexcept
{
    // Once faded in and recovered, the gains stay at 1.
    for (int i = 0; i < n && (fadeGain < 1.0f || muteGain < 1.0f || muteSamples > 0); ++i)
        stepGains (fadeGain, muteGain, muteSamples);
}

// Moves both gains by one sample: the mute falls while muteLeft counts down, then climbs back in a
// line at the fade-in's speed.
void OutputGuard::stepGains (float& fade, float& mute, std::int32_t& muteLeft) const noexcept
{
    if (muteLeft >= 1)
    {
        --muteLeft;
        mute *= muteFall;
    }
    else
    {
        mute = std::min (mute + fadeStep, 1.0f);
    }
    fade = std::min (fade + fadeStep, 1.0f);
}

} // namespace tavrel
