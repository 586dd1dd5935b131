#include "processor/audio/loop_player.h"
#include "processor/audio/phrase_player.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel
{
namespace
{

// At 48 kHz and 120 bpm a beat is 24000 samples.
constexpr double samplesPerBeat = 24000.0;

// Positions are compared to within a sample and a half: beats summed block by block
// drift by rounding, and an event is never placed past a block's last sample.
constexpr double oneSample = 1.5 / samplesPerBeat;

struct NoteEvent
{
    int sample;
    bool on;
    int note;
    int velocity;
    int channel;

    bool operator== (const NoteEvent&) const = default;
};

std::vector<NoteEvent> notesOf (const juce::MidiBuffer& midi)
{
    std::vector<NoteEvent> events;
    for (const auto event : midi)
    {
        const auto message = event.getMessage();
        if (message.isNoteOnOrOff())
            events.push_back ({ event.samplePosition, message.isNoteOn(), message.getNoteNumber(),
                                message.getVelocity(), message.getChannel() });
    }
    return events;
}

juce::MidiBuffer reserved()
{
    juce::MidiBuffer buffer;
    buffer.ensureSize (4096);
    return buffer;
}

class LoopPlayerTest : public ::testing::Test
{
protected:
    LoopPlayer player;
    LoopPhrase phrase;
    juce::MidiBuffer out = reserved();

    LoopPlayerTest()
    {
        phrase.lengthBeats = 4.0;
        phrase.add ({ 0.0, 0.5, 60, 0.8f });
        phrase.add ({ 1.0, 2.0, 64, 1.0f });
        phrase.add ({ 2.5, 0.05, 67, 0.5f });
    }

    std::vector<NoteEvent> block (bool runs, bool ownClock, double ppq, int n)
    {
        out.clear();
        player.process (phrase, runs, ownClock, ppq, n / samplesPerBeat, n, out);
        return notesOf (out);
    }
};

TEST_F (LoopPlayerTest, FollowsTheHostWhileItPlays)
{
    // Blocks of a quarter beat. Host stopped: nothing.
    EXPECT_TRUE (block (false, false, 0.875, 6000).empty());

    // Playing from beat 0.875: the note at beat 1 starts an eighth of a beat in.
    EXPECT_EQ (block (true, false, 0.875, 6000), (std::vector<NoteEvent> { { 3000, true, 64, 127, 16 } }));
    EXPECT_DOUBLE_EQ (player.position(), 0.875);
    EXPECT_TRUE (block (true, false, 1.125, 6000).empty());

    // Stopping ends what sounds, at once.
    EXPECT_EQ (block (false, false, 1.375, 6000), (std::vector<NoteEvent> { { 0, false, 64, 0, 16 } }));
    EXPECT_TRUE (block (false, false, 1.375, 6000).empty());

    // Positions wrap, before the start too; a note shorter than the block ends inside it.
    EXPECT_EQ (block (true, false, -1.625, 6000), (std::vector<NoteEvent> { { 3000, true, 67, 64, 16 },
                                                                             { 4200, false, 67, 0, 16 } }));
    EXPECT_DOUBLE_EQ (player.position(), 2.375);
}

// A note ends where its length says, whatever the block size: a note shorter than the
// block ends inside it, a longer one in the block its time runs out in.
TEST_F (LoopPlayerTest, NotesEndAtTheirLength)
{
    for (const int n : { 6000, 1200 })
    {
        SCOPED_TRACE (n);
        LoopPlayer fresh;
        player = fresh;
        const double blockBeats = n / samplesPerBeat;
        std::vector<std::pair<double, bool>> heard;   // beat, note-on, for note 60
        for (double ppq = 3.9; ppq < 5.0; ppq += blockBeats)
            for (const auto& event : block (true, false, ppq, n))
                if (event.note == 60)
                    heard.emplace_back (ppq + event.sample / samplesPerBeat, event.on);
        ASSERT_EQ (heard.size(), 2u);
        EXPECT_NEAR (heard[0].first, 4.0, oneSample);
        EXPECT_TRUE (heard[0].second);
        EXPECT_NEAR (heard[1].first, 4.5, oneSample);
        EXPECT_FALSE (heard[1].second);
    }
}

TEST_F (LoopPlayerTest, OwnClockRestartsAtBeatZero)
{
    EXPECT_EQ (block (true, true, 123.4, 480), (std::vector<NoteEvent> { { 0, true, 60, 102, 16 } }));
    for (int i = 0; i < 10; ++i)
        block (true, true, 123.4, 480);
    EXPECT_NEAR (player.position(), 10 * 480 / samplesPerBeat, 1.0e-9);

    // Switched off and on again, it starts over.
    EXPECT_EQ (block (false, true, 0.0, 480), (std::vector<NoteEvent> { { 0, false, 60, 0, 16 } }));
    EXPECT_EQ (block (true, true, 55.0, 480), (std::vector<NoteEvent> { { 0, true, 60, 102, 16 } }));
}

class PhrasePlayerTest : public ::testing::Test
{
protected:
    PhrasePlayer player;
    PhraseBuffer phrase;
    juce::MidiBuffer midi = reserved(), pass = reserved(), out = reserved();
    PhraseBlock settings;

    PhrasePlayerTest()
    {
        phrase.lengthBeats = 4.0;
        for (int beat = 0; beat < 4; ++beat)
            phrase.add ({ (double) beat, 0.5, beat == 3 ? 7 : 2 * beat, 0.8f });
        settings.playMode = 1;
        settings.keyRoot = 0;     // C minor
        settings.scaleIndex = 0;
    }

    // One block of n samples at `ppq` with the given incoming events.
    std::vector<NoteEvent> block (double ppq, int n, std::initializer_list<std::pair<int, juce::MidiMessage>> incoming = {},
                                  int fill = noFill)
    {
        midi.clear();
        for (const auto& [sample, message] : incoming)
            midi.addEvent (message, sample);
        out.clear();
        settings.ppq = ppq;
        settings.blockBeats = n / samplesPerBeat;
        settings.numSamples = n;
        settings.fillRequest = fill;
        player.process (midi, pass, phrase, settings, out);
        return notesOf (out);
    }

    static juce::MidiMessage press (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 127); }
    static juce::MidiMessage lift (int note) { return juce::MidiMessage::noteOff (1, note); }
};

TEST_F (PhrasePlayerTest, KeysChooseTheNotes)
{
    block (0.0, 64, { { 0, press (62) } });   // D in C minor: the scale's second step
    EXPECT_EQ (player.pitchOfDegree (0, 0, 0), 62);
    EXPECT_EQ (player.pitchOfDegree (2, 0, 0), 65);
    EXPECT_EQ (player.pitchOfDegree (-1, 0, 0), 60);
    EXPECT_EQ (player.pitchOfDegree (6, 0, 0), 72);

    // A key outside the scale counts from the scale note below it.
    block (0.0, 64, { { 0, lift (62) }, { 1, press (64) } });
    EXPECT_EQ (player.pitchOfDegree (0, 0, 0), 63);

    // Several keys are the notes themselves, octave after octave.
    block (0.0, 64, { { 0, press (67) }, { 0, press (60) } });
    EXPECT_EQ (player.pitchOfDegree (4, 0, 0), 64 + 12);   // the second-lowest, an octave up
    EXPECT_EQ (player.pitchOfDegree (-1, 0, 0), 67 - 12);
    EXPECT_EQ (player.pitchOfDegree (40, 0, 0), 127);
}

TEST_F (PhrasePlayerTest, StartsOnTheSixteenthGridWhileTheHostPlays)
{
    settings.hostPlaying = true;

    // Pressed 0.02 beats after a sixteenth: the phrase starts on that sixteenth.
    auto events = block (10.0, 4800, { { 480, press (60) } });
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.front(), (NoteEvent { 0, true, 60, 102, 15 }));
    EXPECT_TRUE (player.isRunning());

    // Pressed 0.05 beats after: it waits for the next sixteenth, 0.05 beats into the next block.
    PhrasePlayer fresh;
    player = fresh;
    EXPECT_TRUE (block (10.0, 4800, { { 1200, press (60) } }).empty());
    events = block (10.2, 4800);
    ASSERT_FALSE (events.empty());
    EXPECT_NEAR (events.front().sample, 1200, 1);
    EXPECT_TRUE (events.front().on);
}

