/*
 * Checks the phrase writers for melody, arpeggio and chords, and the records they fill. Each
 * writer turns a seed, settings, board features and a scale size into a PhraseBuffer of notes
 * whose starts and lengths are in beats and whose pitches are scale degrees. Since the seed
 * decides the phrase, the tests sweep many seeds: some require rules to hold for each phrase,
 * others collect what was seen in a set and compare it with the full list of allowed outcomes,
 * which also catches choices that are never drawn. invariantBreak and samePhrase carry the general
 * checks, and plainSettings with neutralFeatures switch off the extras so that one feature can be
 * studied at a time.
 */
#include "sound/phrases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tavrel
{
namespace
{

using WriteFn = PhraseBuffer (*) (std::uint64_t, const MelodySettings&, const BoardFeatures&, int);

// Pairs a writer with the name printed on failure, so that shared rules can be tested in one loop
// over all three.
struct Writer
{
    const char* name;
    WriteFn write;
};

// The lambdas give the writers one signature. writeArpPhrase takes an optional fifth argument, and
// a default argument is lost when a function is called through a pointer, so its address would not
// fit WriteFn.
const Writer writers[] = {
    { "melody", [] (std::uint64_t seed, const MelodySettings& s, const BoardFeatures& f, int n) { return writeMelodyPhrase (seed, s, f, n); } },
    { "arp", [] (std::uint64_t seed, const MelodySettings& s, const BoardFeatures& f, int n) { return writeArpPhrase (seed, s, f, n); } },
    { "chords", [] (std::uint64_t seed, const MelodySettings& s, const BoardFeatures& f, int n) { return writeChordPhrase (seed, s, f, n); } },
};

// The delay of an odd sixteenth at full swing: a third of a sixteenth, 0.0825 beats.
constexpr double swingShift = 0.25 * 0.33;

// Tension and king danger keep their defaults; tests that need them set them on the returned copy.
BoardFeatures neutralFeatures()
{
    BoardFeatures features;
    features.activity = 0.5f;   // leaves the density as set
    features.space = 0.3f;      // leaves the range as set
    return features;
}

// Bars and range keep their defaults. With triplets and swing at zero, notes stay on the regular
// grid, which stepsOfBar and the checks on note starts rely on.
MelodySettings plainSettings (float density)
{
    MelodySettings settings;
    settings.density = density;
    settings.triplets = 0.0f;
    settings.octave = 0.0f;
    settings.ghost = 0.0f;
    settings.swing = 0.0f;
    return settings;
}

// Compares exactly, without tolerance, because the same seed must give the same bits. Slots past
// count are ignored, and a nan in a compared field makes the phrases differ.
bool samePhrase (const PhraseBuffer& a, const PhraseBuffer& b)
{
    if (a.count != b.count || a.lengthBeats != b.lengthBeats)
        return false;
    for (int i = 0; i < a.count; ++i)
    {
        const auto& x = a.notes[(size_t) i];
        const auto& y = b.notes[(size_t) i];
        if (x.start != y.start || x.length != y.length || x.pitch != y.pitch || x.velocity != y.velocity)
            return false;
    }
    return true;
}

// Empty when the phrase keeps every invariant, else the first broken one.
std::string invariantBreak (const PhraseBuffer& phrase, int bars)
{
    if (phrase.lengthBeats != 4.0 * bars)
        return "length " + std::to_string (phrase.lengthBeats) + " for " + std::to_string (bars) + " bars";
    // Has to come before the loop, which uses count as the limit for indexing the notes array.
    if (phrase.count < 0 || phrase.count > PhraseBuffer::capacity)
        return "count " + std::to_string (phrase.count);
    for (int i = 0; i < phrase.count; ++i)
    {
        const auto& note = phrase.notes[(size_t) i];
        const auto which = "note " + std::to_string (i) + " at " + std::to_string (note.start) + ": ";
        // Written as a negated comparison so that nan is reported too: every comparison with nan
        // is false, so a plain start < 0 would let it through. The length, velocity and end checks
        // do the same.
        if (! (note.start >= 0.0))
            return which + "negative start";
        if (! (note.length > 0.0))
            return which + "length " + std::to_string (note.length);
        if (! (note.velocity >= 0.0f && note.velocity <= 1.0f))
            return which + "velocity " + std::to_string (note.velocity);
        // The small allowance covers rounding in the sum of start and length, not a real overhang.
        if (! (note.start + note.length <= phrase.lengthBeats + 1e-9))
            return which + "ends after the phrase";
        if (note.pitch < -40 || note.pitch > 40)
            return which + "pitch " + std::to_string (note.pitch);
        if (i > 0 && note.start < phrase.notes[(size_t) i - 1].start)
            return which + "out of order";
    }
    return {};
}

// The sixteenths of bar `bar` on which notes start (swing off).
std::set<int> stepsOfBar (const PhraseBuffer& phrase, int bar)
{
    // The notes of one chord share a start and collapse into one step. A note at 5.5 in bar 1
    // gives (5.5 - 4) x 4 = 6.
    std::set<int> steps;
    for (const auto& note : phrase)
        if (note.start >= 4.0 * bar && note.start < 4.0 * (bar + 1))
            steps.insert ((int) std::lround ((note.start - 4.0 * bar) * 4.0));
    return steps;
}

TEST (PhraseRecords, DefaultsAndCapacity)
{
    PhraseBuffer phrase;
    EXPECT_EQ (phrase.count, 0);
    EXPECT_EQ (phrase.lengthBeats, 4.0);
    EXPECT_EQ (PhraseBuffer::capacity, 192);
    // The last slot is read before anything is added, to show that unused notes hold the defaults
    // too.
    EXPECT_EQ (phrase.notes[191].length, 0.25);
    EXPECT_EQ (phrase.notes[191].pitch, 0);
    EXPECT_EQ (phrase.notes[191].velocity, 0.8f);
    // The index doubles as the pitch, so the last slot shows which notes were kept: 191 there
    // means that adds 192 to 199 were dropped and did not overwrite earlier notes.
    for (int i = 0; i < 200; ++i)
        phrase.add ({ i * 0.1, 0.1, i, 0.5f });
    EXPECT_EQ (phrase.count, 192);
    EXPECT_EQ (phrase.notes[191].pitch, 191);

    LoopPhrase loop;
    EXPECT_EQ (LoopPhrase::capacity, 256);
    EXPECT_EQ (loop.count, 0);
    EXPECT_EQ (loop.lengthBeats, 16.0);
    EXPECT_EQ (loop.notes[0].pitch, 60);
    EXPECT_EQ (loop.notes[255].pitch, 60);
    EXPECT_EQ (loop.rootKey, 0);
    EXPECT_EQ (loop.scaleIndex, 0);
}

TEST (Phrases, NearestChordTone)
{
    // Ties go to the lower tone, also across the octave: in the pentatonic, -1 lies between 0 and
    // -2, which is tone 3 an octave down (3 - 5), and gives -2. Where the distances differ the
    // nearer tone wins, as with 6 in seven notes: 7 is one away, 4 is two.
    struct Case { int degree, root, n, expected; };
    const Case cases[] = {
        // Seven notes, chord on 0: tones 0, 2, 4 (and 7, -3 ...).
        { 0, 0, 7, 0 },
        { 1, 0, 7, 0 },    // 0 and 2 at distance 1: odd goes down
        { 3, 0, 7, 2 },
        { 5, 0, 7, 4 },
        { 6, 0, 7, 7 },
        { -1, 0, 7, 0 },
        { -2, 0, 7, -3 },
        // Chord on 3: tones 3, 5, 7 (0 mod 7).
        { 4, 3, 7, 3 },
        { 8, 3, 7, 7 },
        { 6, 3, 7, 5 },
        // Pentatonic, chord on 0: tones 0, 2, 3 (and 5, -2 ...).
        { 1, 0, 5, 0 },
        { 4, 0, 5, 3 },
        { -1, 0, 5, -2 },
        // Pentatonic, chord on 1: tones 1, 3, 4 (and 6, -1 ...).
        { 2, 1, 5, 1 },
        { 0, 1, 5, -1 },
        { 5, 1, 5, 4 },
        { 6, 1, 5, 6 },
        // Pentatonic, chord on 4: tones 4, 6 (1), 7 (2).
        { 3, 4, 5, 2 },
        { 5, 4, 5, 4 },
        // Scale sizes below five act as five.
        { 4, 0, 0, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearestChordTone (c.degree, c.root, c.n), c.expected) << c.degree << " on " << c.root << " in " << c.n;
}

TEST (Phrases, SeedDecidesThePhrase)
{
    // With all the extras switched on, a phrase depends on many draws. Plainer settings would
    // leave fewer differences, and two neighbouring seeds could then give the same phrase by
    // chance.
    MelodySettings settings;
    settings.bars = 4;
    settings.range = 0.8f;
    settings.triplets = 0.5f;
    settings.octave = 0.5f;
    settings.ghost = 1.0f;
    settings.swing = 0.2f;
    const auto features = neutralFeatures();
    for (const auto& writer : writers)
        for (std::uint64_t seed = 0; seed < 300; ++seed)
        {
            const auto phrase = writer.write (seed, settings, features, 7);
            ASSERT_TRUE (samePhrase (phrase, writer.write (seed, settings, features, 7))) << writer.name << " " << seed;
            ASSERT_FALSE (samePhrase (phrase, writer.write (seed + 1, settings, features, 7))) << writer.name << " " << seed;
        }
}

TEST (Phrases, PropertyOverSeedsAndSettings)
{
    // Each draw feeds the previous output back in, so the whole run follows from this one number
    // and a reported round can be reproduced. Adding or removing a draw changes all the rounds
    // after it.
    std::uint64_t state = 12345;
    const auto draw = [&state] { return state = splitmix64 (state); };
    // 0, 1 or a value between, so every setting meets both ends.
    const auto value = [&draw]
    {
        const auto z = draw();
        // A quarter of the draws give 0 and a quarter give 1. The others keep the top 24 bits, as
        // many as a float holds exactly, and scale them by 2 to the -24, so the value stays below
        // 1.
        return z % 4 == 0 ? 0.0f : z % 4 == 1 ? 1.0f : (float) (z >> 40) * 0x1.0p-24f;
    };
    const int scaleSizes[] = { 0, 1, 5, 7 };

    for (int round = 0; round < 10000; ++round)
    {
        // The first two rounds set everything to 0, then everything to 1.
        const auto pick = [&] { return round == 0 ? 0.0f : round == 1 ? 1.0f : value(); };
        MelodySettings settings;
        // The cast comes before the subtraction, since an unsigned 0 - 1 would wrap. This gives -1
        // to 5 bars.
        settings.bars = (int) (draw() % 7) - 1;
        settings.density = pick();
        settings.range = pick();
        settings.triplets = pick();
        settings.octave = pick();
        settings.ghost = pick();
        settings.swing = pick();
        BoardFeatures features;
        features.tension = pick();
        features.kingDanger = pick();
        features.space = pick();
        features.activity = pick();
        const int scaleSize = scaleSizes[draw() % 4];
        const auto seed = draw();
        // The three writers make phrases of 1, 2 or 4 bars: zero and negative counts give 1, and 3
        // or 5 give 4.
        const int phraseBars = settings.bars <= 1 ? 1 : settings.bars == 2 ? 2 : 4;

        for (const auto& writer : writers)
        {
            const auto phrase = writer.write (seed, settings, features, scaleSize);
            ASSERT_EQ (invariantBreak (phrase, phraseBars), "") << writer.name << " round " << round;
            ASSERT_TRUE (samePhrase (phrase, writer.write (seed, settings, features, scaleSize))) << writer.name;
        }

        // writeMelody takes its own bar count, here -1 to 9, and clamps it to 1..8, so unlike the
        // writers above it can return 3 or 5 bars.
        const int bars = (int) (draw() % 11) - 1;
        ASSERT_EQ (invariantBreak (writeMelody (seed, settings, features, scaleSize, bars), std::clamp (bars, 1, 8)), "")
            << "melody of " << bars << " bars, round " << round;
    }
}

TEST (Phrases, NonFiniteInputsGiveWellFormedPhrases)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e30f, -5.0f })
    {
        // The bar count stays valid while the six float settings after it are all bad, so the
        // expected length is still known. The list also holds 1e30 and -5, which are finite but
        // far out of range.
        MelodySettings settings { 4, bad, bad, bad, bad, bad, bad };
        BoardFeatures features;
        features.tension = features.kingDanger = features.space = features.activity = bad;
        for (const auto& writer : writers)
            EXPECT_EQ (invariantBreak (writer.write (99, settings, features, 7), 4), "") << writer.name << " " << bad;
        EXPECT_EQ (invariantBreak (writeMelody (99, settings, features, 5, 8), 8), "") << bad;
    }
}

