#include "processor/audio/spectrum_meter.h"
#include "sound/scales.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/processor/audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

namespace tavrel
{
namespace
{

using test::AudioTest;

TEST_F (AudioTest, NoteOffReleasesTheNoteItsNoteOnStarted)
{
    set (ParamIds::octave, 1.0f);
    set (ParamIds::snap, 1.0f);
    set (ParamIds::root, 1.0f);    // C
    set (ParamIds::scale, 1.0f);   // Minor
    run (1, 512, single (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100)));
    // 64 an octave up is 76, which C minor lacks: 75 lies below and is tried first.
    set (ParamIds::octave, -2.0f);
    set (ParamIds::snap, 0.0f);
    run (1, 512, single (juce::MidiMessage::noteOff (1, 64)));

    const auto notes = captured();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].note, 75);
    EXPECT_TRUE (notes[0].isNoteOn);
    EXPECT_NEAR (notes[0].velocity, 100.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (notes[1].note, 75);
    EXPECT_FALSE (notes[1].isNoteOn);
}

// A missing, zero, negative or non-finite host tempo counts as 120; others are held
// within 20..999 bpm.
TEST_F (AudioTest, HostTempoIsChecked)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case { double bpm; bool given; double expected; };
    for (const auto& c : { Case { 97.5, true, 97.5 }, Case { 0.0, true, 120.0 }, Case { -60.0, true, 120.0 },
                           Case { nan, true, 120.0 }, Case { infinity, true, 120.0 }, Case { 140.0, false, 120.0 },
                           Case { 5000.0, true, 999.0 }, Case { 5.0, true, 20.0 } })
    {
        SCOPED_TRACE (c.bpm);
        playHead.bpm = c.bpm;
        playHead.hasTempo = c.given;
        run (1);
        EXPECT_EQ (processor->fromAudio.hostBpm.load(), c.expected);
    }

    processor->setPlayHead (nullptr);
    run (1);
    EXPECT_EQ (processor->fromAudio.hostBpm.load(), 120.0);
}

TEST_F (AudioTest, ControllersAndProgramChangesGoToTheMessageThread)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 4);   // sustain stays here
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 5);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 6);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 7);    // all notes off stays here
    run (1, 512, midi);
    EXPECT_FALSE (processor->isUpdatePending());   // the audio thread never posts itself
    processor->passOnUpdateRequests();
    EXPECT_TRUE (processor->isUpdatePending());

    const auto queued = controllersQueued();
    ASSERT_EQ (queued.size(), 3u);
    EXPECT_EQ (queued[0].type, ControllerEventKind::controller);
    EXPECT_EQ (queued[0].number, 7);
    EXPECT_EQ (queued[0].value, 100);
    EXPECT_EQ (queued[1].number, 1);
    EXPECT_EQ (queued[2].type, ControllerEventKind::programChange);
    EXPECT_EQ (queued[2].number, 5);
    EXPECT_EQ (queued[2].value, 127);

    // A full queue drops the rest.
    juce::MidiBuffer flood;
    for (int i = 0; i < 300; ++i)
        flood.addEvent (juce::MidiMessage::controllerEvent (1, 20, i & 127), i);
    run (1, 512, flood);
    EXPECT_EQ (controllersQueued().size(), 255u);
}

// In the plug-in the loop follows the host: silent while it is stopped, at the host's
// beats while it plays. The loop's notes are what the processor played.
TEST_F (AudioTest, LoopFollowsTheHostTransport)
{
    ASSERT_FALSE (processor->toAudio.internalLoopClock.load());
    set (ParamIds::loop, 1.0f);
    run (100);
    EXPECT_TRUE (captured().empty());

    playHead.playing = true;
    playHead.ppq = 0.0;
    const auto& loop = processor->locked.loopPhrase;
    run ((int) std::ceil (loop.lengthBeats * 24000.0 / 512.0));
    std::vector<CaptureNote> onsets;
    for (const auto& note : captured())
        if (note.isNoteOn)
            onsets.push_back (note);
    ASSERT_EQ ((int) onsets.size(), loop.count);
    for (int i = 0; i < loop.count; ++i)
    {
        EXPECT_NEAR (onsets[(size_t) i].beat, loop.notes[(size_t) i].start, 1.0 / 24000.0);
        EXPECT_EQ (onsets[(size_t) i].note, loop.notes[(size_t) i].pitch);
    }

    // Stopping the host ends every sounding loop note.
    playHead.playing = false;
    run (1);
    int on = 0;
    for (const auto& note : captured())
        on += note.isNoteOn ? 1 : -1;
    EXPECT_EQ (on, 0);
}

