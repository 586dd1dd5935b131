#include "processor/audio/output_guard.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tavrel
{
namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 480;   // 10 ms
using test::nan;
using test::infinity;
constexpr int muteLength = 16800;       // 0.35 s at 48 kHz
constexpr int recoveryLength = 14400;   // 0.3 s

using StagePeaks = std::array<float, numFxStages>;

juce::AudioBuffer<float> constantBlock (float value, int channels = 2)
{
    juce::AudioBuffer<float> block (channels, blockSize);
    for (int channel = 0; channel < channels; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), value, blockSize);
    return block;
}

juce::AudioBuffer<float> sineBlock (float amplitude, int index)
{
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        const double t = (index * blockSize + i) / rate;
        const auto x = (float) (amplitude * std::sin (2.0 * std::numbers::pi * 1000.0 * t));
        block.setSample (0, i, x);
        block.setSample (1, i, x);
    }
    return block;
}

// A guard prepared at 48 kHz whose fade-in is over.
OutputGuard fadedInGuard()
{
    OutputGuard guard;
    guard.prepare (rate);
    for (int b = 0; b < recoveryLength / blockSize + 1; ++b)
    {
        auto silence = constantBlock (0.0f);
        EXPECT_FALSE (guard.measure (silence, {}, 1.0f));
        guard.applyGain (silence);
    }
    return guard;
}

// After a trip (the block that tripped being `tripBlock`, measured but not yet played)
// the output falls to silence with a 2 ms time constant, stays silent to 0.35 s and
// comes back linearly over 0.3 s. Blocks of a steady 0.2 (below the level limit) follow.
void expectMuteAndRecovery (OutputGuard& guard, juce::AudioBuffer<float>& tripBlock)
{
    const juce::AudioBuffer<float> input (tripBlock);
    guard.applyGain (tripBlock);
    const double fall = std::exp (-1.0 / (0.002 * rate));
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
        {
            const float x = input.getSample (channel, i);
            const double expected = std::isfinite (x) ? std::min (std::abs (x) * std::pow (fall, i + 1), 0.5) : 0.0;
            ASSERT_NEAR (std::abs (tripBlock.getSample (channel, i)), expected, 1.0e-5) << i;
        }

    // t counts samples from the trip.
    std::vector<float> out (blockSize, 0.0f);
    while ((int) out.size() < muteLength + recoveryLength + 4 * blockSize)
    {
        auto block = constantBlock (0.2f);
        EXPECT_FALSE (guard.measure (block, {}, 1.0f));
        guard.applyGain (block);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        ASSERT_EQ (block.getSample (0, 100), block.getSample (1, 100));
    }
    for (int t = 1440; t < muteLength; t += 97)   // from 30 ms
        ASSERT_LT (out[(size_t) t], 1.0e-5f) << t;
    EXPECT_LT (out[muteLength + recoveryLength / 4], out[muteLength + recoveryLength / 2]);
    EXPECT_NEAR (out[muteLength + recoveryLength / 2], 0.1f, 0.0025f);
    for (size_t t = muteLength + recoveryLength; t < out.size(); ++t)
        ASSERT_EQ (out[t], 0.2f) << t;
}

struct Fault
{
    const char* name;
    int sample;                  // where the block holds `sampleValue`; -1 for none
    float sampleValue;
    float sineAmplitude;
    int stage;                   // the stage whose peak is `stagePeak`; -1 for none
    float stagePeak;
    GuardReason reason;
    const char* text;
};

TEST (OutputGuard, EachFaultTripsMutesAndRecovers)
{
    for (const auto& fault : { Fault { "NaN", 17, nan, 0.1f, -1, 0.0f, GuardReason::invalidSamples, "invalid samples" },
                               Fault { "infinity", 300, -infinity, 0.1f, -1, 0.0f, GuardReason::invalidSamples, "invalid samples" },
                               Fault { "peak", -1, 0.0f, 0.97f, -1, 0.0f, GuardReason::peak, "peak 0.97" },
                               Fault { "runaway stage", -1, 0.0f, 0.1f, reverbStage, 25.0f, GuardReason::runaway, "internal runaway 25.0" },
                               Fault { "infinite stage", -1, 0.0f, 0.1f, lofiStage, infinity, GuardReason::runaway, "internal runaway inf" },
                               Fault { "NaN stage", -1, 0.0f, 0.1f, compressorStage, nan, GuardReason::runaway, "internal runaway inf" } })
    {
        SCOPED_TRACE (fault.name);
        auto guard = fadedInGuard();
        auto block = sineBlock (fault.sineAmplitude, 0);
        if (fault.sample >= 0)
            block.setSample (1, fault.sample, fault.sampleValue);
        StagePeaks peaks {};
        if (fault.stage >= 0)
            peaks[(size_t) fault.stage] = fault.stagePeak;

        ASSERT_TRUE (guard.measure (block, peaks, 1.0f));
        EXPECT_TRUE (guard.isMuting());
        const auto& trip = guard.lastTrip();
        EXPECT_EQ (trip.reason, fault.reason);
        EXPECT_EQ (describeGuardReason (trip), fault.text);
        EXPECT_EQ (trip.sampleRate, rate);
        EXPECT_NEAR (trip.peak, std::min (fault.sineAmplitude, 1.0f), 0.01f);

        expectMuteAndRecovery (guard, block);
    }
}