TEST (Phrases, SwingDelaysOddSixteenths)
{
    // A density of 0.5 keeps the arp on sixteenths; a denser one moves it to thirty-seconds, which
    // this grid check could not place.
    auto settings = plainSettings (0.5f);
    settings.swing = 1.0f;
    for (const auto& writer : writers)
    {
        int swung = 0;
        for (std::uint64_t seed = 0; seed < 50; ++seed)
            for (const auto& note : writer.write (seed, settings, neutralFeatures(), 7))
            {
                // The allowance keeps a start that rounding left just under a grid line in its own
                // sixteenth. A swung note at 0.3325 gives 1.33, so sixteenth 1 with an offset of
                // 0.0825.
                const int sixteenth = (int) std::floor (note.start * 4.0 + 1e-9);
                const double offset = note.start - sixteenth * 0.25;
                if (sixteenth % 2 == 0)
                    ASSERT_NEAR (offset, 0.0, 1e-12) << writer.name << " " << note.start;
                else
                {
                    ASSERT_NEAR (offset, swingShift, 1e-12) << writer.name << " " << note.start;
                    ++swung;
                }
            }
        // Guards against an empty pass: a writer that placed no odd sixteenths would satisfy the
        // checks above.
        EXPECT_GT (swung, 0) << writer.name;
    }
}

