/*
 * Checks a single synthesizer voice by rendering notes offline and measuring pitch, level, stereo
 * difference or exact sample equality. A test fills a setup, starts a voice from its patch and
 * controls, and renders; the setup is read again at every render call, so a change made between
 * the two reaches the running note. Tests that need one fresh note go through the one-call helper,
 * while those about glide, release, restart or state carried between notes keep the voice
 * themselves. Exact comparisons rely on both sides starting from the same voice state.
 */
#include "synth/synth_voice.h"
#include "tests/synth/measurements.h"
#include "tests/synth/test_designs.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tavrel
{
namespace
{

using namespace test;

// A patch that holds a note steadily at full sustain, unfiltered.
SynthPatch steadyPatch (int engine = wavetableKind)
{
    SynthPatch patch;
    patch.engine = engine;
    patch.sustain = 1.0f;
    patch.filterType = filterOff;
    return patch;
}

// What a test hands to the voice. Starting a note takes only the patch and the controls from here;
// the design and the pitch bend come in with each render call, together with the patch and
// controls again. The unique_ptr makes a setup movable but not copyable, so tests change one setup
// in place between renders.
struct VoiceSetup
{
    std::unique_ptr<SoundDesign> design = sineDesign();
    SynthPatch patch = steadyPatch();
    EngineControls controls;
    float pitchBend = 0.0f;
};

// Renders n samples in blocks whose sizes cycle through `blocks`.
Stereo render (SynthVoice& voice, const VoiceSetup& setup, int n, const std::vector<int>& blocks = { blockSize })
{
    Stereo out (n);
    // The block sizes must be a non-empty list of positive numbers: the index is taken modulo the
    // list's size, and a list of zeros would leave offset where it is for good.
    for (int offset = 0, b = 0; offset < n; ++b)
    {
        // The last block is cut to what is left. With n = 1000 and sizes 7, 100, 13, 1000, 3 the
        // calls are 7, 100, 13 and 880 samples.
        const int length = std::min (blocks[(size_t) b % blocks.size()], n - offset);
        voice.render (out.left.data() + offset, out.right.data() + offset, length, *setup.design, nullptr, 1.0f, 1.0f,
                      setup.patch, setup.controls, setup.pitchBend);
        offset += length;
    }
    return out;
}

// Each call builds a new voice, so two calls with equal settings start from the same state and
// their outputs can be compared sample by sample.
Stereo playNote (const VoiceSetup& setup, int note, int n)
{
    auto voice = std::make_unique<SynthVoice>();
    voice->start (note, 0.8f, (float) sampleRate, setup.patch, setup.controls, 1);
    return render (*voice, setup, n);
}

TEST (SynthVoice, NotesSoundAtTheirPitchOnEveryEngine)
{
    // The voice's own pitch drift wanders within 4.5 cents; the strings' loop filter
    // adds about 2 cents at 880 Hz.
    struct Case { int engine; int note; int pitchA; double hz; };
    // pitchA counts semitones on top of the note: 57 + 12 = 69, which is 440 Hz again, so that row
    // fails if the offset is dropped.
    const Case cases[] {
        { wavetableKind, 69, 0, 440.0 }, { wavetableKind, 81, 0, 880.0 }, { wavetableKind, 57, 12, 440.0 },
        { fmKind, 69, 0, 440.0 },        { fmKind, 81, 0, 880.0 },
        { pluckKind, 69, 0, 440.0 },     { pluckKind, 81, 0, 880.0 },
        { vocalKind, 69, 0, 440.0 },     { vocalKind, 81, 0, 880.0 },
    };
    for (const auto& c : cases)
    {
        VoiceSetup setup;
        setup.patch = steadyPatch (c.engine);
        setup.patch.pitchA = c.pitchA;
        const auto out = playNote (setup, c.note, samplesFor (1.2));
        // The arguments are a start and a length, unlike rms, which takes a start and an end. The
        // window runs from 0.1 s to 1.1 s, past the onset and inside the 1.2 s rendered.
        const double measured = dominantFrequency (out.left, samplesFor (0.1), samplesFor (1.0));
        // The limit leaves little slack over the two known deviations: 4.5 + 2 = 6.5 cents against
        // 7.
        EXPECT_NEAR (cents (measured, c.hz), 0.0, 7.0) << "engine " << c.engine << " note " << c.note << " pitchA " << c.pitchA;
    }
}

TEST (SynthVoice, PitchBendAndGlideMoveThePitch)
{
    VoiceSetup setup;
    setup.pitchBend = 2.0f;
    auto bent = playNote (setup, 69, samplesFor (1.0));
    // Two semitones above 440 Hz is 440 x 2^(2/12) = 493.88 Hz. The 5 cents allow for the voice's
    // drift of up to 4.5.
    EXPECT_NEAR (cents (dominantFrequency (bent.left, 0, samplesFor (1.0)), 493.88), 0.0, 5.0);

    // A note started at 69 that glides from 57 is an octave low at first and at 440 Hz
    // once the 0.06 s glide has run its course.
    auto voice = std::make_unique<SynthVoice>();
    setup.pitchBend = 0.0f;
    voice->start (69, 0.8f, (float) sampleRate, setup.patch, setup.controls, 1);
    voice->glideFrom (57.0f);
    const auto out = render (*voice, setup, samplesFor (1.0));
    // Note 57 is 220 Hz, and 330 Hz lies midway to the target in hertz. Without a working glide
    // the first 1024 samples would already read near 440 Hz.
    EXPECT_LT (dominantFrequency (out.left, 0, 1024), 330.0);
    EXPECT_NEAR (cents (dominantFrequency (out.left, samplesFor (0.5), samplesFor (0.5)), 440.0), 0.0, 5.0);
}

TEST (SynthVoice, HardSyncLocksOscillatorBToTheFundamental)
{
    // Oscillator B alone, a fifth above A: free, it sounds at 659 Hz; synced, its cycle
    // restarts with A's, so every partial is a harmonic of 440 Hz.
    for (const float syncRatio : { 0.0f, 3.5f })
    {
        VoiceSetup setup;
        setup.patch.levelA = 0.0f;
        setup.patch.levelB = 1.0f;
        setup.patch.intervalB = 7;
        setup.patch.syncRatio = syncRatio;
        const auto out = playNote (setup, 69, samplesFor (1.0));
        const double dominant = dominantFrequency (out.left, samplesFor (0.5), samplesFor (0.5));
        if (syncRatio > 1.0f)
        {
            // The ratio to 440 Hz must be within 0.01 of a whole number, 4.4 Hz at any harmonic.
            // An oscillator left free would give 659.26 / 440 = 1.498 and miss by almost a half,
            // so the check tells the two apart without fixing which harmonic is loudest.
            EXPECT_NEAR (dominant / 440.0, std::round (dominant / 440.0), 0.01) << dominant;
        }
        else
        {
            EXPECT_NEAR (cents (dominant, 659.26), 0.0, 5.0);
        }
    }
}

TEST (SynthVoice, UnisonSpreadsAcrossTheStereoFieldAndEcoCapsItAtThree)
{
    VoiceSetup setup;
    const auto centred = playNote (setup, 60, samplesFor (0.2));
    for (int i = 0; i < centred.size(); ++i)
        ASSERT_NEAR (centred.left[(size_t) i], centred.right[(size_t) i], 1e-6f);

    setup.patch.unison = 7;
    const auto wide = playNote (setup, 60, samplesFor (0.2));
    // Guards the comparisons below: silent output would make eco and three equal for no good
    // reason.
    EXPECT_GT (peak (wide.left, 0, wide.size()), 0.01f);
    float difference = 0.0f;
    for (int i = 0; i < wide.size(); ++i)
        difference = std::max (difference, std::abs (wide.left[(size_t) i] - wide.right[(size_t) i]));
    EXPECT_GT (difference, 0.01f);

    setup.controls.eco = true;
    // The patch still asks for 7 voices here. Eco must give exactly the samples of a patch that
    // asks for 3, so the cap has to act before anything that depends on the unison count, such as
    // spread or level.
    const auto eco = playNote (setup, 60, samplesFor (0.2));
    setup.controls.eco = false;
    setup.patch.unison = 3;
    const auto three = playNote (setup, 60, samplesFor (0.2));
    EXPECT_EQ (eco.left, three.left);
    EXPECT_EQ (eco.right, three.right);
}

TEST (SynthVoice, ReleaseFallsFortyDecibelsInItsTimeAndThenStops)
{
    // Release 0.4 s x the "release" control 0.5 x 2 = 0.4 s to 1 % of the level.
    VoiceSetup setup;
    auto voice = std::make_unique<SynthVoice>();
    voice->start (69, 0.8f, (float) sampleRate, setup.patch, setup.controls, 1);
    const auto held = render (*voice, setup, samplesFor (0.5));
    voice->release();
    const auto tail = render (*voice, setup, samplesFor (2.0));

    const int window = samplesFor (0.02);
    const float before = rms (held.left, held.size() - window, held.size());
    // A 20 ms window centred on 0.4 s after the release. On a steady exponential fall the louder
    // first half and quieter second half nearly cancel, so the reading stays close to the level at
    // the centre.
    const float after = rms (tail.left, samplesFor (0.4) - window / 2, samplesFor (0.4) + window / 2);
    EXPECT_NEAR (gainToDb (after / before), -40.0, 1.0);

    // At 40 dB per 0.4 s a fall at constant rate would be 150 dB down by 1.5 s but still not zero.
    // The voice therefore has to end the note itself, give up its note number and leave exact
    // zeros.
    EXPECT_FALSE (voice->isActive());
    EXPECT_EQ (voice->getNote(), -1);
    EXPECT_TRUE (allZero (tail, samplesFor (1.5), tail.size()));
}

TEST (SynthVoice, ARestartedVoiceAttacksFromItsPresentLevel)
{
    VoiceSetup setup;
    setup.patch.attack = 0.2f;
    auto voice = std::make_unique<SynthVoice>();
    voice->start (69, 0.8f, (float) sampleRate, setup.patch, setup.controls, 1);
    const auto first = render (*voice, setup, samplesFor (0.5));
    // Started again without a release, while the first note still sounds at full level. An attack
    // from zero would be near the bottom of its slow rise during the first 10 ms and fall well
    // short of the 90 % asked for.
    voice->start (69, 0.8f, (float) sampleRate, setup.patch, setup.controls, 2);
    const auto second = render (*voice, setup, samplesFor (0.05));

    const int window = samplesFor (0.01);
    EXPECT_GT (rms (second.left, 0, window), 0.9f * rms (first.left, first.size() - window, first.size()));
}

TEST (SynthVoice, AudioDoesNotDependOnTheCallerBlockSizes)
{
    // Every engine, with unison, noise and click, a release that ends the note inside a
    // block, and a second note on the same voice (which reads the random state the first
    // one left behind).
    for (const int engine : { wavetableKind, fmKind, pluckKind, vocalKind })
    {
        VoiceSetup setup;
        setup.design = sawDesign();
        // Drops the steady patch for the default one, so the default envelope and filter take part
        // in the comparison too.
        setup.patch = SynthPatch {};
        setup.patch.engine = engine;
        setup.patch.unison = 5;
        setup.patch.noise = 0.05f;
        setup.patch.click = 0.3f;
        setup.patch.vibratoDepth = 0.3f;
        setup.patch.lfoTarget = lfoFilter;
        setup.patch.lfoDepth = 0.5f;
        setup.patch.release = 0.05f;

        const auto play = [&] (const std::vector<int>& blocks)
        {
            // One voice plays both notes, but each call of play makes its own, so every block
            // pattern begins from the same random state.
            SynthVoice voice;
            Stereo all;
            for (const int note : { 48, 67 })
            {
                voice.start (note, 0.9f, (float) sampleRate, setup.patch, setup.controls, 1);
                const auto held = render (voice, setup, samplesFor (0.3), blocks);
                voice.release();
                const auto tail = render (voice, setup, samplesFor (0.3), blocks);
                for (const auto* part : { &held, &tail })
                {
                    all.left.insert (all.left.end(), part->left.begin(), part->left.end());
                    all.right.insert (all.right.end(), part->right.begin(), part->right.end());
                }
            }
            return all;
        };

        const auto whole = play ({ blockSize });
        EXPECT_GT (peak (whole.left, 0, whole.size()), 0.01f);
        for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 7, 100, 13, 1000, 3 }, std::vector<int> { 4096 } })
        {
            const auto split = play (blocks);
            // Equality is exact, with no tolerance: anything updated once per call instead of at
            // fixed sample positions shows up here.
            EXPECT_EQ (split.left, whole.left) << "engine " << engine << " first block " << blocks[0];
            EXPECT_EQ (split.right, whole.right) << "engine " << engine << " first block " << blocks[0];
        }
    }
}