TEST_F (PhrasePlayerTest, StartsAtTheKeyWhileTheHostIsStopped)
{
    const auto events = block (0.0, 4800, { { 1000, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 64) } });
    ASSERT_FALSE (events.empty());
    EXPECT_NEAR (events.front().sample, 1000, 1);
    // Velocity follows the key: (64 / 127 x 0.45 + 0.55) x 0.8.
    EXPECT_EQ (events.front().velocity, juce::roundToInt ((64.0f / 127.0f * 0.45f + 0.55f) * 0.8f * 127.0f));
    // The key itself no longer reaches the synthesizer.
    EXPECT_TRUE (notesOf (midi).empty());
}

TEST_F (PhrasePlayerTest, PlaysThePhraseAndStopsWithTheLastKey)
{
    std::vector<std::pair<double, NoteEvent>> heard;
    const int n = 1200;   // 0.05 beats
    for (int b = 0; b < 62; ++b)
    {
        const double ppq = b * n / samplesPerBeat;
        const auto events = b == 0 ? block (ppq, n, { { 0, press (60) } }) : block (ppq, n);
        for (const auto& event : events)
            heard.emplace_back (ppq + event.sample / samplesPerBeat, event);
    }
    // Degrees 0, 2, 4, 7 from C: C, Eb, G, C an octave up, a beat apart; each lasts half a beat.
    const std::vector<std::pair<double, int>> expected { { 0.0, 60 }, { 0.5, 60 }, { 1.0, 63 }, { 1.5, 63 },
                                                         { 2.0, 67 }, { 2.5, 67 }, { 3.0, 72 } };
    ASSERT_EQ (heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (heard[i].first, expected[i].first, oneSample);
        EXPECT_EQ (heard[i].second.note, expected[i].second);
        EXPECT_EQ (heard[i].second.on, i % 2 == 0);
    }

    // Lifting the key inside a note ends it at once.
    EXPECT_EQ (block (3.1, n, { { 600, lift (60) } }), (std::vector<NoteEvent> { { 0, false, 72, 0, 15 } }));
    EXPECT_FALSE (player.isRunning());
    EXPECT_EQ (player.position(), 0.0);
}