TEST (Melody, RhythmMasksFollowTheDensity)
{
    using Steps = std::set<int>;
    const std::vector<Steps> rhythmMasks {
        { 0, 8, 12 }, { 0, 6, 10 }, { 0, 7, 10 }, { 0, 3, 10, 12 }, { 0, 3, 6, 10 }, { 0, 3, 6, 10, 12 },
        { 0, 4, 6, 10, 12 }, { 0, 2, 6, 8, 10 }, { 0, 3, 6, 9, 12 }, { 0, 3, 7, 9, 12, 14 },
        { 0, 2, 3, 6, 10, 11, 14 }, { 0, 3, 4, 6, 8, 11, 12 }, { 0, 2, 4, 6, 10, 12, 14 }, { 0, 1, 3, 4, 6, 9, 10, 12 },
    };
    const std::set<Steps> fillMasks { { 0, 4, 8 }, { 0, 3, 6 }, { 0, 6 }, { 0, 2, 6 } };

    // The shaped density (activity moves it by up to 0.1) picks mask density x 13, rounded
    // half away from zero; a drawn offset of -1, 0 or +1 moves it, within 0..13.
    struct Case { float density, activity; int mask; };
    // Worked through: 0.5 x 13 = 6.5 rounds to 7; 0 with full activity becomes 0.1, so 1.3 gives
    // 1; 0.05 with none falls below zero and gives 0; 1 with none becomes 0.9, so 11.7 gives 12.
    std::vector<Case> cases { { 0.5f, 0.5f, 7 }, { 0.0f, 1.0f, 1 }, { 0.05f, 0.0f, 0 }, { 1.0f, 0.0f, 12 } };
    for (int k = 0; k <= 13; ++k)
        cases.push_back ({ (float) k / 13.0f, 0.5f, k });

    std::set<Steps> fillsSeen;
    for (const auto& c : cases)
    {
        // The masks within one place of the centre, cut off at the ends of the table: centre 7
        // allows 6, 7 and 8, while centre 0 allows just 0 and 1.
        std::set<Steps> expected;
        for (int i = std::max (c.mask - 1, 0); i <= std::min (c.mask + 1, 13); ++i)
            expected.insert (rhythmMasks[(size_t) i]);

        auto features = neutralFeatures();
        features.activity = c.activity;
        std::set<Steps> seen;
        for (std::uint64_t seed = 0; seed < 200; ++seed)
        {
            const auto settings = plainSettings (c.density);
            const auto four = writeMelody (seed, settings, features, 7, 4);
            const auto main = stepsOfBar (four, 0);
            // The first three bars repeat one mask and the last takes a fill. ASSERT stops at the
            // first mask outside the expected set, as later comparisons with it would mean little.
            ASSERT_EQ (expected.count (main), 1u) << c.density << " seed " << seed;
            EXPECT_EQ (stepsOfBar (four, 1), main);
            EXPECT_EQ (stepsOfBar (four, 2), main);
            EXPECT_EQ (fillMasks.count (stepsOfBar (four, 3)), 1u);
            seen.insert (main);
            fillsSeen.insert (stepsOfBar (four, 3));

            // A one-bar melody ends like a fill bar but keeps the main mask.
            const auto one = writeMelody (seed, settings, features, 7, 1);
            EXPECT_EQ (expected.count (stepsOfBar (one, 0)), 1u);
        }
        // Equality works both ways: no other mask was drawn, and 200 seeds reached each allowed
        // one, so an offset that is never applied fails here.
        EXPECT_EQ (seen, expected) << c.density << " " << c.activity;
    }
    EXPECT_EQ (fillsSeen, fillMasks);
}

