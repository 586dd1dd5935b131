/*
 * Checks the note phrases that are written from a sound, first by calling the phrase functions
 * directly and then through a processor whose position and parameters change. The direct tests fix
 * the seed and the input, so pitches, starts and lengths can be worked out by hand. The processor
 * tests copy a phrase, change something and compare it with the phrase now held under
 * processor->locked; one of them also compares that with what the audio side acquires.
 */
#include "sound/loop_phrases.h"
#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel
{
namespace
{

using test::ProcessorTest;

TEST (DegreeToNote, CountsScaleStepsBothWays)
{
    const auto& minor = scaleAt (0);
    EXPECT_EQ (degreeToNote (0, minor, 60), 60);
    EXPECT_EQ (degreeToNote (-1, minor, 60), 58);   // B flat 3
    EXPECT_EQ (degreeToNote (7, minor, 60), 72);
    // Eight steps down in a seven-note scale are two octaves down and six steps up: 60 - 24 + 10 =
    // 46.
    EXPECT_EQ (degreeToNote (-8, minor, 60), 46);
    EXPECT_EQ (degreeToNote (6, scaleAt (4), 60), 75);   // pentatonic: an octave and a minor third
}

TEST (LoopPhrase, RootSitsBetweenFSharp3AndF4)
{
    MelodySettings settings;
    settings.density = 0.9f;
    const BoardFeatures features;
    // Both phrases are written from this same state and differ only in the root key, 5 for F and 6
    // for F sharp, so their notes can be compared one by one.
    const auto state = loopSeedState (2, 77, 0x1234u);
    LoopPhrase inF, inFSharp;
    writeLoopPhrase (state, settings, features, 5, 0, 4, inF);
    writeLoopPhrase (state, settings, features, 6, 0, 4, inFSharp);
    ASSERT_GT (inF.count, 8);
    ASSERT_EQ (inF.count, inFSharp.count);
    EXPECT_EQ (inFSharp.lengthBeats, 16.0);
    EXPECT_EQ (inFSharp.rootKey, 6);

    // The same melody: the root moves from F4 (65) down to F#3 (54).
    for (int i = 0; i < inF.count; ++i)
    {
        const auto& f = inF.notes[(size_t) i];
        const auto& fSharp = inFSharp.notes[(size_t) i];
        EXPECT_EQ (f.start, fSharp.start);
        // Pitches stay within 36 to 96, and a note at a limit may have been held there. The shift
        // of 65 - 54 = 11 semitones is therefore checked only for notes inside the limits: an F
        // phrase note at 40 would have to go to 29.
        if (f.pitch > 36 && f.pitch < 96 && fSharp.pitch > 36)
        {
            EXPECT_EQ (fSharp.pitch, f.pitch - 11);
            EXPECT_TRUE (isInScale (fSharp.pitch, 6, 0)) << fSharp.pitch;
        }
        EXPECT_TRUE (fSharp.pitch >= 36 && fSharp.pitch <= 96);
        EXPECT_TRUE (fSharp.length >= 0.08 && fSharp.length <= 3.9);
        EXPECT_TRUE (fSharp.velocity >= 0.35f && fSharp.velocity <= 1.0f);
    }

    LoopPhrase eightBars;
    writeLoopPhrase (state, settings, features, 6, 0, 8, eightBars);
    EXPECT_EQ (eightBars.lengthBeats, 32.0);
    // A note that starts after beat 16 shows that the second four bars are filled too, not just
    // counted in the length.
    EXPECT_GT (eightBars.notes[(size_t) eightBars.count - 1].start, 16.0);
}

TEST (CapturePhrase, KeepsTheLastEightBars)
{
    LoopPhrase phrase;
    // With no events the source may be null: the phrase is empty but still gets its full length of
    // eight bars and its root key.
    writeCapturePhrase (nullptr, 0, 3, 1, phrase);
    EXPECT_EQ (phrase.count, 0);
    EXPECT_EQ (phrase.lengthBeats, 32.0);
    EXPECT_EQ (phrase.rootKey, 3);

    // The latest beat is 40.5, so the window ends at 44 and starts at 12.
    const std::vector<CaptureNote> played {
        { 0.0, 60, 0.5f, true }, { 1.0, 60, 0.0f, false },     // ended before the window
        { 10.0, 62, 0.6f, true },                               // began before it
        { 14.0, 62, 0.0f, false },
        { 20.0, 64, 0.7f, true }, { 20.5, 64, 0.0f, false },
        { 30.0, 65, 0.0f, false },                              // a note-off without its note-on
        { 40.0, 67, 0.8f, true },                               // still held
        { 40.5, 200, 0.9f, true },                              // out-of-range notes are clamped
    };
    writeCapturePhrase (played.data(), (int) played.size(), 0, 0, phrase);
    // Nine events leave four notes: the first 60 ended before the window, and the lone note-off
    // for 65 starts nothing.
    ASSERT_EQ (phrase.count, 4);
    const auto& notes = phrase.notes;
    EXPECT_EQ (notes[0].pitch, 62);
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
    // Played from 10 to 14, but the window opens at 12: the start is cut to 0 and 14 - 12 = 2
    // beats remain.
    EXPECT_DOUBLE_EQ (notes[0].length, 2.0);
    EXPECT_EQ (notes[1].pitch, 64);
    // Starts are counted from the window's start: 20 - 12 = 8.
    EXPECT_DOUBLE_EQ (notes[1].start, 8.0);
    EXPECT_DOUBLE_EQ (notes[1].length, 0.5);
    EXPECT_FLOAT_EQ (notes[1].velocity, 0.7f);
    EXPECT_EQ (notes[2].pitch, 67);
    EXPECT_DOUBLE_EQ (notes[2].start, 28.0);
    EXPECT_DOUBLE_EQ (notes[2].length, 4.0);   // held: reaches the window's end
    EXPECT_EQ (notes[3].pitch, 127);
    EXPECT_DOUBLE_EQ (notes[3].start, 28.5);
}

TEST_F (ProcessorTest, LoopAndMelodyAreRebuiltWithEverySound)
{
    // Both phrases are copied, because the move below rewrites the ones the processor holds.
    const auto loop = processor->locked.loopPhrase;
    const auto melody = processor->locked.melodyPhrase;
    moveTo (afterMoves ({ "d4" }));
    EXPECT_NE (processor->locked.soundHash, 0u);
    // Takes any two phrases of one kind, as loop and melody may have different types. Only the
    // count, pitches and starts are compared; a change in velocity or length alone doesn't count.
    const auto differs = [] (const auto& a, const auto& b)
    {
        if (a.count != b.count)
            return true;
        for (int i = 0; i < a.count; ++i)
            if (a.notes[(size_t) i].pitch != b.notes[(size_t) i].pitch || a.notes[(size_t) i].start != b.notes[(size_t) i].start)
                return true;
        return false;
    };
    EXPECT_TRUE (differs (loop, processor->locked.loopPhrase));
    EXPECT_TRUE (differs (melody, processor->locked.melodyPhrase));

    // The audio thread finds what the views see.
    EXPECT_FALSE (differs (*processor->toAudio.loopPhrases.acquireLatest(), processor->locked.loopPhrase));
    EXPECT_FALSE (differs (*processor->toAudio.melodyPhrases.acquireLatest(), processor->locked.melodyPhrase));

    const auto before = processor->locked.loopPhrase;
    const int version = processor->published.uiVersion.load();
    processor->regenerateLoop();
    EXPECT_EQ (processor->locked.loopCounter, 1);
    // The version has to rise along with the new loop, even though the position hasn't changed.
    EXPECT_GT (processor->published.uiVersion.load(), version);
    EXPECT_TRUE (differs (before, processor->locked.loopPhrase));

    set (ParamIds::loopBars, 1.0f);
    // The parameter's value is not the number of bars: 1 stands for eight bars of four beats,
    // which makes 32.
    EXPECT_EQ (processor->locked.loopPhrase.lengthBeats, 32.0);
}

TEST_F (ProcessorTest, LockedMelodyStaysUntilRegenerated)
{
    set (ParamIds::melLock, 1.0f);
    // Copied after the lock is set, so this is the melody the lock has to keep through the two
    // moves.
    const auto locked = processor->locked.melodyPhrase;
    const auto sameNotes = [] (const PhraseBuffer& a, const PhraseBuffer& b)
    {
        if (a.count != b.count)
            return false;
        for (int i = 0; i < a.count; ++i)
            if (a.notes[(size_t) i].pitch != b.notes[(size_t) i].pitch || a.notes[(size_t) i].start != b.notes[(size_t) i].start)
                return false;
        return true;
    };
    moveTo (afterMoves ({ "e4" }));
    moveTo (afterMoves ({ "e4", "e5" }));
    EXPECT_TRUE (sameNotes (locked, processor->locked.melodyPhrase));

    // Regenerating writes a new one, which the lock then keeps.
    processor->regenerateMelody();
    const auto fresh = processor->locked.melodyPhrase;
    // Without this, the last check would also pass if regenerating had done nothing.
    EXPECT_FALSE (sameNotes (locked, fresh));
    moveTo (afterMoves ({ "e4", "e5", "Nf3" }));
    EXPECT_TRUE (sameNotes (fresh, processor->locked.melodyPhrase));
}

TEST_F (ProcessorTest, PhraseModesWriteTheirPhrases)
{
    // "Root First" puts every note of the first onset on the root, except in Chords.
    for (const float mode : { 1.0f, 2.0f })
    {
        set (ParamIds::playMode, mode);
        // A reference is enough here, since the phrase isn't rewritten until the next round sets
        // another mode.
        const auto& phrase = processor->locked.melodyPhrase;
        ASSERT_GT (phrase.count, 0);
        for (const auto& note : phrase)
        {
            // The first onset is taken from the first note's own start, which need not be beat 0;
            // notes within a millionth of a beat of it belong to the same onset.
            if (note.start - phrase.notes[0].start < 1.0e-6)
            {
                // Melody pitches are counted from the root, so 0 is the root itself.
                EXPECT_EQ (note.pitch, 0);
            }
        }
    }

    set (ParamIds::playMode, 3.0f);
    // This one has to be a copy: changing melRoot may rewrite the phrase, and the reference below
    // shows the one held after that.
    const auto withRoot = processor->locked.melodyPhrase;
    set (ParamIds::melRoot, 0.0f);
    const auto& chords = processor->locked.melodyPhrase;
    ASSERT_EQ (withRoot.count, chords.count);
    bool notOnlyRoots = false;
    for (int i = 0; i < chords.count; ++i)
    {
        // In mode 3 switching melRoot off must leave every pitch as it was.
        EXPECT_EQ (withRoot.notes[(size_t) i].pitch, chords.notes[(size_t) i].pitch);
        // Looks for at least one note on beat 0 that is not the root, which rules out a phrase
        // that matched only because it held nothing but roots there.
        notOnlyRoots |= chords.notes[(size_t) i].start < 1.0e-6 && chords.notes[(size_t) i].pitch != 0;
    }
    EXPECT_TRUE (notOnlyRoots);   // a chord on the first beat

    set (ParamIds::playMode, 2.0f);
    EXPECT_TRUE (processor->published.arpPattern.load() >= 0 && processor->published.arpPattern.load() <= 4);
}

} // namespace
} // namespace tavrel