// In the standalone program the loop runs on its own clock from beat 0.
TEST_F (AudioTest, LoopRunsOnItsOwnClockStandalone)
{
    processor->toAudio.internalLoopClock = true;
    processor->setPlayHead (nullptr);
    set (ParamIds::loop, 1.0f);
    const auto& loop = processor->locked.loopPhrase;
    run ((int) std::ceil (loop.lengthBeats * 24000.0 / 512.0));

    std::vector<double> onsets;
    for (const auto& note : captured())
        if (note.isNoteOn)
            onsets.push_back (note.beat);
    ASSERT_EQ ((int) onsets.size(), loop.count);
    const double base = onsets[0] - loop.notes[0].start;
    for (int i = 0; i < loop.count; ++i)
        EXPECT_NEAR (onsets[(size_t) i] - base, loop.notes[(size_t) i].start, 1.0 / 24000.0);
    EXPECT_GT (processor->fromAudio.loopPosition.load(), 0.0);
}

// Held keys play the phrase of each mode (melody, arpeggio, chords): with the host
// stopped it starts at the key, and each note comes at its place in the phrase at the
// host's tempo, on its degree of the key's scale counted from the key.
TEST_F (AudioTest, PhraseNotesFollowTheHeldKey)
{
    for (const float mode : { 1.0f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (mode);
        processor = std::make_unique<TavrelAudioProcessor>();
        prepare();
        set (ParamIds::playMode, mode);
        set (ParamIds::root, 1.0f);       // C
        set (ParamIds::scale, 6.0f);      // Major
        playHead.bpm = 90.0;
        run (1, 512, single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 100));
        EXPECT_TRUE (processor->fromAudio.phraseActive.load());
        const auto& phrase = processor->locked.melodyPhrase;
        run ((int) std::ceil (phrase.lengthBeats / 1.5 * 48000.0 / 512.0));

        std::vector<CaptureNote> onsets;
        for (const auto& note : captured())
            if (note.isNoteOn)
                onsets.push_back (note);
        ASSERT_GE ((int) onsets.size(), phrase.count);
        const double pressBeat = 100.0 / 48000.0 * 1.5;
        for (int i = 0; i < phrase.count; ++i)
        {
            const auto& note = phrase.notes[(size_t) i];
            EXPECT_NEAR (onsets[(size_t) i].beat, pressBeat + note.start, 1.0 / 32000.0);
            // Degrees of C major counted from C4.
            const int octave = (int) std::floor (note.pitch / 7.0);
            const int expected = 60 + 12 * octave + ScaleTable[5].intervals[(size_t) (note.pitch - 7 * octave)];
            EXPECT_EQ (onsets[(size_t) i].note, std::clamp (expected, 0, 127));
        }

        run (1, 512, single (juce::MidiMessage::noteOff (1, 60)));
        EXPECT_FALSE (processor->fromAudio.phraseActive.load());
    }
}

// With the transport stopped the step clock starts at step 0 when the first key goes down
// and runs on while a key stays down, whatever plays: the notes a phrase mode plays for
// the held key, with gaps between them, are not keys. Two bars of a 16-step pattern
// pass every step; a key pressed again after all were let go starts over at step 0.
TEST_F (AudioTest, TheStepClockRunsOnWhileAKeyIsHeld)
{
    constexpr int blocksPerBar = (int) (4 * 24000 / 512);   // 120 bpm
    for (const float playMode : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (playMode);
        processor = std::make_unique<TavrelAudioProcessor>();
        prepare();
        set (ParamIds::playMode, playMode);
        set (ParamIds::rhythmMode, 1.0f);   // Gate
        set (ParamIds::rhythmRate, 1.0f);   // 1/16: 16 steps a bar
        set (ParamIds::loop, 1.0f);         // the loop plays its own notes beside the key's
        processor->toAudio.internalLoopClock = true;

        // A key below the loop's pitches, so the two never share a note.
        run (1, 512, single (juce::MidiMessage::noteOn (1, 20, (juce::uint8) 100), 40));
        std::set<int> steps;
        int wraps = 0, last = processor->fromAudio.uiRhythmStep.load();
        EXPECT_EQ (last, 0);
        for (int block = 0; block < 2 * blocksPerBar; ++block)
        {
            run (1);
            const int step = processor->fromAudio.uiRhythmStep.load();
            steps.insert (step);
            wraps += step < last ? 1 : 0;
            last = step;
        }
        EXPECT_EQ (steps.size(), 16u);
        EXPECT_EQ (wraps, 1);   // round once, never back to the start between

        run (1, 512, single (juce::MidiMessage::noteOff (1, 20)));
        set (ParamIds::loop, 0.0f);
        run (blocksPerBar / 2);
        run (1, 512, single (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100)));
        EXPECT_EQ (processor->fromAudio.uiRhythmStep.load(), 0);
    }
}