TEST (Melody, BeatNotesAreChordTonesOfOneProgression)
{
    // The progressions as written for seven-note scales, and scaled to the pentatonic
    // by hand (2 -> 1, 3 -> 2, 4 -> 3, 5 and 6 -> 4).
    const int sevenNote[8][4] = { { 0, 5, 2, 6 }, { 0, 3, 5, 4 }, { 0, 5, 3, 4 }, { 0, 6, 5, 6 },
                                  { 5, 6, 0, 0 }, { 0, 0, 5, 4 }, { 0, 3, 0, 4 }, { 0, 2, 5, 6 } };
    const int pentatonic[8][4] = { { 0, 4, 1, 4 }, { 0, 2, 4, 3 }, { 0, 4, 2, 3 }, { 0, 4, 4, 4 },
                                   { 4, 4, 0, 0 }, { 0, 0, 4, 3 }, { 0, 2, 0, 3 }, { 0, 1, 4, 4 } };

    for (const int n : { 5, 7 })
    {
        const auto& progressions = n == 5 ? pentatonic : sevenNote;
        // Distances from the root in scale steps. The fifth is 3 in the pentatonic and 4 in seven
        // notes, which is why n takes part in the choice.
        const int third = 2, fifth = n == 5 ? 3 : 4;
        for (std::uint64_t seed = 0; seed < 200; ++seed)
        {
            const auto phrase = writeMelody (seed, plainSettings (0.7f), neutralFeatures(), n, 8);
            // The phrase does not tell which progression was drawn, so each row is tried. One row
            // has to explain all the tested notes; fitting different rows in different bars does
            // not count.
            bool someRowFits = false;
            for (const auto& row : progressions)
            {
                bool fits = true;
                for (int i = 0; i + 1 < phrase.count; ++i)   // the last note is the phrase ending
                {
                    const auto& note = phrase.notes[(size_t) i];
                    if (note.start != std::floor (note.start) || note.pitch <= -2 || note.pitch >= n + 2)
                        continue;   // off the beat, or pushed to the range limits
                    // The cast applies to the start first, then come bar and place in the row: a
                    // note at beat 20 is in bar 5 and uses root 1 of the repeated four.
                    const int root = row[(int) note.start / 4 % 4];
                    // C++ keeps the sign of the dividend in %, so n is added and the remainder
                    // taken again. Pitch 2 over root 5 in seven notes gives -3, then 4: the fifth.
                    const int d = ((note.pitch - root) % n + n) % n;
                    fits = fits && (d == 0 || d == third || d == fifth);
                }
                someRowFits = someRowFits || fits;
            }
            EXPECT_TRUE (someRowFits) << "scale size " << n << " seed " << seed;

            for (const auto& note : phrase)
            {
                if (note.start == std::floor (note.start))
                    EXPECT_EQ (note.velocity, 0.92f);
                else
                    EXPECT_TRUE (note.velocity >= 0.76f && note.velocity <= 0.82f) << note.velocity;
            }
        }
    }
}

