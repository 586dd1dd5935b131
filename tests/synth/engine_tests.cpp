/*
 * Plays keys, pedal, bends and design changes into the synth engine without an audio device, then
 * checks the rendered samples, the voices and the patches. A Rig hands over its design and runs
 * one patch update on construction. After that, calls on the engine act between renders, while a
 * change to rig.controls reaches the engine with the next render, which passes the controls on for
 * each block. Designs set later go in as raw pointers, so the test that owns them keeps them alive
 * through its last render.
 */
#include "chess/notation.h"
#include "tests/support/allocation_counter.h"
#include "tests/synth/engine_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace tavrel
{
namespace
{

using namespace test;

// Compares the raw bytes of everything declared ahead of archetype, so a continuous field added
// after that member would go unchecked, and a discrete one added before it would be compared as
// well. Being bitwise, it tells 0.0f from -0.0f.
bool sameContinuousFields (const SynthPatch& a, const SynthPatch& b)
{
    return std::memcmp (&a, &b, offsetof (SynthPatch, archetype)) == 0;
}

TEST (SynthEngine, SilentWithoutADesignOrHeldKeys)
{
    // Built by hand because a Rig sets a design in its constructor, and this part needs an engine
    // that has none.
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (sampleRate, 4096);
    const EngineControls controls = steadyControls();
    engine->noteOn (60, 0.8f, controls);   // ignored: no design yet
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    engine->updatePatch (blockSize, controls);
    engine->renderBlock (buffer, 0, blockSize, controls);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);

    // Now there is a design but no key, so silence here depends on the keys alone.
    Rig rig;
    EXPECT_TRUE (allZero (rig.render (samplesFor (0.5)), 0, samplesFor (0.5)));

    rig.engine->noteOn (60, 0.8f, rig.controls);
    EXPECT_GT (peak (rig.render (samplesFor (0.2)).left, 0, samplesFor (0.2)), 0.01f);
    rig.engine->noteOff (60);
    // The release has 2.5 s to end. The last half second must be exact zeros, which a voice still
    // decaying very quietly would fail.
    const auto tail = rig.render (samplesFor (3.0));
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_TRUE (allZero (tail, samplesFor (2.5), tail.size()));
}

TEST (SynthEngine, KeysSoundAtTheirPitch)
{
    // Twelve keys double the frequency: 69 is 440 Hz, 81 is 880 Hz and 57 is 220 Hz.
    for (const auto& [note, hz] : { std::pair { 69, 440.0 }, std::pair { 81, 880.0 }, std::pair { 57, 220.0 } })
    {
        Rig rig;
        rig.engine->noteOn (note, 0.8f, rig.controls);
        const auto out = rig.render (samplesFor (1.2));
        // The window starts 0.2 s in, past the attack, and lasts 1.0 s, which ends it exactly at
        // the end of the 1.2 s render. Five cents at 440 Hz are about 1.3 Hz.
        EXPECT_NEAR (cents (dominantFrequency (out.left, samplesFor (0.2), samplesFor (1.0)), hz), 0.0, 5.0) << note;
    }
}

TEST (SynthEngine, EveryInstrumentOfARealPositionPlays)
{
    // The designs and patches the game makes: each of the 33 instruments holds a chord
    // audibly, finitely and within a sane level.
    ChessPosition position;
    // Asserted rather than expected, since every design below is built from this position.
    ASSERT_TRUE (positionFromFen (position, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"));
    for (int archetype = 0; archetype < 33; ++archetype)
    {
        auto design = std::make_unique<SoundDesign>();
        // Only the archetype changes between passes; the fixed seed and other settings keep a
        // failure repeatable for the instrument number printed with it.
        buildSoundDesign (position, { .mutation = 0.3f, .archetype = archetype, .seed = 7, .vibe = 1, .srcA = 0, .srcB = 0, .evolve = 2 }, *design);
        EngineControls controls;
        controls.edits.rhythmMode = rhythmOff;
        Rig rig (std::move (design), controls);
        for (const int note : { 48, 55, 64 })
            rig.engine->noteOn (note, 0.8f, controls);
        const auto out = rig.render (samplesFor (0.3));
        EXPECT_TRUE (allFinite (out)) << archetype;
        EXPECT_GT (peak (out.left, 0, out.size()), 0.01f) << archetype;
        // The limit is above 1 because this is the plain sum of three keys' voices: render leaves
        // the master effects out unless asked for them.
        EXPECT_LT (peak (out.left, 0, out.size()), 4.0f) << archetype;
    }
}

TEST (SynthEngine, FirstDesignStartsAtOnceLaterDesignsGlide)
{
    // The first design's edited patch is live from the first update; a later design's
    // continuous settings glide toward it with a 0.2 s time constant.
    Rig rig (designOf (whistle, sineDesign()));
    // The rig's constructor has already set the design and updated the patch once, so no further
    // update is needed before comparing.
    EXPECT_TRUE (sameContinuousFields (rig.engine->getLivePatch(), rig.engine->getTargetPatch()));

    const auto next = designOf (rageLead, sineDesign());
    // Read before the new design is set, as the glide is measured as a share of the way from this
    // value to the new target.
    const float from = rig.engine->getLivePatch().cutoff;
    rig.engine->setSound (next.get());
    constexpr int block = 480;
    for (int blocks = 1; blocks <= 20; ++blocks)
    {
        rig.engine->updatePatch (block, rig.controls);
        const float to = rig.engine->getTargetPatch().cutoff;
        // Equal cutoffs would make the division below meaningless, so the two archetypes must
        // differ in this field.
        ASSERT_NE (from, to);
        // The share covered depends on the total time passed: after 0.2 s it is 1 - 1/e, about
        // 0.632. Updating the patch is enough to advance the glide; nothing is rendered here.
        const double expected = 1.0 - std::exp (-blocks * block / (0.2 * sampleRate));
        EXPECT_NEAR ((rig.engine->getLivePatch().cutoff - from) / (to - from), expected, 1e-3) << blocks;
    }
    EXPECT_EQ (rig.engine->getLivePatch().archetype, rageLead);   // discrete fields switch at once
}

// The share of the octave in a note made of a fundamental and its octave.
float octaveShare (const std::vector<float>& x, double fundamental, int centre)
{
    // 50 ms: whole cycles of both partials.
    const int from = centre - samplesFor (0.025), count = samplesFor (0.05);
    // At 220 Hz the window holds 11 cycles of the fundamental and 22 of the octave, so neither
    // partial leaks into the measurement of the other. The centre must lie at least 25 ms inside
    // the signal at both ends.
    const float low = amplitudeAt (x, fundamental, from, count), high = amplitudeAt (x, 2.0 * fundamental, from, count);
    // Dividing by the sum cancels the note's overall level, so the envelope does not affect the
    // share.
    return high / (low + high);
}

TEST (SynthEngine, WavetablesCrossfadeLinearlyOverThreeTenthsOfASecond)
{
    // Tables of a sine at the fundamental crossfade to tables of a sine at the octave:
    // at time t the octave has t / 0.3 s of the amplitude.
    Rig rig (designOf (whistle, sineDesign (1)));
    const auto octave = designOf (whistle, sineDesign (2));
    auto scratch = std::make_unique<SoundDesign>();
    rig.engine->noteOn (57, 0.8f, rig.controls);
    rig.render (samplesFor (0.5));

    // The crossfade is begun while the old design is still set, and only then is the new one
    // handed over. The spare design it takes is allocated by the caller.
    rig.engine->beginWavetableCrossfade (*scratch);
    rig.engine->setSound (octave.get());
    const auto fade = rig.render (samplesFor (0.5));
    // Times count from the start of this render. At 0.15 s the share is 0.5; at 0.4 s the fade is
    // over and the minimum holds it at 1. No window reaches across the end of the fade at 0.3 s,
    // so a linear ramp averages to its value at the window's centre.
    for (const double t : { 0.05, 0.15, 0.25, 0.4 })
        EXPECT_NEAR (octaveShare (fade.left, 220.0, samplesFor (t)), std::min (t / 0.3, 1.0), 0.01) << t;
}

TEST (SynthEngine, MorphBlendsInTheTablesOfDesignB)
{
    // Two designs of one instrument, a sine at the fundamental and one at the octave:
    // at morph m the octave has m of the amplitude.
    Rig rig (designOf (whistle, sineDesign (1)));
    const auto octave = designOf (whistle, sineDesign (2));
    rig.engine->noteOn (57, 0.8f, rig.controls);
    // The baseline: with no second design set, the note has no octave that could be mistaken for
    // the morph's.
    EXPECT_NEAR (octaveShare (rig.render (samplesFor (0.5)).left, 220.0, samplesFor (0.4)), 0.0, 0.01);

    rig.controls.morph = 0.3f;
    rig.engine->setMorphDesign (octave.get());
    EXPECT_NEAR (octaveShare (rig.render (samplesFor (0.5)).left, 220.0, samplesFor (0.4)), 0.3, 0.01);
}

TEST (SynthEngine, MonoPlaysLegato)
{
    auto controls = steadyControls();
    controls.edits.voiceMode = 1;
    controls.glideMode = boardGlide;
    Rig rig (designOf (whistle, sineDesign()), controls);
    // Mono play is followed on voice 0 throughout; the count of active voices below shows that no
    // second one joins in.
    const auto& voice = rig.engine->getVoice (0);

    // C, then E held over it: voice 0 glides to E without a new start.
    rig.engine->noteOn (60, 0.8f, rig.controls);
    rig.render (samplesFor (0.3));
    // A voice gets a new serial when it starts, so an unchanged serial shows that the held note
    // carried on.
    const auto serial = voice.getSerial();
    rig.engine->noteOn (64, 0.8f, rig.controls);
    const auto legato = rig.render (samplesFor (1.0));
    EXPECT_EQ (voice.getSerial(), serial);
    EXPECT_EQ (rig.activeVoices(), 1);
    // Measured from 0.5 s on, when the glide has reached the pitch of E.
    EXPECT_NEAR (cents (dominantFrequency (legato.left, samplesFor (0.5), samplesFor (0.5)), 329.63), 0.0, 5.0);

    // Letting go of E returns to C, still without a new start; letting go of C releases.
    rig.engine->noteOff (64);
    const auto back = rig.render (samplesFor (1.0));
    EXPECT_EQ (voice.getSerial(), serial);
    EXPECT_NEAR (cents (dominantFrequency (back.left, samplesFor (0.5), samplesFor (0.5)), 261.63), 0.0, 5.0);
    rig.engine->noteOff (60);
    EXPECT_TRUE (voice.isReleasing());

    // With glide off, a second key starts the voice afresh.
    rig.controls.glideMode = glideOff;
    rig.engine->noteOn (60, 0.8f, rig.controls);
    const auto fresh = voice.getSerial();
    rig.engine->noteOn (64, 0.8f, rig.controls);
    EXPECT_NE (voice.getSerial(), fresh);
    // Nothing is rendered after the key-down, so the pitch must jump to its target within noteOn
    // itself.
    EXPECT_EQ (voice.getTargetPitch(), voice.getCurrentPitch());
}

TEST (SynthEngine, ARepeatedKeyDownIsReleasedByOneKeyUp)
{
    // Two key-downs of one key (two keyboards, say) stack it once, so its key-up
    // releases it in mono too.
    for (const int voiceMode : { 0, 1 })
    {
        auto controls = steadyControls();
        controls.edits.voiceMode = voiceMode;
        Rig rig (designOf (whistle, sineDesign()), controls);
        rig.engine->noteOn (60, 0.8f, rig.controls);
        rig.engine->noteOn (60, 0.8f, rig.controls);
        EXPECT_EQ (rig.engine->getHeldNotes().count, 1);
        rig.engine->noteOff (60);
        // All voices are checked rather than the first one with this note, as a second voice left
        // with its key down would otherwise go unnoticed.
        for (int i = 0; i < SynthEngine::numVoices; ++i)
            EXPECT_FALSE (rig.engine->getVoice (i).isKeyDown()) << "voice mode " << voiceMode << " voice " << i;
    }
}

TEST (SynthEngine, SeventeenthKeyStealsTheOldestVoice)
{
    Rig rig;
    // Keys 40 to 55 fill all 16 voices. Nothing is rendered in between, so their age can only come
    // from the order of the key-downs.
    for (int key = 40; key < 56; ++key)
        rig.engine->noteOn (key, 0.8f, rig.controls);
    EXPECT_EQ (rig.activeVoices(), 16);

    // Every voice has its key down: the oldest (key 40) is taken.
    const int oldest = rig.voiceWithNote (40);
    rig.engine->noteOn (56, 0.8f, rig.controls);
    EXPECT_EQ (rig.voiceWithNote (40), -1);
    EXPECT_EQ (rig.voiceWithNote (56), oldest);

    // With some voices releasing, the oldest released one is taken instead.
    rig.engine->noteOff (47);
    // Key 47 is let go first, but key 44 started earlier, so 44 must give up its voice: the order
    // of starting counts, not that of releasing. Key 41 is older than both but still held, so it
    // stays.
    rig.engine->noteOff (44);
    // Looked up before the next key-down, after which no voice has note 44 any more.
    const int released = rig.voiceWithNote (44);
    rig.engine->noteOn (57, 0.8f, rig.controls);
    EXPECT_EQ (rig.voiceWithNote (57), released);
    EXPECT_NE (rig.voiceWithNote (47), -1);
    EXPECT_NE (rig.voiceWithNote (41), -1);
}

TEST (SynthEngine, SustainPedalHoldsReleasedKeys)
{
    Rig rig;
    rig.engine->noteOn (60, 0.8f, rig.controls);
    rig.engine->setSustainPedal (true);
    // One key goes down before the pedal and one after it, so both orders are covered.
    rig.engine->noteOn (64, 0.8f, rig.controls);
    rig.engine->noteOff (60);
    rig.engine->noteOff (64);
    const auto held = rig.render (samplesFor (2.0));
    EXPECT_EQ (rig.activeVoices(), 2);
    // Comparing two 0.1 s stretches well after the decay shows that the pedal holds the sustain
    // level, instead of merely slowing the release.
    EXPECT_NEAR (rms (held.left, samplesFor (1.9), samplesFor (2.0)) / rms (held.left, samplesFor (0.5), samplesFor (0.6)), 1.0f, 0.05f);

    rig.engine->setSustainPedal (false);
    // The release starts in the pedal call itself, with no render needed first.
    EXPECT_TRUE (rig.engine->getVoice (rig.voiceWithNote (60)).isReleasing());
    rig.render (samplesFor (3.0));
    EXPECT_EQ (rig.activeVoices(), 0);
}

TEST (SynthEngine, TheStackHoldsAtMost128KeysAndEveryKeyStillPlays)
{
    Rig rig;
    for (int key = 0; key < 128; ++key)
        rig.engine->noteOn (key, 0.8f, rig.controls);
    // The held keys are counted apart from the voices: with 16 voices, 112 of these keys have
    // already lost theirs and still count.
    EXPECT_EQ (rig.engine->getHeldNotes().count, 128);

    // The 129th key-down (a key already held) still sounds and its key-up releases it.
    rig.engine->noteOn (3, 0.8f, rig.controls);
    EXPECT_EQ (rig.engine->getHeldNotes().count, 128);
    // Later keys had taken the voice of key 3, so finding one now shows that the repeated key-down
    // started it.
    const int voice = rig.voiceWithNote (3);
    ASSERT_NE (voice, -1);
    EXPECT_TRUE (rig.engine->getVoice (voice).isKeyDown());
    rig.engine->noteOff (3);
    EXPECT_TRUE (rig.engine->getVoice (voice).isReleasing());
    EXPECT_EQ (rig.engine->getHeldNotes().count, 127);

    // Keys outside 0..127 are ignored.
    rig.engine->noteOn (128, 0.8f, rig.controls);
    rig.engine->noteOn (-1, 0.8f, rig.controls);
    // At 127 the stack has room for one more, so a wrongly accepted key would show in the count.
    EXPECT_EQ (rig.engine->getHeldNotes().count, 127);
}

TEST (SynthEngine, MorphSwitchesTheInstrumentAtOneHalfAndKeepsTheRhythm)
{
    const auto a = designOf (rageLead, sineDesign());
    const auto b = designOf (guitar, sineDesign());
    EngineControls controls;   // the designs' own sounds, no edits
    // Takes only the archetype from its argument and plays it on a fresh sine design. The patch is
    // returned by value, since the rig that holds it ends with the call.
    const auto patchOf = [&] (const SoundDesign& design)
    {
        Rig alone (designOf (design.archetype, sineDesign()), controls);
        return alone.engine->getTargetPatch();
    };
    const auto patchA = patchOf (*a), patchB = patchOf (*b);
    // If both instruments shared an engine, the check for the switch would pass without one.
    ASSERT_NE (patchA.engine, patchB.engine);

    for (const float morph : { 0.49f, 0.5f })
    {
        Rig rig (designOf (rageLead, sineDesign()), controls);
        rig.controls.morph = morph;
        rig.engine->setMorphDesign (b.get());
        // The rig's own first update ran before design B was set, so the target has to be worked
        // out again. The target is checked because the live patch would still be gliding.
        rig.engine->updatePatch (blockSize, rig.controls);
        const auto& target = rig.engine->getTargetPatch();
        const auto& instrument = morph < 0.5f ? patchA : patchB;
        EXPECT_EQ (target.engine, instrument.engine) << morph;
        EXPECT_EQ (target.archetype, instrument.archetype) << morph;
        EXPECT_EQ (target.unison, instrument.unison) << morph;
        EXPECT_EQ (target.mono, instrument.mono) << morph;
        EXPECT_EQ (target.rhythmMode, patchA.rhythmMode) << morph;
        EXPECT_EQ (target.rhythmMask, patchA.rhythmMask) << morph;
        // Unlike the instrument, the cutoff does not switch: at morph 0.49 it lies 49% of the way
        // from A to B.
        EXPECT_NEAR (target.cutoff, patchA.cutoff + (patchB.cutoff - patchA.cutoff) * morph, 0.01f * patchA.cutoff) << morph;
    }
}

TEST (SynthEngine, AOneChannelBufferReceivesOnlyTheLeftMix)
{
    auto controls = steadyControls();
    controls.edits.levelB = 1.0f;
    Rig stereo (designOf (rageLead, sawDesign()), controls), mono (designOf (rageLead, sawDesign()), controls);
    stereo.engine->noteOn (60, 0.8f, controls);
    mono.engine->noteOn (60, 0.8f, controls);

    juce::AudioBuffer<float> two (2, blockSize), one (1, blockSize);
    for (int block = 0; block < 20; ++block)
    {
        two.clear();
        one.clear();
        for (auto* rig : { &stereo, &mono })
            rig->engine->updatePatch (blockSize, controls);
        stereo.engine->renderBlock (two, 0, blockSize, controls);
        mono.engine->renderBlock (one, 0, blockSize, controls);
        // The effects run on the one-channel buffer alone, so the exact comparison with the other
        // rig's dry mix also requires that they leave this buffer unchanged.
        mono.engine->processMasterFx (one, controls);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i));
    }
    // Guards against two silent buffers passing as equal.
    EXPECT_GT (two.getMagnitude (0, blockSize), 0.01f);
}

// A short performance: chords, a bend, the pedal, all at fixed sample positions.
const std::vector<Event> performance {
    { 0, Event::on, 60 },         { 1000, Event::on, 64 },    { 5003, Event::on, 67 },    { 7000, Event::bend, 1 },
    { 9000, Event::pedal, 1 },    { 10000, Event::off, 60 },  { 12017, Event::off, 64 },  { 20000, Event::pedal, 0 },
    { 24001, Event::off, 67 },    { 24001, Event::bend, 0 },  { 30000, Event::on, 72 },   { 30500, Event::on, 48 },
    { 40000, Event::off, 72 },    { 41234, Event::off, 48 },  { 50000, Event::on, 55 },   { 60000, Event::off, 55 },
};

// Plays the performance with the host's block size.
Stereo perform (const EngineControls& controls, int hostBlock)
{
    // A new rig for each run keeps voices and glides of one run out of the next. Its first patch
    // update uses blockSize whatever the host block, so all runs start alike.
    Rig rig (designOf (rageLead, sawDesign()), controls);
    rig.hostBlock = hostBlock;
    return perform (rig, performance, samplesFor (1.5));
}

TEST (SynthEngine, SameInputGivesTheSameAudioWhateverTheBlockSize)
{
    // Three cases: the plain note, one voice that glides between keys, and the designs' own sound
    // with just the rhythm off.
    auto mono = steadyControls();
    mono.edits.voiceMode = 1;
    mono.glideMode = alwaysGlide;
    auto rich = EngineControls {};
    rich.edits.rhythmMode = rhythmOff;
    for (const auto& controls : { steadyControls(), mono, rich })
    {
        const auto reference = perform (controls, blockSize);
        EXPECT_GT (peak (reference.left, 0, reference.size()), 0.01f);
        EXPECT_EQ (perform (controls, blockSize).left, reference.left);   // repeatable
        // These sizes put the cuts in different places. With 37, the event at 1000 falls in the
        // block starting at 999 and splits it into 1 and 36 samples; with 4096, the first block
        // holds the events at 0 and 1000.
        for (const int hostBlock : { 1, 37, 441, 4096 })
        {
            const auto split = perform (controls, hostBlock);
            // Compared sample for sample with no tolerance, so any state advanced per block
            // instead of per sample shows up.
            EXPECT_EQ (split.left, reference.left) << "host block " << hostBlock;
            EXPECT_EQ (split.right, reference.right) << "host block " << hostBlock;
        }
    }
}

TEST (SynthEngine, NothingAllocatesAfterPrepare)
{
    Rig rig (designOf (rageLead, sawDesign()), EngineControls {});
    const auto morph = designOf (guitar, sawDesign());
    const auto next = designOf (whistle, sineDesign());
    auto scratch = std::make_unique<SoundDesign>();
    juce::AudioBuffer<float> buffer (2, 4096);
    auto controls = EngineControls {};
    controls.morph = 0.7f;

    // Everything the test itself allocates has to come before this line, or it would be counted
    // against the engine.
    const long before = allocationCount();
    rig.engine->setMorphDesign (morph.get());
    rig.engine->beginWavetableCrossfade (*scratch);
    rig.engine->setSound (next.get());
    for (int block = 0; block < 40; ++block)
    {
        // Switches between the largest prepared block and an odd one, which is rendered as 166 and
        // 167 samples.
        const int n = block % 2 == 0 ? 4096 : 333;
        controls.edits.voiceMode = block % 3 == 0 ? 1 : 0;
        rig.engine->setTransport (block * 0.5, 128.0, true);
        rig.engine->updatePatch (n, controls);
        rig.engine->triggerMoveSound (MoveSoundEvent {}, controls);
        rig.engine->noteOn (40 + block, 0.8f, controls);
        rig.engine->setSustainPedal (block % 4 == 0);
        rig.engine->setPitchBend (0.1f * (float) block);
        rig.engine->renderBlock (buffer, 0, n / 2, controls);
        // Lets go of the key pressed three blocks earlier. In the first three blocks that is key
        // 37, 38 or 39, which was never down, so a stray key-up is covered too.
        rig.engine->noteOff (40 + block - 3);
        rig.engine->renderBlock (buffer, n / 2, n - n / 2, controls);
        rig.engine->processMasterFx (buffer, controls);
    }
    rig.engine->allNotesOff();
    rig.engine->reset();
    EXPECT_EQ (allocationCount(), before);
}

TEST (SynthEngine, NonFiniteAndHugeControlsNeverReachTheOutput)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const auto morph = designOf (guitar, sawDesign());
    // A plain function pointer, so the lambdas cannot capture; they can still use nan and inf
    // because both are constexpr.
    struct Case { const char* name; void (*spoil) (EngineControls&); };
    const Case cases[] {
        { "tone", [] (EngineControls& c) { c.tone = nan; } },
        { "release", [] (EngineControls& c) { c.release = inf; } },
        { "influence", [] (EngineControls& c) { c.influence = nan; } },
        { "morph", [] (EngineControls& c) { c.morph = nan; } },
        { "tempo", [] (EngineControls& c) { c.tempo = std::numeric_limits<double>::quiet_NaN(); } },
        { "wheel", [] (EngineControls& c) { c.modWheel = inf; c.modTarget = 1; } },
        { "huge wheel", [] (EngineControls& c) { c.modWheel = 3e38f; c.modTarget = 0; } },
        { "filter shift", [] (EngineControls& c) { c.filterShift = -3.3e38f; } },
        { "velocity response", [] (EngineControls& c) { c.velBright = nan; c.velDrive = -inf; } },
    };
    for (const auto& c : cases)
    {
        auto controls = EngineControls {};
        controls.morph = 0.3f;
        Rig rig (designOf (rageLead, sawDesign()), controls);
        rig.engine->setMorphDesign (morph.get());
        // The note plays for 0.1 s on good controls first, so the bad values meet a sounding voice
        // and a settled engine.
        rig.engine->noteOn (60, 0.8f, controls);
        rig.render (samplesFor (0.1));

        c.spoil (rig.controls);
        // Bend, transport and velocity are spoiled in every case, so a failure need not come from
        // the control the case is named after.
        rig.engine->setPitchBend (nan);
        rig.engine->setTransport (std::numeric_limits<double>::infinity(), 0.0, true);
        rig.engine->noteOn (64, nan, rig.controls);
        // Rendered with the master effects, so their output has to stay finite as well.
        const auto out = rig.render (samplesFor (0.3), true);
        EXPECT_TRUE (allFinite (out)) << c.name;
        // Checked apart from the audio, as a bad number could sit in the patch without being heard
        // in this render.
        EXPECT_TRUE (std::isfinite (rig.engine->getLivePatch().filterOffset)) << c.name;
        EXPECT_TRUE (std::isfinite (rig.engine->getLivePatch().vibratoDepth)) << c.name;
    }
}

} // namespace
} // namespace tavrel