TEST_F (AudioTest, OnScreenKeysReachTheAudioAndPlayedKeysReachTheKeyboard)
{
    processor->keyboardState.noteOn (1, 67, 0.5f);
    run (1);
    auto notes = captured();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].note, 67);

    run (1, 512, single (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 90)));
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 50));
    processor->showPlayedKeys();
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 50));
    // Showing a played key does not play it a second time.
    run (1);
    EXPECT_EQ (captured().size(), 2u);
}

TEST (SpectrumMeter, ShowsASineInItsBand)
{
    SpectrumMeter meter;
    meter.prepare (48000.0);
    std::vector<float> sine (1024);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin (2.0f * std::numbers::pi_v<float> * 1000.0f * (float) i / 48000.0f);
    meter.feed (sine.data(), sine.data(), 1000);
    EXPECT_EQ (meter.band (30), 0.0f);   // nothing until 1024 samples
    meter.feed (sine.data() + 1000, sine.data() + 1000, 24);

    // 1 kHz lies in band floor (64 log(1000 / 90) / log(133)) = 31.
    int loudest = 0;
    for (int j = 0; j < SpectrumMeter::numBands; ++j)
        if (meter.band (j) > meter.band (loudest))
            loudest = j;
    EXPECT_NEAR (loudest, 31, 1);
    EXPECT_GT (meter.band (31), 0.9f);
    EXPECT_LT (meter.band (5), meter.band (31) - 0.3f);
    EXPECT_LT (meter.band (60), meter.band (31) - 0.3f);
}

// After prepareToPlay the audio thread allocates nothing, whatever the block brings.
TEST_F (AudioTest, ProcessBlockAllocatesNothing)
{
    set (ParamIds::loop, 1.0f);
    playHead.playing = true;
    juce::MidiBuffer chord, release, controllers;
    for (const int note : { 48, 55, 60, 64, 67, 71, 74, 79 })
    {
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), note);
        release.addEvent (juce::MidiMessage::noteOff (1, note), note);
    }
    controllers.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 1);
    controllers.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 2);
    controllers.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 3);
    controllers.addEvent (juce::MidiMessage::programChange (1, 3), 4);

    juce::AudioBuffer<float> audio (2, 512);
    const int playModes[] { 0, 1, 2, 3 };
    long allocations = 0;
    for (int b = 0; b < 4000; ++b)
    {
        // Between blocks, as the other threads would: new sounds, move sounds, modes, tempo.
        if (b % 500 == 250)
            moveTo (afterMoves ({ b % 1000 == 250 ? "e4" : "d4" }));
        if (b % 300 == 0)
            processor->pushMoveSoundEvent ({});
        if (b % 1000 == 0)
            set (ParamIds::playMode, (float) playModes[(b / 1000) % 4]);
        if (b % 700 == 0)
            processor->toAudio.fillRequest = captureFill;
        playHead.bpm = 80.0 + (b % 7) * 20.0;
        processor->fromAudio.midiCcFifo.drain ([] (const MidiCcEvent&) {});

        juce::MidiBuffer midi = b % 100 == 0 ? chord : (b % 100 == 50 ? release : (b % 10 == 5 ? controllers : juce::MidiBuffer {}));
        const long before = allocationCount();
        processor->processBlock (audio, midi);
        allocations += allocationCount() - before;
        playHead.ppq += 512 * playHead.bpm / 60.0 / sampleRate;
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_GT (processor->fromAudio.capture.writeCount(), 100u);
}

TEST_F (AudioTest, EveryBlockSizeWorks)
{
    for (const int n : { 1, 17, 441, 512, 4096, 8192 })
    {
        SCOPED_TRACE (n);
        prepare (n);
        set (ParamIds::loop, 1.0f);
        playHead.playing = true;
        run (1, n, single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), n - 1));
        run (std::max (2, 12000 / n), n);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
            {
                const float x = buffer.getSample (channel, i);
                ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 0.5f);
            }
    }
}

} // namespace
} // namespace tavrel