TEST (Melody, EndsOnRootOctaveOrFifth)
{
    for (const int n : { 5, 7 })
        for (const int bars : { 1, 2, 4, 8 })
        {
            // Gathers the last pitch of each seed. The comparison needs all three endings to turn
            // up and nothing else, with the extras left on to show that they cannot displace the
            // ending.
            std::set<int> endings;
            for (std::uint64_t seed = 0; seed < 100; ++seed)
            {
                MelodySettings settings;   // defaults: ghosts, octaves and triplets on
                const auto phrase = writeMelody (seed, settings, neutralFeatures(), n, bars);
                endings.insert (phrase.notes[(size_t) phrase.count - 1].pitch);
            }
            EXPECT_EQ (endings, (std::set<int> { 0, n == 5 ? 3 : 4, n })) << n << " " << bars;
        }
}

TEST (Melody, TripletsFillTheLastBeatOfOddBars)
{
    MelodySettings settings = plainSettings (0.5f);
    settings.triplets = 1.0f;
    int tripletBars = 0, oddBars = 0;
    for (std::uint64_t seed = 0; seed < 200; ++seed)
    {
        const auto phrase = writeMelody (seed, settings, neutralFeatures(), 7, 8);
        for (int b = 0; b < 8; ++b)
        {
            std::vector<PhraseNote> lastBeat;
            for (const auto& note : phrase)
                if (note.start >= 4.0 * b + 3.0 && note.start < 4.0 * b + 4.0)
                    lastBeat.push_back (note);
            // The exact length 0.3 marks a triplet note. Comparing doubles with == works because
            // the length is stored as that constant and not computed.
            const bool triplet = ! lastBeat.empty() && lastBeat[0].length == 0.3;
            // Bars count from 0, so the candidates are 1, 3 and 5; bar 7 is odd as well but is the
            // last and holds the ending. That makes 600 candidates over 200 seeds.
            if (b % 2 == 1 && b != 7)
                ++oddBars;
            if (! triplet)
                continue;

            ASSERT_TRUE (b % 2 == 1 && b != 7) << "bar " << b;
            ++tripletBars;
            ASSERT_EQ (lastBeat.size(), 3u);   // the triplet replaces steps 12 to 15
            for (int l = 0; l < 3; ++l)
            {
                EXPECT_NEAR (lastBeat[(size_t) l].start, 4.0 * b + 3.0 + l / 3.0, 1e-12);
                EXPECT_EQ (lastBeat[(size_t) l].length, 0.3);
                EXPECT_EQ (lastBeat[(size_t) l].velocity, l == 0 ? 0.88f : 0.7f);
            }
            // The three notes run downwards, and the strict comparison also rules out repeated
            // pitches.
            EXPECT_GT (lastBeat[0].pitch, lastBeat[1].pitch);
            EXPECT_GT (lastBeat[1].pitch, lastBeat[2].pitch);
        }
    }
    // Each odd bar but the last has a 70% chance.
    EXPECT_NEAR ((double) tripletBars / oddBars, 0.7, 0.06);

    // King danger alone brings some triplets (0.2 x 0.7 a bar); neither brings none.
    settings.triplets = 0.0f;
    // Counts notes, not triplets. At full king danger about 21 triplets are expected over 150
    // candidate bars, so a count of zero would mean that the feature has no effect.
    const auto tripletNotes = [&settings] (float kingDanger)
    {
        auto features = neutralFeatures();
        features.kingDanger = kingDanger;
        int count = 0;
        for (std::uint64_t seed = 0; seed < 50; ++seed)
            for (const auto& note : writeMelody (seed, settings, features, 7, 8))
                count += note.length == 0.3;
        return count;
    };
    EXPECT_GT (tripletNotes (1.0f), 0);
    EXPECT_EQ (tripletNotes (0.0f), 0);
}

