#include "synth/fx_chain.h"
#include "sound/archetypes.h"
#include "tests/support/allocation_counter.h"
#include "tests/synth/signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace tavrel
{
namespace
{

using namespace test;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Every effect off, no dip, the lowest low cut, no width, and an output gain that makes
// the output stage x 1 below its knee.
FxParams plain()
{
    FxParams p;
    p.lowCut = 10.0f;
    p.width = 0.0f;
    p.outputGain = 2.0f;
    p.bassArchetype = true;
    return p;
}

FxParams everyEffectOn()
{
    FxParams p;
    p.lofi = 0.4f;
    p.lofiBits = 8.0f;
    p.chorus = 0.5f;
    p.wobble = 0.4f;
    p.delayMix = 0.5f;
    p.delayFeedback = 0.6f;
    p.reverbMix = 0.6f;
    p.reverbSize = 0.9f;
    p.ott = 1.0f;
    p.lowCut = 150.0f;
    p.width = 1.0f;
    p.outputGain = 1.0f;
    p.drive = 0.8f;
    p.haas = 12.0f;
    p.userDrive = 0.5f;
    p.userHaas = 6.0f;
    p.chorusBoost = 0.5f;
    p.delayBeats = 0.5;
    return p;
}

FxChain preparedChain()
{
    FxChain chain;
    chain.prepare (sampleRate, blockSize);
    return chain;
}

Stereo render (FxChain& chain, Stereo signal, const FxParams& params, int block = blockSize)
{
    for (int offset = 0; offset < signal.size(); offset += block)
        chain.process (signal.left.data() + offset, signal.right.data() + offset,
                       std::min (block, signal.size() - offset), params);
    return signal;
}

bool allFiniteWithin (const Stereo& s, float limit)
{
    for (int i = 0; i < s.size(); ++i)
        for (const float x : { s.left[(size_t) i], s.right[(size_t) i] })
            if (! (std::abs (x) <= limit))
                return false;
    return true;
}

// The level of a steady signal over its last `seconds`, in dB relative to `reference`.
float levelDb (const Stereo& s, const Stereo& reference, double seconds)
{
    const int from = s.size() - samplesFor (seconds);
    return 10.0f * (float) std::log10 (energy (s, from, s.size()) / energy (reference, from, s.size()));
}

TEST (FxChain, OutputNeverPassesHalfScale)
{
    // A full-scale 1 kHz sine at volume 1: its peak of 1.0 reaches the soft clip as 0.5
    // and leaves as 0.45 + 0.05 tanh (1). At 0.8 it stays below the knee.
    for (const float amplitude : { 1.0f, 0.8f })
    {
        auto chain = preparedChain();
        auto params = plain();
        params.outputGain = 1.0f;
        const auto out = render (chain, sine (1000.0, amplitude, samplesFor (0.5)), params);
        const float expected = amplitude == 1.0f ? 0.45f + 0.05f * std::tanh (1.0f) : 0.4f;
        EXPECT_NEAR (peak (out.left, samplesFor (0.1), out.size()), expected, 1.0e-4f) << amplitude;
        EXPECT_EQ (chain.stagePeak[inputStage], amplitude);
        // The low cut overshoots a little as the tone starts.
        EXPECT_NEAR (chain.stagePeak[widthStage], amplitude, 0.02f);
    }

    // However loud the input and however high the volume.
    for (const float amplitude : { 1.0f, 1.0e3f, 1.0e30f })
        for (const float volume : { 1.0f, 4.0f, 1.0e20f })
        {
            auto chain = preparedChain();
            auto params = everyEffectOn();
            params.outputGain = volume;
            const auto out = render (chain, noise (amplitude, samplesFor (1.0)), params);
            EXPECT_TRUE (allFiniteWithin (out, 0.5f)) << amplitude << " at volume " << volume;
        }
}

TEST (FxChain, SilenceGivesExactZeros)
{
    auto frozen = everyEffectOn();
    frozen.freeze = true;
    auto onlyDipAndEq = plain();
    onlyDipAndEq.bassArchetype = false;
    for (const auto& params : { everyEffectOn(), frozen, onlyDipAndEq })
    {
        auto chain = preparedChain();
        const auto out = render (chain, Stereo (samplesFor (1.0)), params);
        EXPECT_TRUE (allZero (out, 0, out.size()));
        for (const float stagePeak : chain.stagePeak)
            EXPECT_EQ (stagePeak, 0.0f);
    }
}

TEST (FxChain, NarrowWidthMakesTheChannelsIdentical)
{
    const auto input = noise (0.3f, samplesFor (0.5));
    for (const float width : { 0.019f, 0.021f })
    {
        auto chain = preparedChain();
        auto params = everyEffectOn();
        params.width = width;
        const auto out = render (chain, input, params);
        EXPECT_EQ (out.left == out.right, width < 0.02f) << width;
    }
}

TEST (FxChain, DelayEchoesFallOnTheBeatAndAlternate)
{
    // At 120 bpm and 48 kHz a beat is 24000 samples. The echo is the difference from the
    // same chain without delay; the blocks end on the echoes, since the dynamic EQ and
    // the width look at a whole call.
    struct Case { int division; int expected; };
    for (const auto c : { Case { 2, 24000 }, Case { 4, 36000 }, Case { 0, 12000 }, Case { 3, 8000 } })
    {
        SynthPatch patch;
        patch.delayDivision = c.division;
        patch.delayMix = 0.5f;
        patch.delayFeedback = 0.5f;
        EngineControls controls;
        controls.delay = 0.5f;
        controls.tempo = 120.0;
        auto params = plain();
        const auto fromPatch = makeFxParams (patch, controls);
        params.delayBeats = fromPatch.delayBeats;
        params.delayMix = fromPatch.delayMix;
        params.delayFeedback = fromPatch.delayFeedback;
        params.width = 1.0f;

        Stereo impulse (4 * c.expected);
        impulse.left[0] = impulse.right[0] = 0.5f;
        auto dry = params;
        dry.delayMix = 0.0f;
        auto withDelay = preparedChain(), without = preparedChain();
        const auto wet = render (withDelay, impulse, params, 400);
        const auto reference = render (without, impulse, dry, 400);

        Stereo echo (impulse.size());
        for (int i = 0; i < impulse.size(); ++i)
        {
            echo.left[(size_t) i] = wet.left[(size_t) i] - reference.left[(size_t) i];
            echo.right[(size_t) i] = wet.right[(size_t) i] - reference.right[(size_t) i];
        }
        EXPECT_TRUE (allZero (echo, 0, c.expected)) << "division " << c.division;
        EXPECT_NE (echo.left[(size_t) c.expected], 0.0f) << "division " << c.division;

        // The first echo sounds left, the second right, the third left again.
        for (int k = 1; k <= 3; ++k)
        {
            double leftEnergy = 0.0, rightEnergy = 0.0;
            for (int i = k * c.expected; i < k * c.expected + c.expected / 2; ++i)
            {
                leftEnergy += (double) echo.left[(size_t) i] * echo.left[(size_t) i];
                rightEnergy += (double) echo.right[(size_t) i] * echo.right[(size_t) i];
            }
            const bool onTheLeft = k % 2 == 1;
            EXPECT_GT (onTheLeft ? leftEnergy : rightEnergy, 10.0 * (onTheLeft ? rightEnergy : leftEnergy))
                << "division " << c.division << ", echo " << k;
        }
    }
}

TEST (FxChain, ParamsFollowThePatchAndTheControls)
{
    SynthPatch patch;
    patch.delayMix = 0.2f;
    patch.reverbMix = 0.3f;
    patch.delayFeedback = 0.2f;
    patch.lofi = 0.1f;
    patch.lofiBits = 12.0f;
    patch.wobble = 0.5f;
    patch.fxDrive = 0.5f;

    // The macros: 0 mutes, 0.5 keeps the patch's amount, 1 lifts it to at least 0.55 (echo)
    // or 0.7 (space).
    struct MacroCase { float macro; float delayMix; float reverbMix; };
    for (const auto c : { MacroCase { 0.0f, 0.0f, 0.0f }, MacroCase { 0.25f, 0.1f, 0.15f },
                          MacroCase { 0.5f, 0.2f, 0.3f }, MacroCase { 0.75f, 0.375f, 0.5f }, MacroCase { 1.0f, 0.55f, 0.7f } })
    {
        EngineControls controls;
        controls.delay = controls.reverb = c.macro;
        const auto p = makeFxParams (patch, controls);
        EXPECT_NEAR (p.delayMix, c.delayMix, 1.0e-6f) << c.macro;
        EXPECT_NEAR (p.reverbMix, c.reverbMix, 1.0e-6f) << c.macro;
        EXPECT_EQ (p.delayFeedback, c.macro > 0.55f ? 0.3f : 0.2f) << c.macro;
    }

    EngineControls controls;
    controls.delay = controls.reverb = 1.0f;
    auto loud = patch;
    loud.delayMix = loud.reverbMix = 0.95f;
    EXPECT_FLOAT_EQ (makeFxParams (loud, controls).delayMix, 0.8f);
    EXPECT_FLOAT_EQ (makeFxParams (loud, controls).reverbMix, 0.95f);

    // Switched off, delay and reverb give nothing; freeze keeps the reverb at 0.35 or more.
    controls.edits.fxDelay = controls.edits.fxReverb = false;
    EXPECT_EQ (makeFxParams (patch, controls).delayMix, 0.0f);
    EXPECT_EQ (makeFxParams (patch, controls).reverbMix, 0.0f);
    controls.freeze = true;
    EXPECT_EQ (makeFxParams (patch, controls).reverbMix, 0.35f);
    controls.edits.fxReverb = true;
    EXPECT_NEAR (makeFxParams (patch, controls).reverbMix, 0.7f, 1.0e-6f);

    // The lofi boost, the clock's pressure and the user's edits.
    EngineControls pressed;
    pressed.lofiBoost = 1.0f;
    pressed.timePressure = 1.0f;
    pressed.edits.drive = 0.5f;
    pressed.edits.haasAdd = 9.0f;
    pressed.edits.chorusAmt = 1.6f;
    auto p = makeFxParams (patch, pressed);
    EXPECT_NEAR (p.lofi, 0.65f, 1.0e-6f);
    EXPECT_EQ (p.lofiBits, 8.0f);
    EXPECT_EQ (p.wobble, 1.0f);
    EXPECT_EQ (p.drive, 1.0f);
    EXPECT_EQ (p.userDrive, 0.5f);
    EXPECT_EQ (p.userHaas, 9.0f);
    EXPECT_NEAR (p.chorusBoost, 0.6f, 1.0e-6f);
    pressed.edits.fxDist = pressed.edits.fxComp = pressed.edits.fxChorus = false;
    pressed.timePressure = 0.0f;
    p = makeFxParams (patch, pressed);
    EXPECT_EQ (p.drive, 0.5f);
    EXPECT_EQ (p.userDrive, 0.0f);
    EXPECT_EQ (p.userHaas, 0.0f);
    EXPECT_EQ (p.chorusBoost, 0.0f);

    // The six basses, Sub Bass to Fuzz Bass, are archetypes 16 to 21.
    for (int archetype = 0; archetype < numArchetypes; ++archetype)
    {
        patch.archetype = archetype;
        EXPECT_EQ (makeFxParams (patch, {}).bassArchetype, archetype >= 16 && archetype <= 21) << archetype;
    }
}

TEST (FxChain, FreezeHoldsTheReverbTailWithTheReverbSwitchedOff)
{
    SynthPatch patch;
    patch.reverbMix = 0.35f;
    EngineControls controls;
    controls.reverb = 0.5f;
    auto chain = preparedChain();
    auto burst = noise (0.3f, samplesFor (0.3));
    lowPass (burst, 1000.0);   // below the reverb's damping, which dulls the highs slowly
    render (chain, burst, makeFxParams (patch, controls));

    controls.edits.fxReverb = false;
    controls.freeze = true;
    const int second = samplesFor (1.0);
    const auto held = render (chain, Stereo (4 * second), makeFxParams (patch, controls));
    // From the second second on, when the burst no longer ducks the reverb.
    const double early = energy (held, second, 2 * second), late = energy (held, 3 * second, 4 * second);
    ASSERT_GT (early, 0.0);
    EXPECT_NEAR (10.0 * std::log10 (late / early), 0.0, 1.0);

    controls.freeze = false;
    const auto released = render (chain, Stereo (second), makeFxParams (patch, controls));
    EXPECT_LT (energy (released, 0, second), late * 1.0e-3);
}

TEST (FxChain, NonFiniteInputCountsAsSilence)
{
    // A block with one bad sample renders, and leaves the chain, exactly as the same
    // block with a zero there; only the input peak tells of it.
    const auto warmUp = noise (0.3f, samplesFor (0.5));
    const auto probe = noise (0.3f, samplesFor (0.5), 7);
    auto clean = noise (0.3f, blockSize, 3);
    clean.left[100] = 0.0f;
    auto expectedChain = preparedChain();
    render (expectedChain, warmUp, everyEffectOn());
    const auto expectedBlock = render (expectedChain, clean, everyEffectOn());
    const auto expectedProbe = render (expectedChain, probe, everyEffectOn());

    for (const float bad : { nan, inf, -inf })
    {
        auto chain = preparedChain();
        render (chain, warmUp, everyEffectOn());
        chain.stagePeak.fill (0.0f);
        auto faulty = clean;
        faulty.left[100] = bad;
        const auto block = render (chain, faulty, everyEffectOn());
        EXPECT_EQ (block.left, expectedBlock.left) << bad;
        EXPECT_EQ (chain.stagePeak[inputStage], inf) << bad;
        EXPECT_LT (chain.stagePeak[widthStage], 20.0f) << bad;
        EXPECT_EQ (render (chain, probe, everyEffectOn()).right, expectedProbe.right) << bad;
    }
}

TEST (FxChain, OverflowAndBrokenControlsNeverLeaveNonFiniteSamples)
{
    // Finite input near the float limit overflows inside the stages.
    auto chain = preparedChain();
    EXPECT_TRUE (allFiniteWithin (render (chain, noise (3.0e38f, samplesFor (0.5)), everyEffectOn()), 0.5f));
    EXPECT_EQ (*std::max_element (chain.stagePeak.begin(), chain.stagePeak.end()), inf);
    const auto after = render (chain, noise (0.3f, samplesFor (0.5)), everyEffectOn());
    EXPECT_TRUE (allFiniteWithin (after, 0.5f));
    EXPECT_GT (energy (after, 0, after.size()), 0.0);

    for (const float bad : { nan, inf, -inf })
    {
        FxParams broken;
        for (float* value : { &broken.lofi, &broken.lofiBits, &broken.chorus, &broken.wobble, &broken.delayMix,
                              &broken.delayFeedback, &broken.reverbMix, &broken.reverbSize, &broken.reverbPreDelay,
                              &broken.ott, &broken.lowCut, &broken.width, &broken.outputGain, &broken.drive, &broken.haas,
                              &broken.userDrive, &broken.userHaas, &broken.chorusBoost })
            *value = bad;
        broken.delayBeats = broken.bpm = (double) bad;
        auto fresh = preparedChain();
        EXPECT_TRUE (allFiniteWithin (render (fresh, noise (0.3f, samplesFor (0.5)), broken), 0.5f)) << bad;
    }

    // Tempo and Haas settings at their extremes stay inside the lines.
    auto extreme = everyEffectOn();
    for (const double bpm : { 0.0, -120.0, 1.0e-30, 1.0e30 })
    {
        extreme.bpm = bpm;
        extreme.haas = (float) bpm;
        auto fresh = preparedChain();
        EXPECT_TRUE (allFiniteWithin (render (fresh, noise (0.3f, samplesFor (0.2)), extreme), 0.5f)) << bpm;
    }
}

TEST (FxChain, CorrelationSafetyNarrowsOnlyWhatWouldCancel)
{
    // A 1 kHz tone at width 0.5: the side is widened by 1.05 x 0.5 + 0.25 = 0.775 after
    // losing its lows below 140 Hz (x 0.9813 at 1 kHz), and by the safety gain: 0.55 for
    // channels in anti-phase, 1 when one channel is silent (nothing can cancel), unless
    // the user's Haas edit holds the width open (and adds 0.035 x 15 ms to it).
    struct Case { float leftAmplitude, rightAmplitude, userHaas, expectedSide; };
    const Case cases[] = {
        { 0.1f, -0.1f, 0.0f, 0.1f * 0.775f * 0.55f * 0.9813f },
        { 0.1f, 0.0f, 0.0f, 0.05f * 0.775f * 0.9813f },
        { 0.0f, 0.1f, 0.0f, 0.05f * 0.775f * 0.9813f },
        { 0.1f, -0.1f, 15.0f, 0.1f * 1.3f * 0.9813f },
        { 0.1f, 0.1f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const int n = samplesFor (2.0);
        auto input = sine (1000.0, 1.0f, n);
        for (int i = 0; i < n; ++i)
        {
            input.left[(size_t) i] *= c.leftAmplitude;
            input.right[(size_t) i] *= c.rightAmplitude;
        }
        auto params = plain();
        params.width = 0.5f;
        params.userHaas = c.userHaas;
        auto chain = preparedChain();
        const auto out = render (chain, input, params);

        double sideEnergy = 0.0;
        const int from = n - samplesFor (0.5);
        for (int i = from; i < n; ++i)
        {
            const double side = 0.5 * (out.left[(size_t) i] - out.right[(size_t) i]);
            sideEnergy += side * side;
        }
        const double sideAmplitude = std::sqrt (2.0 * sideEnergy / (n - from));
        EXPECT_NEAR (sideAmplitude, c.expectedSide, 0.01 * c.expectedSide + 1.0e-6)
            << c.leftAmplitude << " / " << c.rightAmplitude << ", user Haas " << c.userHaas;
    }
}

TEST (FxChain, LowCutHasItsOwnTenHertzFloor)
{
    // The 12 dB/octave high-pass is 3 dB down at its cutoff, which never goes below 10 Hz.
    struct Case { float lowCut; double frequency; float expectedDb; };
    for (const auto c : { Case { 10.0f, 10.0, -3.01f }, Case { 0.0f, 10.0, -3.01f }, Case { -50.0f, 10.0, -3.01f },
                          Case { 0.0f, 40.0, -0.02f }, Case { 200.0f, 200.0, -3.01f } })
    {
        auto params = plain();
        params.lowCut = c.lowCut;
        const auto input = sine (c.frequency, 0.1f, samplesFor (3.0));
        auto chain = preparedChain();
        EXPECT_NEAR (levelDb (render (chain, input, params), input, 1.0), c.expectedDb, 0.05f)
            << c.lowCut << " Hz low cut at " << c.frequency << " Hz";
    }
}

TEST (FxChain, EqualiserCutsWhereItsBandsDominate)
{
    // A tone in the 3300 Hz band takes the whole 8 dB cut, softened by 85 % at full user
    // drive; one at 320 Hz takes the 0.7 dB dip and the 300 Hz band's 3 dB cut (2.95 dB at
    // 320 Hz), neither for a bass. Tones outside the bands pass. A band is retuned when its
    // gain has moved 0.1 dB, so its cut may end up to 0.1 dB short.
    struct Case { double frequency; bool bass; float userDrive; float expectedDb; };
    for (const auto c : { Case { 3300.0, true, 0.0f, -8.0f }, Case { 3300.0, true, 1.0f, -1.2f },
                          Case { 320.0, false, 0.0f, -3.6f }, Case { 320.0, true, 0.0f, 0.0f },
                          Case { 1000.0, true, 0.0f, 0.0f } })
    {
        auto params = plain();
        params.bassArchetype = c.bass;
        params.userDrive = c.userDrive;
        const auto input = sine (c.frequency, 0.1f, samplesFor (2.0));
        auto chain = preparedChain();
        EXPECT_NEAR (levelDb (render (chain, input, params), input, 0.5), c.expectedDb, 0.15f)
            << c.frequency << " Hz, bass " << c.bass << ", user drive " << c.userDrive;
    }
}

TEST (FxChain, DriveLiftsQuietSignalsBySixTenthsOfItsAmount)
{
    for (const float drive : { 0.5f, 1.0f })
    {
        auto params = plain();
        params.drive = drive;
        const auto input = sine (200.0, 1.0e-3f, samplesFor (0.5));
        auto chain = preparedChain();
        EXPECT_NEAR (levelDb (render (chain, input, params), input, 0.3), gainToDb (1.0f + 0.6f * drive), 0.02f) << drive;
    }
}

TEST (FxChain, ResetClearsEveryState)
{
    auto used = preparedChain();
    auto frozen = everyEffectOn();
    frozen.freeze = true;
    render (used, noise (0.8f, samplesFor (1.0)), everyEffectOn());
    render (used, noise (0.8f, samplesFor (0.3), 5), frozen);
    used.reset();
    for (const float stagePeak : used.stagePeak)
        EXPECT_EQ (stagePeak, 0.0f);

    auto fresh = preparedChain();
    const auto probe = noise (0.3f, samplesFor (1.0), 7);
    const auto expected = render (fresh, probe, everyEffectOn());
    const auto actual = render (used, probe, everyEffectOn());
    EXPECT_EQ (actual.left, expected.left);
    EXPECT_EQ (actual.right, expected.right);
}

TEST (FxChain, LongTailEndsInExactZeros)
{
    // Every effect on: half a second of noise, then a minute of silence. The tail must
    // reach exact zeros, so an idle instrument costs nothing and sends silence.
    auto chain = preparedChain();
    const int burstBlocks = 47, totalBlocks = samplesFor (60.5) / blockSize;
    const auto burst = noise (0.5f, burstBlocks * blockSize);
    Stereo block (blockSize);
    int lastNonZero = -1;
    for (int b = 0; b < totalBlocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            block.left[(size_t) i] = b < burstBlocks ? burst.left[(size_t) (b * blockSize + i)] : 0.0f;
            block.right[(size_t) i] = b < burstBlocks ? burst.right[(size_t) (b * blockSize + i)] : 0.0f;
        }
        chain.process (block.left.data(), block.right.data(), blockSize, everyEffectOn());
        if (! allZero (block, 0, blockSize))
            lastNonZero = b * blockSize;
    }
    EXPECT_GT (lastNonZero, samplesFor (3.0));
    EXPECT_LT (lastNonZero, totalBlocks * blockSize - samplesFor (1.0));
}

// A session of blocks through two chains, one that rests over silence and one that never
// does; the case gives each sample's input and each block's parameters. The resting
// chain must be resting at `restingAt` (before a sound comes back), and the block at
// `soundsAgain` must be heard.
struct RestCase
{
    const char* name;
    std::function<float (int sample)> input;
    std::function<FxParams (int block)> params;
    int blocks, restingAt, soundsAgain;
};

struct RestedSession
{
    float largestDifference = 0.0f;
    std::vector<bool> resting;
    std::vector<float> peaks;   // of the chain that never rests
};

RestedSession renderWithAndWithoutRests (const RestCase& c)
{
    auto resting = preparedChain(), working = preparedChain();
    working.setSilenceSkipping (false);
    RestedSession session;
    Stereo a (blockSize), b (blockSize);
    for (int block = 0; block < c.blocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
            a.left[(size_t) i] = a.right[(size_t) i] = b.left[(size_t) i] = b.right[(size_t) i] = c.input (block * blockSize + i);
        const auto params = c.params (block);
        resting.process (a.left.data(), a.right.data(), blockSize, params);
        working.process (b.left.data(), b.right.data(), blockSize, params);
        for (int i = 0; i < blockSize; ++i)
            session.largestDifference = std::max ({ session.largestDifference, std::abs (a.left[(size_t) i] - b.left[(size_t) i]),
                                                    std::abs (a.right[(size_t) i] - b.right[(size_t) i]) });
        session.resting.push_back (resting.isResting());
        session.peaks.push_back (std::max (peak (b.left, 0, blockSize), peak (b.right, 0, blockSize)));
    }
    return session;
}

TEST (FxChain, RestingOverSilenceSoundsTheSameAsWorkingThroughIt)
{
    const auto noiseBurst = [] (int from, int length)
    {
        return [from, length] (int sample)
        {
            std::uint32_t x = 12345u + (std::uint32_t) sample * 2654435761u;
            x ^= x >> 13;
            return sample >= from && sample < from + length ? 0.4f * ((float) (x % 20001u) / 10000.0f - 1.0f) : 0.0f;
        };
    };
    const int second = samplesFor (1.0) / blockSize;

    auto longTails = everyEffectOn();
    longTails.delayFeedback = 0.7f;
    longTails.reverbSize = 1.0f;
    auto echoOnly = plain();
    echoOnly.delayMix = 0.5f;
    echoOnly.delayFeedback = 0.0f;
    echoOnly.delayBeats = 0.5;   // 12000 samples at 120 bpm, 36000 at 40 bpm
    auto chorusOnly = plain();
    chorusOnly.chorus = 0.8f;

    const RestCase cases[] {
        // Every effect with long tails: the rest waits for the echoes and the reverb to die.
        { "long tails", [&] (int s) { return noiseBurst (0, samplesFor (0.3)) (s) + noiseBurst (25 * second * blockSize, samplesFor (0.2)) (s); },
          [&] (int) { return longTails; }, 30 * second, 25 * second - 1, 25 * second },
        // A single echo, heard long ago, comes back when the tempo slows to a third and
        // the delay reaches back to it.
        { "slower tempo", [] (int s) { return s == 0 ? 0.5f : 0.0f; }, [&] (int block)
          {
              auto p = echoOnly;
              p.bpm = block < 50 ? 120.0 : 40.0;
              return p;
          }, 3 * second, 60, 36000 / blockSize },
        // A reverb frozen while the sound fills it holds its tail and sounds on its own
        // until it is let go.
        { "frozen reverb", noiseBurst (0, samplesFor (0.3)), [&] (int block)
          {
              auto p = longTails;
              p.freeze = block >= 20 && block < 5 * second;
              return p;
          }, 20 * second, 19 * second, 5 * second - 1 },
        // The chorus switched off keeps its line; switched on again during a rest, it plays it.
        { "chorus back on", noiseBurst (0, samplesFor (0.3)), [&] (int block)
          {
              auto p = chorusOnly;
              p.chorus = block >= 20 && block < 2 * second ? 0.0f : 0.8f;
              return p;
          }, 3 * second, 2 * second - 1, 2 * second },
    };

    for (const auto& c : cases)
    {
        const auto session = renderWithAndWithoutRests (c);
        EXPECT_LT (session.largestDifference, 1.0e-6f) << c.name;   // -120 dB
        EXPECT_TRUE (session.resting[(size_t) c.restingAt]) << c.name;
        EXPECT_GT (session.peaks[(size_t) c.soundsAgain], 1.0e-3f) << c.name;
    }

    // Nothing rests while the reverb is frozen.
    const auto frozen = renderWithAndWithoutRests (cases[2]);
    EXPECT_TRUE (std::none_of (frozen.resting.begin() + 20, frozen.resting.begin() + 5 * second, [] (bool rested) { return rested; }));
}

TEST (FxChain, ProcessAllocatesNothing)
{
    auto chain = preparedChain();
    auto signal = noise (0.5f, 5000);
    auto frozen = everyEffectOn();
    frozen.freeze = true;

    const long before = allocationCount();
    chain.process (signal.left.data(), signal.right.data(), blockSize, everyEffectOn());
    chain.process (signal.left.data(), signal.right.data(), blockSize, frozen);
    chain.process (signal.left.data(), signal.right.data(), blockSize, plain());
    signal.right[9] = nan;
    chain.process (signal.left.data(), signal.right.data(), blockSize, everyEffectOn());
    // Longer than the work buffers: processed in pieces.
    chain.process (signal.left.data(), signal.right.data(), signal.size(), everyEffectOn());
    chain.reset();
    EXPECT_EQ (allocationCount() - before, 0);
}

} // namespace
} // namespace tavrel
