/*
 * Drives a Reverb with silence, impulses and repeatable noise, and judges what comes out by
 * energy, by exact zeros or by sample-for-sample equality with a second run. Each test builds its
 * own reverb, since the lines, filters and other state carry over from one process call to the
 * next. Most tests go through render, which feeds the send in blocks and leaves the tail in the
 * reverb, so successive calls on one object form a continuous performance. Tests that depend on a
 * particular block length or on not allocating call process directly.
 */
#include "synth/reverb.h"
#include "tests/support/allocation_counter.h"
#include "tests/synth/measurements.h"
#include "tests/synth/signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <limits>

namespace tavrel
{
namespace
{

using namespace test;

struct ReverbSettings
{
    float size = 0.5f;
    float preDelay = 0.02f;
    bool freeze = false;
};

// Prepared at the 48 kHz that samplesFor counts in, so lengths in seconds hold for the reverb's
// output too.
Reverb preparedReverb()
{
    Reverb reverb;
    reverb.prepare (sampleRate);
    return reverb;
}

// The reverb is taken by reference and keeps its tail: a call whose result is dropped only charges
// it for the next one. The output is as long as the send, so a tail is heard only by sending
// silence after the sound.
Stereo render (Reverb& reverb, const Stereo& send, ReverbSettings settings = {})
{
    Stereo out (send.size());
    inBlocks (send.size(), [&] (int offset, int n)
    {
        reverb.process (send.left.data() + offset, send.right.data() + offset, out.left.data() + offset,
                        out.right.data() + offset, n, settings.size, settings.preDelay, settings.freeze);
    });
    return out;
}

TEST (Reverb, SilenceGivesExactZeros)
{
    for (const float size : { 0.0f, 0.5f, 1.0f })
        for (const bool freeze : { false, true })
        {
            auto reverb = preparedReverb();
            const auto out = render (reverb, Stereo (samplesFor (1.0)), { size, 0.02f, freeze });
            EXPECT_TRUE (allZero (out, 0, out.size())) << "size " << size << " freeze " << freeze;
        }
}

TEST (Reverb, DecayTimeFollowsTheSize)
{
    // Decay to -60 dB is 0.6 s + 2.6 s x size^2. Measured on an impulse's energy decay
    // curve (backward-integrated), from its -5 dB to its -35 dB point, doubled. The
    // damping shortens the highs, so the curve is taken below 500 Hz.
    struct Case { float size; double seconds; };
    // 0.6 + 2.6 x 0.04 = 0.704 s and 0.6 + 2.6 x 0.9025 = 2.9465 s.
    for (const auto c : { Case { 0.2f, 0.704 }, Case { 0.95f, 2.9465 } })
    {
        auto reverb = preparedReverb();
        // The render must run well past the -35 dB point, because the backward sum counts whatever
        // lies beyond its end as zero. At 1.3 decay times the cut falls near -78 dB, too low to
        // bend the measured stretch.
        Stereo impulse (samplesFor (1.3 * c.seconds + 0.2));
        impulse.left[0] = impulse.right[0] = 1.0f;
        auto out = render (reverb, impulse, { c.size, 0.0f, false });
        lowPass (out, 500.0);

        // remaining[i] is the energy from sample i to the end. The extra last element stays zero
        // and starts the backward sum.
        std::vector<double> remaining ((size_t) out.size() + 1, 0.0);
        for (int i = out.size() - 1; i >= 0; --i)
            remaining[(size_t) i] = remaining[(size_t) i + 1] + energy (out, i, i + 1);
        // The curve never rises, so the first crossing is the only one. The search ends at the
        // latest on the zero element, whose level is minus infinity.
        const auto firstBelow = [&] (double db)
        {
            int i = 0;
            while (10.0 * std::log10 (remaining[(size_t) i] / remaining[0]) > db)
                ++i;
            return i;
        };
        // For 0.704 s the two points should lie 0.352 s apart, 16896 samples; doubling the 30 dB
        // span gives the time for 60 dB.
        const double measured = 2.0 * (firstBelow (-35.0) - firstBelow (-5.0)) / sampleRate;
        EXPECT_NEAR (measured, c.seconds, 0.03 * c.seconds) << "size " << c.size;
    }
}

TEST (Reverb, FreezeHoldsTheTailAndIgnoresNewInput)
{
    // Both reverbs get the same burst and so enter the freeze in the same state; any later
    // difference can only come from the input.
    auto quietInput = preparedReverb();
    auto loudInput = preparedReverb();
    auto burst = noise (0.5f, samplesFor (0.3));
    lowPass (burst, 1000.0);   // below the damping, which still dulls the highs slowly
    render (quietInput, burst);
    render (loudInput, burst);

    const int second = samplesFor (1.0);
    const auto held = render (quietInput, Stereo (5 * second), { 0.5f, 0.02f, true });
    const auto heldUnderInput = render (loudInput, noise (0.8f, 5 * second, 99), { 0.5f, 0.02f, true });
    EXPECT_EQ (held.left, heldUnderInput.left);
    EXPECT_EQ (held.right, heldUnderInput.right);

    // Unfrozen, this size would fall by 60 dB every 1.25 s.
    const double firstSecond = energy (held, 0, second), lastSecond = energy (held, 4 * second, 5 * second);
    // A silent tail would make the ratio below meaningless, so the test stops here.
    ASSERT_GT (firstSecond, 0.0);
    EXPECT_NEAR (10.0 * std::log10 (lastSecond / firstSecond), 0.0, 1.0);

    // Released, the tail decays again and new input enters.
    const auto released = render (quietInput, Stereo (3 * second));
    // A factor of 1e-6 in energy is 60 dB. The third second starts 2 s after the release, where a
    // 1.25 s decay has already taken off about 96 dB.
    EXPECT_LT (energy (released, 2 * second, 3 * second), lastSecond * 1.0e-6);
    const auto fed = render (quietInput, noise (0.5f, second));
    EXPECT_GT (energy (fed, 0, second), lastSecond);
}

TEST (Reverb, PreDelayIsAtLeastOneSampleAndAtMostTheLine)
{
    const auto burst = noise (0.5f, samplesFor (0.5));
    const auto withPreDelay = [&] (float seconds)
    {
        auto reverb = preparedReverb();
        return render (reverb, burst, { 0.5f, seconds, false }).left;
    };

    // One and a half samples keeps clear of a whole number, where float rounding could tip the
    // delay to the sample below.
    const auto oneSample = withPreDelay (1.5f / (float) sampleRate);
    // NaN fails every ordered comparison, so limiting the value has to send it to the short end
    // explicitly or by the order of its operands.
    for (const float seconds : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (withPreDelay (seconds), oneSample) << seconds;

    const auto longest = withPreDelay (0.2f);
    // Shows that the pre-delay is heard at all; otherwise the equalities around it would hold for
    // a reverb that ignored it.
    EXPECT_NE (longest, oneSample);
    for (const float seconds : { 10.0f, std::numeric_limits<float>::infinity() })
        EXPECT_EQ (withPreDelay (seconds), longest) << seconds;
}

// The modulated reads wrap around their lines; rounding must never land one on the
// sample past a line's end (a build with checked indexing stops there).
TEST (Reverb, ModulatedReadsStayInsideTheLines)
{
    // One reverb runs through all 300 blocks, 1228800 samples or 25.6 s, so the modulation meets
    // the line ends at many different phases.
    auto reverb = preparedReverb();
    const auto send = noise (0.3f, 4096);
    Stereo out (4096);
    for (int block = 0; block < 300; ++block)
    {
        reverb.process (send.left.data(), send.right.data(), out.left.data(), out.right.data(), 4096,
                        0.727210224f, 0.0183200091f, false);
        ASSERT_TRUE (std::all_of (out.left.begin(), out.left.end(), [] (float x) { return std::isfinite (x); }));
    }
}

// The reverb works through a block in stretches no longer than its shortest delay. How
// the host divides the audio must not change a sample, at any rate or size: at 400 Hz
// a modulated comb reads back a single sample, at 8000 Hz the all-passes are short.
TEST (Reverb, BlockSizeChangesNoSample)
{
    const auto send = noise (0.5f, 4096);
    for (const double rate : { 400.0, 8000.0, 48000.0 })
        for (const float size : { 0.0f, 1.0f })
        {
            const auto renderInBlocksOf = [&] (int block)
            {
                Reverb reverb;
                reverb.prepare (rate);
                Stereo out (send.size());
                // With blocks of 61 the last call gets the 9 samples left after 67 full ones, so
                // an uneven end is covered too.
                for (int offset = 0; offset < send.size(); offset += block)
                    reverb.process (send.left.data() + offset, send.right.data() + offset, out.left.data() + offset,
                                    out.right.data() + offset, std::min (block, send.size() - offset), size, 0.0f, false);
                return out;
            };
            const auto sampleBySample = renderInBlocksOf (1);
            for (const int block : { 61, send.size() })
            {
                const auto out = renderInBlocksOf (block);
                EXPECT_EQ (out.left, sampleBySample.left) << rate << " Hz, size " << size << ", blocks of " << block;
                EXPECT_EQ (out.right, sampleBySample.right) << rate << " Hz, size " << size << ", blocks of " << block;
            }
        }
}

TEST (Reverb, RunsAt44100UntilPrepared)
{
    Reverb unprepared, prepared;
    prepared.prepare (44100.0);
    // samplesFor counts at 48 kHz, but here it only sets the length, 9600 samples; both reverbs
    // treat them as 44.1 kHz audio.
    const auto burst = noise (0.5f, samplesFor (0.2));
    EXPECT_EQ (render (unprepared, burst).left, render (prepared, burst).left);
}

TEST (Reverb, ResetClearsEveryState)
{
    auto used = preparedReverb();
    // The reverb is left with a long tail and then frozen, so reset has both to undo. Exact
    // equality with a fresh one also exposes leftovers too quiet to hear.
    render (used, noise (0.5f, samplesFor (0.7)), { 0.9f, 0.05f, false });
    render (used, Stereo (samplesFor (0.2)), { 0.9f, 0.05f, true });
    used.reset();

    auto fresh = preparedReverb();
    const auto probe = noise (0.5f, samplesFor (0.5), 7);
    const auto expected = render (fresh, probe);
    const auto actual = render (used, probe);
    EXPECT_EQ (actual.left, expected.left);
    EXPECT_EQ (actual.right, expected.right);
}

TEST (Reverb, NonFiniteSendClearsTheReverbUnlessFrozen)
{
    const float inf = std::numeric_limits<float>::infinity();
    const auto burst = noise (0.5f, samplesFor (0.3));
    const auto probe = noise (0.5f, samplesFor (0.3), 7);
    auto fresh = preparedReverb();
    const auto freshOutput = render (fresh, probe);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf })
    {
        // Exactly one block long, so render passes it in a single process call.
        auto faulty = noise (0.5f, blockSize, 3);
        faulty.right[100] = bad;

        // Frozen, the send is not read: the tail goes on as if the block were clean.
        auto frozen = preparedReverb();
        auto frozenClean = preparedReverb();
        render (frozen, burst);
        render (frozenClean, burst);
        auto clean = faulty;
        clean.right[100] = 0.0f;
        EXPECT_EQ (render (frozen, faulty, { 0.5f, 0.02f, true }).left, render (frozenClean, clean, { 0.5f, 0.02f, true }).left);

        auto reverb = preparedReverb();
        render (reverb, burst);
        const auto out = render (reverb, faulty);
        // The bad value sits at sample 100 of the right side, yet the whole block must be zero on
        // both sides, including the samples before it.
        EXPECT_TRUE (allZero (out, 0, out.size())) << bad;
        // The burst's tail must be gone as well, or this would differ from the output of a fresh
        // reverb.
        EXPECT_EQ (render (reverb, probe).left, freshOutput.left) << bad;
    }
}

TEST (Reverb, OverflowingSendNeverLeavesNonFiniteSamples)
{
    // Finite sends near the float limit overflow inside the lines.
    auto reverb = preparedReverb();
    EXPECT_TRUE (allFinite (render (reverb, noise (3.0e38f, samplesFor (0.5)))));
    // Silence afterwards shows whether an infinity or NaN stayed behind in the lines to come out
    // later.
    EXPECT_TRUE (allFinite (render (reverb, Stereo (samplesFor (1.0)))));
}

TEST (Reverb, ProcessAllocatesNothing)
{
    auto reverb = preparedReverb();
    auto send = noise (0.5f, blockSize);
    // The buffers exist before the count is taken, and render is avoided because its output vector
    // would allocate.
    Stereo out (blockSize);
    const auto run = [&] (ReverbSettings settings)
    {
        reverb.process (send.left.data(), send.right.data(), out.left.data(), out.right.data(), blockSize,
                        settings.size, settings.preDelay, settings.freeze);
    };

    const long before = allocationCount();
    run ({});
    run ({ 1.0f, 0.12f, true });
    // Sends the next run down the path that clears the reverb, which must not allocate either.
    send.left[7] = std::numeric_limits<float>::quiet_NaN();
    run ({});
    reverb.reset();
    EXPECT_EQ (allocationCount() - before, 0);
}

} // namespace
} // namespace tavrel