TEST (Arp, PatternIsReported)
{
    std::set<int> patterns;
    for (std::uint64_t seed = 0; seed < 100; ++seed)
    {
        // Starts at a value outside the valid range, so a writer that left the pointer's target
        // untouched would fail the check.
        int pattern = -1;
        const auto phrase = writeArpPhrase (seed, MelodySettings {}, neutralFeatures(), 7, &pattern);
        ASSERT_TRUE (pattern >= 0 && pattern <= 4);
        patterns.insert (pattern);
        // Asking for the pattern must not change the draws, so the call without the pointer has to
        // give the same notes.
        EXPECT_TRUE (samePhrase (phrase, writeArpPhrase (seed, MelodySettings {}, neutralFeatures(), 7)));
    }
    EXPECT_EQ (patterns.size(), 5u);
}

TEST (Arp, RollsOnTheFourthBeat)
{
    // The two densities put the arp on sixteenths and on thirty-seconds. Exactly 12 notes in the
    // beat shows that the roll replaces the regular notes in both cases and is not laid over them.
    for (const float density : { 0.5f, 1.0f })
    {
        auto settings = plainSettings (density);
        settings.bars = 4;
        settings.triplets = 1.0f;   // a roll in every bar
        for (std::uint64_t seed = 0; seed < 50; ++seed)
        {
            const auto phrase = writeArpPhrase (seed, settings, neutralFeatures(), 7);
            for (int b = 0; b < 4; ++b)
            {
                std::vector<PhraseNote> roll;
                for (const auto& note : phrase)
                    if (note.start >= 4.0 * b + 3.0 && note.start < 4.0 * b + 4.0)
                        roll.push_back (note);
                ASSERT_EQ (roll.size(), 12u) << "bar " << b;
                for (int r = 0; r < 12; ++r)
                {
                    const auto& note = roll[(size_t) r];
                    const bool eighth = r < 4;
                    // Four notes of 0.125 fill the first half of the beat and eight of 0.0625 the
                    // second. Note 4 therefore starts at 3.5, and note 11 at 3.9375.
                    EXPECT_DOUBLE_EQ (note.start, 4.0 * b + 3.0 + (eighth ? 0.125 * r : 0.5 + 0.0625 * (r - 4)));
                    EXPECT_EQ (note.length, eighth ? 0.1 : 0.05);
                    // Two crescendos: 0.6 up to 0.84, then a step back to 0.55 and up to 0.9.
                    EXPECT_NEAR (note.velocity, eighth ? 0.6 + 0.08 * r : 0.55 + 0.05 * (r - 4), 1e-6);
                    EXPECT_EQ (note.pitch, roll[0].pitch);
                }
            }
        }
    }

    // No roll chance without triplets, tension or king danger.
    for (std::uint64_t seed = 0; seed < 50; ++seed)
        for (const auto& note : writeArpPhrase (seed, plainSettings (0.5f), neutralFeatures(), 7))
            EXPECT_TRUE (note.length != 0.1 && note.length != 0.05);
}

TEST (Arp, StepFollowsTheDensity)
{
    // 0.75 and 0.8 sit on either side of the switch from sixteenths to thirty-seconds.
    struct Case { float density; double step; };
    for (const auto c : { Case { 0.0f, 0.25 }, Case { 0.75f, 0.25 }, Case { 0.8f, 0.125 }, Case { 1.0f, 0.125 } })
    {
        std::set<double> lengths;
        for (std::uint64_t seed = 0; seed < 100; ++seed)
            for (const auto& note : writeArpPhrase (seed, plainSettings (c.density), neutralFeatures(), 7))
            {
                // Exact because these starts are multiples of powers of two, which a double holds
                // without rounding.
                EXPECT_EQ (std::fmod (note.start, c.step), 0.0) << note.start;
                lengths.insert (note.length);
            }
        // 0.6 of a step, or 0.85 of one in the masked pattern.
        EXPECT_EQ (lengths, (std::set<double> { 0.6 * c.step, 0.85 * c.step })) << c.density;
    }
}