// A 0.9 sine is no peak, but its level (0.64) reaches 0.22 through the 100 ms smoothing
// in the fifth block of 10 ms: 0.64 (1 - e^(-k/10)) > 0.22 from k = 4.25.
TEST (OutputGuard, ASustainedLevelTripsOnceTheSmoothedLevelIsHigh)
{
    auto guard = fadedInGuard();
    int trippedAt = -1;
    juce::AudioBuffer<float> block;
    for (int b = 0; b < 10 && trippedAt < 0; ++b)
    {
        block = sineBlock (0.9f, b);
        if (guard.measure (block, {}, 1.0f))
            trippedAt = b;
        else
            guard.applyGain (block);
    }
    ASSERT_EQ (trippedAt, 4);
    EXPECT_EQ (guard.lastTrip().reason, GuardReason::sustainedLevel);
    EXPECT_GT (guard.lastTrip().value, 0.22f);
    EXPECT_LT (guard.lastTrip().value, 0.27f);
    EXPECT_TRUE (describeGuardReason (guard.lastTrip()).startsWith ("sustained level 0.2"));
    expectMuteAndRecovery (guard, block);
}

// The level is measured with the volume divided out, down to a gain of 0.05: turning
// the volume down to -36 dB does not hide a loud signal inside.
TEST (OutputGuard, TheVolumeIsDividedOutOfTheLevel)
{
    const float quiet = std::pow (10.0f, -36.0f / 20.0f);
    for (const auto& [gain, trips] : { std::pair { 1.0f, false }, std::pair { quiet, true } })
    {
        SCOPED_TRACE (gain);
        auto guard = fadedInGuard();
        bool tripped = false;
        for (int b = 0; b < 50; ++b)
        {
            auto block = sineBlock (0.02f, b);   // rms 0.014: 0.28 when divided by 0.05
            tripped |= guard.measure (block, {}, gain);
            guard.applyGain (block);
        }
        EXPECT_EQ (tripped, trips);
    }
}

// A new trip cannot start while a mute runs; a fault seen meanwhile trips when it ends.
TEST (OutputGuard, NothingTripsDuringTheMute)
{
    auto guard = fadedInGuard();
    StagePeaks runaway {};
    runaway[(size_t) delayStage] = 30.0f;
    auto first = sineBlock (0.1f, 0);
    ASSERT_TRUE (guard.measure (first, runaway, 1.0f));
    guard.applyGain (first);

    int blocks = 1;
    for (; blocks * blockSize < muteLength; ++blocks)
    {
        auto block = sineBlock (0.97f, blocks);
        block.setSample (0, 3, nan);
        ASSERT_FALSE (guard.measure (block, runaway, 1.0f)) << blocks;
        guard.applyGain (block);
    }
    auto clean = sineBlock (0.1f, blocks);
    ASSERT_TRUE (guard.measure (clean, {}, 1.0f));
    EXPECT_EQ (guard.lastTrip().reason, GuardReason::invalidSamples);
}

TEST (OutputGuard, FadesInAfterPrepareAndLimitsToHalfScale)
{
    OutputGuard guard;
    guard.prepare (rate);
    std::vector<float> out;
    for (int b = 0; b < 40; ++b)
    {
        auto block = constantBlock (0.1f);
        EXPECT_FALSE (guard.measure (block, {}, 1.0f));
        guard.applyGain (block);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }
    EXPECT_NEAR (out[0], 0.1f / recoveryLength, 1.0e-8f);
    EXPECT_NEAR (out[recoveryLength / 2 - 1], 0.05f, 1.0e-5f);
    EXPECT_EQ (out[recoveryLength], 0.1f);

    // Peaks at 0.9 do not trip and leave as 0.5.
    auto loud = sineBlock (0.9f, 0);
    EXPECT_FALSE (guard.measure (loud, {}, 1.0f));
    guard.applyGain (loud);
    EXPECT_EQ (loud.findMinMax (0, 0, blockSize), juce::Range<float> (-0.5f, 0.5f));
}

// Only the first two channels are measured and played; the others are silenced.
TEST (OutputGuard, ChannelsBeyondTwoAreSilent)
{
    auto guard = fadedInGuard();
    auto block = constantBlock (0.3f, 4);
    block.setSample (3, 5, nan);
    block.setSample (2, 7, 40.0f);
    EXPECT_FALSE (guard.measure (block, {}, 1.0f));
    guard.applyGain (block);
    EXPECT_EQ (block.getSample (0, 10), 0.3f);
    EXPECT_EQ (block.getSample (1, 10), 0.3f);
    for (int channel = 2; channel < 4; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (block.getSample (channel, i), 0.0f);

    // A mono block is measured and limited alone.
    auto mono = constantBlock (0.97f, 1);
    EXPECT_TRUE (guard.measure (mono, {}, 1.0f));
    EXPECT_EQ (guard.lastTrip().reason, GuardReason::peak);
}

} // namespace
} // namespace tavrel