TEST_F (PhrasePlayerTest, AFillReplacesTheNextBeat)
{
    std::vector<std::pair<double, int>> onsets;   // beat, note
    const int n = 2400;   // 0.1 beats
    for (int b = 0; b < 25; ++b)
    {
        const double ppq = b * n / samplesPerBeat;
        const int fill = b == 3 ? captureFill : noFill;
        const auto events = b == 0 ? block (ppq, n, { { 0, press (60) } }, fill) : block (ppq, n, {}, fill);
        for (const auto& event : events)
            if (event.on)
                onsets.emplace_back (ppq + event.sample / samplesPerBeat, event.note);
    }
    // Beat 0 of the phrase, then six repeated roots from beat 1 instead of the phrase's Eb, then G.
    ASSERT_EQ (onsets.size(), 8u);
    EXPECT_EQ (onsets[0], (std::pair<double, int> { 0.0, 60 }));
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_NEAR (onsets[(size_t) k + 1].first, 1.0 + k / 6.0, oneSample);
        EXPECT_EQ (onsets[(size_t) k + 1].second, 60);
    }
    EXPECT_NEAR (onsets[7].first, 2.0, oneSample);
    EXPECT_EQ (onsets[7].second, 67);

    // A fill while no phrase runs is dropped.
    block (2.5, n, { { 0, lift (60) } });
    block (2.6, n, {}, checkFill);
    const auto restarted = block (2.7, n, { { 0, press (60) } });
    ASSERT_EQ (restarted.size(), 1u);
    EXPECT_EQ (restarted[0].note, 60);
}

TEST (FillPhrases, FollowTheTable)
{
    const auto capture = makeFillPhrase (captureFill, 7);
    ASSERT_EQ (capture.count, 6);
    EXPECT_EQ (capture.notes[5].pitch, 0);
    EXPECT_NEAR (capture.notes[5].start, 5.0 / 6.0, 1.0e-12);
    EXPECT_NEAR (capture.notes[5].velocity, 0.9f, 1.0e-6f);

    const auto check = makeFillPhrase (checkFill, 7);
    ASSERT_EQ (check.count, 8);
    EXPECT_EQ (check.notes[7].pitch, 7);
    EXPECT_NEAR (check.notes[7].velocity, 0.95f, 1.0e-6f);

    // The brilliant run climbs by the scale: two octaves and a fifth in a pentatonic.
    const auto brilliant = makeFillPhrase (brilliantFill, 5);
    ASSERT_EQ (brilliant.count, 6);
    EXPECT_EQ (brilliant.notes[3].pitch, 5);
    EXPECT_EQ (brilliant.notes[5].pitch, 14);
    EXPECT_EQ (makeFillPhrase (noFill, 7).count, 0);
}

// In a phrase mode the non-note events pass on; each block passes only its own.
TEST_F (PhrasePlayerTest, PassesEachBlocksOtherEventsOnce)
{
    block (0.0, 256, { { 10, press (60) }, { 20, juce::MidiMessage::controllerEvent (1, 7, 90) } });
    auto passed = midi;
    ASSERT_EQ (passed.getNumEvents(), 1);
    EXPECT_TRUE ((*passed.begin()).getMessage().isController());

    block (0.0, 256);
    EXPECT_EQ (midi.getNumEvents(), 0);

    // "All notes off" clears the held keys and passes on too.
    block (0.0, 256, { { 0, juce::MidiMessage::allNotesOff (1) } });
    EXPECT_EQ (midi.getNumEvents(), 1);
    EXPECT_FALSE (player.isRunning());
}

TEST_F (PhrasePlayerTest, SwitchingTheModeOffReleasesAndPassesKeys)
{
    block (0.0, 2400, { { 0, press (60) } });
    settings.playMode = 0;
    EXPECT_EQ (block (0.1, 2400), (std::vector<NoteEvent> { { 0, false, 60, 0, 15 } }));
    EXPECT_FALSE (player.isRunning());

    // With the mode off the keys reach the synthesizer themselves.
    block (0.2, 2400, { { 5, press (64) } });
    EXPECT_EQ (notesOf (midi), (std::vector<NoteEvent> { { 5, true, 64, 127, 1 } }));
    EXPECT_TRUE (notesOf (out).empty());
}

} // namespace
} // namespace tavrel