TEST (Arp, AccentsAndGhostVelocities)
{
    for (const float ghost : { 0.5f, 1.0f })
    {
        auto settings = plainSettings (0.5f);
        settings.ghost = ghost;
        std::set<float> velocities;
        for (std::uint64_t seed = 0; seed < 100; ++seed)
            for (const auto& note : writeArpPhrase (seed, settings, neutralFeatures(), 7))
            {
                const int sixteenth = (int) std::lround (std::fmod (note.start, 4.0) * 4.0);
                // Accents fall on 0, 3, 6, 9 and 12, groups of three with a longer last one. The
                // upper limit keeps out 15, which is divisible by three as well.
                const bool accent = sixteenth % 3 == 0 && sixteenth <= 12;
                EXPECT_EQ (note.velocity == 0.92f, accent) << note.start;
                velocities.insert (note.velocity);
            }
        // Ghost notes only when the ghost setting is above one half.
        const std::set<float> expected = ghost > 0.5f ? std::set<float> { 0.45f, 0.72f, 0.92f } : std::set<float> { 0.72f, 0.92f };
        EXPECT_EQ (velocities, expected);
    }
}

TEST (Arp, TonesFollowTheRange)
{
    struct Case { float range; int n; std::set<int> pitches; };
    // The triad, then 6 or the octave past range 0.35, then n + 2 and n + 4 past 0.7;
    // accents lift tones below the octave by an octave.
    const Case cases[] = {
        { 0.0f, 7, { 0, 2, 4, 7, 9, 11 } },
        { 1.0f, 7, { 0, 2, 4, 6, 7, 9, 11, 13 } },
        { 0.0f, 5, { 0, 2, 4, 5, 7, 9 } },
        { 1.0f, 5, { 0, 2, 4, 5, 6, 7, 9 } },
    };
    for (const auto& c : cases)
    {
        auto settings = plainSettings (0.5f);
        settings.range = c.range;
        settings.octave = 1.0f;
        std::set<int> pitches;
        for (std::uint64_t seed = 0; seed < 400; ++seed)
            for (const auto& note : writeArpPhrase (seed, settings, neutralFeatures(), c.n))
                pitches.insert (note.pitch);
        EXPECT_EQ (pitches, c.pitches) << c.range << " " << c.n;
    }
}

TEST (Chords, LowDensityHoldsOneChordABar)
{
    for (const float range : { 0.0f, 0.3f, 1.0f })
        for (std::uint64_t seed = 0; seed < 50; ++seed)
        {
            auto settings = plainSettings (0.24f);
            settings.bars = 4;
            settings.range = range;
            const auto phrase = writeChordPhrase (seed, settings, neutralFeatures(), 7);
            // With one chord a bar over four bars, the note count divides evenly and a quarter of
            // it is the size of one chord. The first chord is then the pattern for the others.
            ASSERT_EQ (phrase.count % 4, 0);
            const int size = phrase.count / 4;
            std::vector<int> voicing;
            for (int i = 0; i < size; ++i)
                voicing.push_back (phrase.notes[(size_t) i].pitch);

            for (int i = 0; i < phrase.count; ++i)
            {
                const auto& note = phrase.notes[(size_t) i];
                // Integer division finds the bar: with four notes a chord, note 6 belongs to chord
                // 1 and starts at beat 4.
                EXPECT_EQ (note.start, 4.0 * (i / size));
                EXPECT_EQ (note.length, 3.9);
                EXPECT_EQ (note.velocity, 0.8f);
                EXPECT_EQ (note.pitch, voicing[(size_t) (i % size)]);
            }
            // Low root (not at a narrow range), third, fifth, maybe the seventh, the ninth past range 0.4.
            const std::set<int> tones (voicing.begin(), voicing.end());
            // -7 is the root an octave down in a seven-note scale. A range of 0 leaves it out,
            // while 0.3 and 1 must have it.
            EXPECT_EQ (tones.count (-7), range >= 0.2f ? 1u : 0u);
            EXPECT_EQ (tones.count (2) + tones.count (4), 2u);
            if (range <= 0.4f)
            {
                EXPECT_EQ (tones.count (8), 0u);
            }
            // A set drops repeats, so equal sizes mean that no pitch is doubled in the voicing.
            EXPECT_EQ (tones.size(), voicing.size());
            const std::set<int> allowed { -7, 2, 4, 6, 8 };
            EXPECT_TRUE (std::includes (allowed.begin(), allowed.end(), tones.begin(), tones.end()));
        }

    // A density of 0.25 already plays rhythmic chords.
    const auto phrase = writeChordPhrase (1, plainSettings (0.25f), neutralFeatures(), 7);
    EXPECT_TRUE (std::any_of (phrase.begin(), phrase.end(), [] (const PhraseNote& note) { return note.length != 3.9; }));
}