// FM voices rendered together sound exactly as each rendered alone, whatever step each
// voice has reached, through notes that end inside a call and voices of other engines.
TEST (SynthVoice, FmVoicesRenderedTogetherSoundAsEachAlone)
{
    VoiceSetup setup;
    setup.design = sawDesign();
    setup.patch = SynthPatch {};
    setup.patch.engine = fmKind;
    setup.patch.fmIndex = 4.0f;
    setup.patch.release = 0.02f;
    setup.patch.layerLevel = 0.3f;
    setup.patch.drive = 0.4f;

    constexpr int count = SynthVoice::maxTogether + 1;   // one more than fit: left alone
    std::vector<SynthVoice> alone ((size_t) count);
    for (int k = 0; k < count; ++k)
    {
        auto patch = setup.patch;
        // Only the patch given at the start differs for voice 2; rendering passes the FM patch to
        // it as well. The voice must keep the engine it was started with, and the joint call must
        // pass it over on that ground.
        patch.engine = k == 2 ? wavetableKind : fmKind;
        alone[(size_t) k].start (40 + 5 * k, 0.5f + 0.05f * (float) k, (float) sampleRate, patch, setup.controls, 1);
        render (alone[(size_t) k], setup, 3 * k + 1);   // each voice at its own point of its steps
        if (k % 3 == 1)
            alone[(size_t) k].release();
    }
    // Copied after the uneven lead-in and the releases, so both sets enter the loop in the same
    // state.
    auto together = alone;

    for (const int n : { 333, 4096, 5 })
    {
        std::vector<Stereo> each;
        for (auto& voice : alone)
            each.push_back (render (voice, setup, n));

        std::vector<Stereo> out ((size_t) count, Stereo (n));
        std::vector<SynthVoice*> voices;
        std::vector<float*> lefts, rights;
        for (int k = 0; k < count; ++k)
        {
            voices.push_back (&together[(size_t) k]);
            lefts.push_back (out[(size_t) k].left.data());
            rights.push_back (out[(size_t) k].right.data());
        }
        SynthVoice::renderFmTogether (voices, lefts, rights, n, *setup.design, nullptr, 1.0f, 1.0f, setup.patch,
                                      setup.controls, setup.pitchBend);
        for (int k = 0; k < count; ++k)
        {
            // Voice 2 and the one beyond maxTogether must be skipped with their buffers untouched,
            // hence the comparison with a fresh Stereo.
            const bool rendered = k < SynthVoice::maxTogether && k != 2;
            const auto expected = rendered ? each[(size_t) k] : Stereo (n);
            EXPECT_EQ (out[(size_t) k].left, expected.left) << "voice " << k << ", " << n << " samples";
            EXPECT_EQ (out[(size_t) k].right, expected.right) << "voice " << k << ", " << n << " samples";
            // A skipped voice did not advance, so it takes over the state of its twin and both
            // sets enter the next call in step.
            if (! rendered)
                together[(size_t) k] = alone[(size_t) k];
        }
        EXPECT_GT (peak (each[0].left, 0, n), 0.001f);
    }
    EXPECT_FALSE (together[1].isActive());   // released notes end inside a call
}

