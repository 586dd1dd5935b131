#include "synth/multiband_compressor.h"
#include "synth/reverb.h"
#include "tests/support/allocation_counter.h"
#include "tests/synth/signals.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrel
{
namespace
{

using namespace test;

MultibandCompressor preparedCompressor()
{
    MultibandCompressor compressor;
    compressor.prepare (sampleRate);
    return compressor;
}

void process (MultibandCompressor& compressor, Stereo& signal, float amount, bool freeze = false)
{
    inBlocks (signal.size(), [&] (int offset, int n)
    {
        compressor.process (signal.left.data() + offset, signal.right.data() + offset, n, amount, freeze);
    });
}

// Runs a steady sine for a second and returns its gain over the last 0.3 s, in dB,
// without the make-up gain of 3 dB x amount.
float steadyGainDb (MultibandCompressor& compressor, double frequency, float levelDb, float amount, bool freeze = false)
{
    const auto input = sine (frequency, dbToGain (levelDb), samplesFor (1.0));
    auto output = input;
    process (compressor, output, amount, freeze);
    const int from = samplesFor (0.7), to = input.size();
    return 10.0f * (float) std::log10 (energy (output, from, to) / energy (input, from, to)) - 3.0f * amount;
}

TEST (MultibandCompressor, StaticGainsFollowTheCurve)
{
    // Hand-computed from the curve: above -22 dB a cut of 0.75 dB per dB over it, from
    // -40 dB down a lift of 2/3 dB per dB under it, up to 8 dB; the high band is 1.08 louder.
    // The peak follower sits about a dB under a sine's peak, so the gains come out a little
    // high where the curve slopes.
    struct Case { double frequency; float levelDb; float amount; float expectedDb; };
    const Case cases[] = {
        { 600.0, -50.0f, 1.0f, 6.667f },
        { 600.0, -10.0f, 1.0f, -9.0f },
        { 600.0, -40.0f, 1.0f, 0.0f },
        { 600.0, -30.0f, 1.0f, -6.667f },
        { 600.0, -10.0f, 0.5f, -4.5f },
        { 50.0, -56.0f, 1.0f, 8.0f },
        { 14000.0, -10.0f, 1.0f, -9.0f + 0.668f },
        { 14000.0, -70.0f, 1.0f, 0.668f },
    };
    for (const auto& c : cases)
    {
        auto compressor = preparedCompressor();
        EXPECT_NEAR (steadyGainDb (compressor, c.frequency, c.levelDb, c.amount), c.expectedDb, 0.75f)
            << c.frequency << " Hz at " << c.levelDb << " dB, amount " << c.amount;
    }
}

TEST (MultibandCompressor, FrozenGainsCanOnlyFall)
{
    // A band that gets quieter under freeze keeps its cut (on the way down its level even
    // passes the deepest cut, just under -22 dB); one that gets louder is cut as usual.
    auto quieter = preparedCompressor();
    const float loudGain = steadyGainDb (quieter, 600.0, -10.0f, 1.0f);
    const float frozenQuiet = steadyGainDb (quieter, 600.0, -50.0f, 1.0f, true);
    EXPECT_LE (frozenQuiet, loudGain + 0.1f);
    EXPECT_NEAR (frozenQuiet, -12.0f, 1.0f);

    auto louder = preparedCompressor();
    steadyGainDb (louder, 600.0, -50.0f, 1.0f);
    EXPECT_NEAR (steadyGainDb (louder, 600.0, -10.0f, 1.0f, true), loudGain, 0.1f);
}

TEST (MultibandCompressor, SilenceGivesExactZeros)
{
    for (const float amount : { 0.5f, 1.0f })
        for (const bool freeze : { false, true })
        {
            auto compressor = preparedCompressor();
            Stereo signal (samplesFor (1.0));
            process (compressor, signal, amount, freeze);
            EXPECT_TRUE (allZero (signal, 0, signal.size())) << amount << " " << freeze;
        }
}

TEST (MultibandCompressor, NegligibleAmountPassesTheSignalThrough)
{
    for (const float amount : { 0.0f, 0.0099f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        auto compressor = preparedCompressor();
        const auto input = noise (0.5f, samplesFor (0.2));
        auto output = input;
        process (compressor, output, amount);
        EXPECT_EQ (output.left, input.left) << amount;
        EXPECT_EQ (output.right, input.right) << amount;
    }
}

TEST (MultibandCompressor, RunsAt44100UntilPrepared)
{
    MultibandCompressor unprepared, prepared;
    prepared.prepare (44100.0);
    auto expected = noise (0.5f, samplesFor (0.2));
    auto actual = expected;
    process (prepared, expected, 1.0f);
    process (unprepared, actual, 1.0f);
    EXPECT_EQ (actual.left, expected.left);
}

TEST (MultibandCompressor, BlockSizesDoNotChangeTheSound)
{
    // The host's block sizes, from one sample up, split the work differently; the sound
    // must come out the same to the bit. Both start with one block: in the first samples
    // the low band's states are still small enough for the snap to zero after each call.
    for (const bool freeze : { false, true })
    {
        auto whole = preparedCompressor(), pieces = preparedCompressor();
        auto expected = noise (0.5f, 3000, 11);
        lowPass (expected, 2000.0);
        auto actual = expected;
        whole.process (expected.left.data(), expected.right.data(), expected.size(), 0.9f, freeze);

        const int sizes[] = { 1, 2, 3, 127, 128, 129, 255, 256, 257, 300, 4, 511, 512, 5 };
        int offset = blockSize;
        pieces.process (actual.left.data(), actual.right.data(), offset, 0.9f, freeze);
        for (int i = 0; offset < actual.size(); ++i)
        {
            const int n = std::min (sizes[i % std::size (sizes)], actual.size() - offset);
            pieces.process (actual.left.data() + offset, actual.right.data() + offset, n, 0.9f, freeze);
            offset += n;
        }
        EXPECT_EQ (actual.left, expected.left) << freeze;
        EXPECT_EQ (actual.right, expected.right) << freeze;
    }
}

TEST (MultibandCompressor, ResetClearsEveryState)
{
    auto used = preparedCompressor();
    auto loud = sine (600.0, 0.5f, samplesFor (0.5));
    process (used, loud, 1.0f);
    used.reset();

    // The band gains matter most here: held at -12 dB they would duck the probe.
    auto fresh = preparedCompressor();
    auto expected = noise (0.01f, samplesFor (0.3), 7);
    auto actual = expected;
    process (fresh, expected, 1.0f);
    process (used, actual, 1.0f);
    EXPECT_EQ (actual.left, expected.left);
    EXPECT_EQ (actual.right, expected.right);
}

TEST (MultibandCompressor, NonFiniteInputClearsTheStage)
{
    const float inf = std::numeric_limits<float>::infinity();
    auto fresh = preparedCompressor();
    auto expected = noise (0.3f, samplesFor (0.3), 7);
    const auto probe = expected;
    process (fresh, expected, 1.0f);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
        for (const float amount : { 0.0f, 1.0f })
        {
            auto compressor = preparedCompressor();
            auto warm = sine (600.0, 0.5f, samplesFor (0.5));
            process (compressor, warm, 1.0f);

            auto faulty = noise (0.3f, blockSize, 3);
            faulty.left[100] = bad;
            process (compressor, faulty, amount);
            EXPECT_TRUE (allZero (faulty, 0, faulty.size())) << bad << " at amount " << amount;

            auto actual = probe;
            process (compressor, actual, 1.0f);
            EXPECT_EQ (actual.left, expected.left) << bad << " at amount " << amount;
        }
}

TEST (MultibandCompressor, ProcessAllocatesNothing)
{
    auto compressor = preparedCompressor();
    auto signal = noise (0.5f, blockSize);
    const long before = allocationCount();
    compressor.process (signal.left.data(), signal.right.data(), blockSize, 1.0f, false);
    compressor.process (signal.left.data(), signal.right.data(), blockSize, 0.7f, true);
    compressor.process (signal.left.data(), signal.right.data(), blockSize, 0.0f, false);
    signal.right[9] = std::numeric_limits<float>::infinity();
    compressor.process (signal.left.data(), signal.right.data(), blockSize, 1.0f, false);
    compressor.reset();
    EXPECT_EQ (allocationCount() - before, 0);
}

TEST (MultibandCompressor, LongReverbTailEndsInExactZeros)
{
    // The longest reverb through the compressor at full amount, as the effect chain runs
    // them: half a second of noise, then a minute of silence.
    Reverb reverb;
    reverb.prepare (sampleRate);
    auto compressor = preparedCompressor();
    const int burstBlocks = 47, totalBlocks = samplesFor (60.5) / blockSize;
    const auto burst = noise (0.5f, burstBlocks * blockSize);
    const Stereo silent (blockSize);
    Stereo out (blockSize);
    int lastNonZero = -1;
    for (int block = 0; block < totalBlocks; ++block)
    {
        const int from = block < burstBlocks ? block * blockSize : 0;
        const auto& send = block < burstBlocks ? burst : silent;
        reverb.process (send.left.data() + from, send.right.data() + from, out.left.data(), out.right.data(), blockSize, 1.0f, 0.05f, false);
        compressor.process (out.left.data(), out.right.data(), blockSize, 1.0f, false);
        if (! allZero (out, 0, blockSize))
            lastNonZero = block * blockSize;
    }
    const int total = totalBlocks * blockSize;
    EXPECT_GT (lastNonZero, samplesFor (3.0));
    EXPECT_LT (lastNonZero, total - samplesFor (1.0));
}

} // namespace
} // namespace tavrel