TEST (Chords, RhythmComesFromTheCompMasks)
{
    using Steps = std::set<int>;
    const std::vector<Steps> compMasks {
        { 0, 3, 6, 8, 11, 14 }, { 0, 2, 6, 8, 10, 14 }, { 0, 3, 6, 10, 12 }, { 0, 4, 7, 10, 12 },
        { 0, 1, 3, 6, 8, 11, 13 }, { 0, 3, 5, 8, 11, 14 }, { 0, 6, 10 }, { 0, 4, 8, 12 },
        { 0, 2, 3, 6, 10, 11, 14 }, { 0, 6, 8, 14 },
    };
    for (const float density : { 0.5f, 1.0f })
    {
        // At most density x 5 (rounded) + 2 chords a bar: 5, then 7, which every mask fits.
        const size_t most = density == 1.0f ? 7 : 5;
        std::set<Steps> seen;
        for (std::uint64_t seed = 0; seed < 300; ++seed)
        {
            auto settings = plainSettings (density);
            settings.bars = 4;
            const auto phrase = writeChordPhrase (seed, settings, neutralFeatures(), 7);
            for (int b = 0; b < 4; ++b)
            {
                const auto steps = stepsOfBar (phrase, b);
                ASSERT_TRUE (steps.count (0) == 1 && steps.size() <= most) << b;
                // At full density nothing is thinned out, so a bar must equal a mask. At half
                // density longer masks lose steps, and being a subset of one is all that can be
                // asked. std::includes needs sorted input, which a set provides.
                const bool fromAMask = std::any_of (compMasks.begin(), compMasks.end(), [&] (const Steps& mask)
                    { return density == 1.0f ? mask == steps : std::includes (mask.begin(), mask.end(), steps.begin(), steps.end()); });
                EXPECT_TRUE (fromAMask) << "seed " << seed << " bar " << b;
                seen.insert (steps);
            }
            for (const auto& note : phrase)
            {
                const int step = (int) std::lround (std::fmod (note.start, 4.0) * 4.0);
                // Chords on the downbeat and on steps 6 and 10 are accented, whichever mask the
                // bar uses.
                EXPECT_EQ (note.velocity, step == 0 || step == 6 || step == 10 ? 0.88f : 0.72f);
            }
        }
        if (density == 1.0f)
        {
            // Checked at full density alone, where a mask is played whole; after thinning, one
            // mask can appear as several step sets.
            EXPECT_EQ (seen.size(), compMasks.size());
        }
    }
}

TEST (Chords, BarEndTripletClimbsTheVoicing)
{
    auto settings = plainSettings (0.5f);
    settings.triplets = 1.0f;
    settings.bars = 4;
    int triplets = 0;
    for (std::uint64_t seed = 0; seed < 100; ++seed)
    {
        const auto phrase = writeChordPhrase (seed, settings, neutralFeatures(), 7);
        // Notes are ordered by start, so those at 0 come first in the buffer and form the opening
        // voicing, which the pitch check below reads by index.
        const auto firstChordSize = std::count_if (phrase.begin(), phrase.end(), [] (const PhraseNote& note) { return note.start == 0.0; });
        ASSERT_GE (firstChordSize, 2);
        std::vector<PhraseNote> tripletNotes;
        // Velocity 0.7 tells triplet notes from chords, which use 0.88 or 0.72 here.
        for (const auto& note : phrase)
            if (note.velocity == 0.7f)
                tripletNotes.push_back (note);
        ASSERT_EQ (tripletNotes.size() % 3, 0u);
        for (size_t i = 0; i < tripletNotes.size(); ++i)
        {
            const auto& note = tripletNotes[i];
            const double bar = std::floor (note.start / 4.0);
            EXPECT_NEAR (note.start, 4.0 * bar + 3.0 + (double) (i % 3) / 3.0, 1e-12);
            EXPECT_EQ (note.length, 0.3);
            // The voicing's first two tones, then its third an octave up.
            const int voicingTone = phrase.notes[(i % 3) % (size_t) firstChordSize].pitch;
            EXPECT_EQ (note.pitch, voicingTone + (i % 3 == 2 ? 7 : 0));
        }
        triplets += (int) tripletNotes.size() / 3;
    }
    // 100 seeds with 4 bars give 400 chances, and about half of them should bring a triplet.
    EXPECT_NEAR (triplets / 400.0, 0.5, 0.08);
}

// A swung chord late in the last bar would ring past the loop point; it is cut there.
TEST (Chords, NotesNeverRingPastThePhraseEnd)
{
    // Full density keeps the masks whole, and just one of the ten has step 13. At full swing that
    // chord starts at 3.3325, which leaves 0.6675 beats to the end of a one-bar phrase.
    auto settings = plainSettings (1.0f);
    settings.swing = 1.0f;
    settings.bars = 1;
    int cut = 0;
    // Few seeds give both that mask and a chord long enough to need cutting, hence the large
    // number.
    for (std::uint64_t seed = 0; seed < 6000; ++seed)
    {
        const auto phrase = writeChordPhrase (seed, settings, neutralFeatures(), 7);
        ASSERT_EQ (invariantBreak (phrase, 1), "");
        for (const auto& note : phrase)
            if (note.start == 3.25 + swingShift && note.start + note.length == 4.0)
                ++cut;
    }
    // Shows that the cut took place at least once; otherwise the invariant check might have passed
    // because no chord was long enough.
    EXPECT_GT (cut, 0);
}

} // namespace
} // namespace tavrel