TEST (SynthVoice, ExtremePitchesStayInsideTablesAndLines)
{
    // The lowest and highest pitches the controls allow, on every engine, with sync,
    // phase modulation and a pitch envelope: finite audio, no read outside a table or a
    // string (the sanitizer build checks the reads).
    struct Case { int note; int pitchA; float pitchEnv; float bend; };
    // Note, offset and bend alone reach 127 + 48 + 2 = 177, or 440 x 2^9 = 225280 Hz, far more
    // than a table cycle per sample. At the other end 0 - 48 - 2 = -50 is about 0.46 Hz, a very
    // long period for a string.
    for (const int engine : { wavetableKind, fmKind, pluckKind, vocalKind })
        for (const auto c : { Case { 0, -48, -12.0f, -2.0f }, Case { 127, 48, 24.0f, 2.0f }, Case { 127, 0, 0.0f, 0.0f } })
        {
            VoiceSetup setup;
            setup.design = sawDesign();
            setup.patch.engine = engine;
            setup.patch.pitchA = c.pitchA;
            setup.patch.pitchEnv = c.pitchEnv;
            setup.patch.syncRatio = 8.0f;
            setup.patch.phaseMod = 1.0f;
            setup.patch.unison = 7;
            setup.patch.detune = 100.0f;
            setup.pitchBend = c.bend;
            const auto out = playNote (setup, c.note, samplesFor (0.2));
            EXPECT_TRUE (allFinite (out)) << "engine " << engine << " note " << c.note;
        }
}

TEST (SynthVoice, NonFiniteSettingsNeverReadOutsideATableAndStopTheVoice)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const int engine : { wavetableKind, fmKind, pluckKind, vocalKind })
        for (const float bad : { nan, inf, -inf })
        {
            VoiceSetup setup;
            setup.patch.engine = engine;
            setup.patch.detune = bad;
            setup.patch.pluckPosition = bad;
            setup.patch.pitchEnv = bad;
            setup.patch.unison = 7;
            auto voice = std::make_unique<SynthVoice>();
            voice->start (60, 0.8f, (float) sampleRate, setup.patch, setup.controls, 1);
            // These change only after the start, so the render meets them in a note that is
            // already running; the ones above are present from the start on. Converting a NaN or
            // an infinity to an integer index is undefined in C++, so they must be caught before a
            // table position is formed.
            setup.patch.levelA = bad;
            setup.patch.syncRatio = bad;
            setup.patch.phaseMod = bad;
            setup.patch.vibratoDepth = bad;
            setup.pitchBend = bad;
            render (*voice, setup, blockSize);
            // No release was called and sustain is full, so only the voice's own reaction to the
            // bad values can have ended it, and within one block.
            EXPECT_FALSE (voice->isActive()) << "engine " << engine << " value " << bad;
        }
}

} // namespace
} // namespace tavrel
