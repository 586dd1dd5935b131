/*
 * Three writers turn a seed, settings and board features into a looping phrase of scale degrees,
 * where 0 is the scale's root and n, the scale size, is its octave. Each clamps its inputs, starts
 * its own random stream, fixes the phrase-wide choices from the constant tables, writes bar by bar
 * through addNote and sorts the notes by start. No state outlives a call. Because the draws come
 * from one sequence, adding, removing or reordering a draw changes what follows it for a given
 * seed, including draws skipped by a short-circuited condition.
 */
#include "sound/phrases.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavrel
{

namespace
{
    // One bit per sixteenth of a bar, step 0 in bit 0.
    using StepMask = std::uint16_t;

    // The array reference takes only literals of 16 characters plus the terminator, so a pattern
    // of the wrong length does not compile.
    constexpr StepMask stepMask (const char (&pattern)[17]) noexcept
    {
        StepMask mask = 0;
        for (int s = 0; s < 16; ++s)
            if (pattern[s] == 'x')
                mask = (StepMask) (mask | (1u << s));
        return mask;
    }

    // Expects a step from 0 to 15, since the mask holds one bar.
    constexpr bool hasStep (StepMask mask, int step) noexcept
    {
        return ((mask >> step) & 1) != 0;
    }

    // The next active step after `step`, 16 when there is none.
    constexpr int nextStep (StepMask mask, int step) noexcept
    {
        for (int s = step + 1; s < 16; ++s)
            if (hasStep (mask, s))
                return s;
        // 16 doubles as the bar's end, so next minus step is also the right gap for a bar's last
        // note.
        return 16;
    }

    // Finds the highest set bit: for "x...x...x......." there are 7 leading zeros, giving step 8.
    // An empty mask gives -1.
    constexpr int lastStep (StepMask mask) noexcept
    {
        return 15 - std::countl_zero (mask);
    }

    // Ordered from sparse to dense, three to eight notes a bar, because writeMelody turns density
    // into an index here. A new mask has to go in at its note count.
    constexpr std::array<StepMask, 14> melodyRhythmMasks {
        stepMask ("x.......x...x..."), stepMask ("x.....x...x....."), stepMask ("x......x..x....."),
        stepMask ("x..x......x.x..."), stepMask ("x..x..x...x....."), stepMask ("x..x..x...x.x..."),
        stepMask ("x...x.x...x.x..."), stepMask ("x.x...x.x.x....."), stepMask ("x..x..x..x..x..."),
        stepMask ("x..x...x.x..x.x."), stepMask ("x.xx..x...xx..x."), stepMask ("x..xx.x.x..xx..."),
        stepMask ("x.x.x.x...x.x.x."), stepMask ("xx.xx.x..xx.x..."),
    };

    // Each of these stops by step 8, so the last note of a fill can ring through the rest of the
    // bar.
    constexpr std::array<StepMask, 4> melodyFillMasks {
        stepMask ("x...x...x......."), stepMask ("x..x..x........."),
        stepMask ("x.....x........."), stepMask ("x.x...x........."),
    };

    // The arpeggio writer draws from the first six, the chord writer from all ten.
    constexpr std::array<StepMask, 10> compMasks {
        stepMask ("x..x..x.x..x..x."), stepMask ("x.x...x.x.x...x."), stepMask ("x..x..x...x.x..."),
        stepMask ("x...x..x..x.x..."), stepMask ("xx.x..x.x..x.x.."), stepMask ("x..x.x..x..x..x."),
        stepMask ("x.....x...x....."), stepMask ("x...x...x...x..."), stepMask ("x.xx..x...xx..x."),
        stepMask ("x.....x.x.....x."),
    };

    // The chord writer thins a comp mask but never clears step 0, so every bar starts with a chord.
    static_assert (std::all_of (compMasks.begin(), compMasks.end(), [] (StepMask m) { return hasStep (m, 0); }));

    constexpr StepMask arpAccentSteps = stepMask ("x..x..x..x..x...");

    // Scale degree of the chord root for bars 0..3, repeating every four bars.
    constexpr std::array<std::array<int, 4>, 8> chordRootProgressions { {
        { 0, 5, 2, 6 }, { 0, 3, 5, 4 }, { 0, 5, 3, 4 }, { 0, 6, 5, 6 },
        { 5, 6, 0, 0 }, { 0, 0, 5, 4 }, { 0, 3, 0, 4 }, { 0, 2, 5, 6 },
    } };

    // Degree offsets from the bar's anchor for the 1st..8th note of a bar.
    constexpr std::array<std::array<int, 8>, 10> contourPatterns { {
        { 0, 0, 1, 0, -1, 0, 0, 0 }, { 2, 1, 0, 0, 1, 0, -1, 0 }, { 0, 1, 2, 1, 0, -1, 0, 0 },
        { 4, 2, 1, 0, 0, 1, 2, 1 },  { 0, 2, 4, 2, 1, 0, 0, 0 },  { 4, 4, 2, 1, 2, 1, 0, 0 },
        { 0, -1, 0, 1, 2, 1, 0, -1 }, { 2, 2, 1, 2, 4, 2, 1, 0 }, { 0, 0, 2, 2, 1, 1, 0, 0 },
        { 7, 4, 2, 0, 2, 4, 2, 0 },
    } };

    // 0.0825 beats, about a third of a sixteenth. Being less than a whole step, it cannot push a
    // note past the next grid position.
    constexpr double swingShift = 0.25 * 0.33;   // beats an odd sixteenth moves at full swing

    // The writers' random stream: splitmix64 outputs of a state advanced by its constant.
    struct PhraseRng
    {
        std::uint64_t state;

        std::uint64_t next() noexcept
        {
            const auto z = splitmix64 (state);   // the output of state + gamma
            state += 0x9E3779B97F4A7C15ull;
            return z;
        }

        float uniform() noexcept
        {
            // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
            // Comparing "chance > uniform()" therefore never succeeds at chance 0 and always does
            // at chance 1.
            return (float) (next() >> 40) * 0x1.0p-24f;
        }

        // An index below `size`.
        int below (int size) noexcept
        {
            // The size must be above zero, as it is the divisor.
            return (int) (next() % (std::uint64_t) size);
        }
    };

    // The arpeggio tones or the chord voicing: at most six degrees.
    struct ToneList
    {
        std::array<int, 6> degrees {};
        int size = 0;

        // There is no bounds check. The arpeggio can fill all six places and the chord voicing at
        // most five, so another tone needs a larger array.
        void add (int degree) noexcept { degrees[(size_t) size++] = degree; }
        // Wraps around the list, which lets callers pass a running counter. The list must not be
        // empty and the index must not be negative.
        int at (int i) const noexcept { return degrees[(size_t) (i % size)]; }
        int last() const noexcept { return degrees[(size_t) size - 1]; }
    };

    // NaN reads as 0, so a broken setting cannot reach a note's start or length.
    float unit (float value) noexcept
    {
        return std::fmin (std::fmax (value, 0.0f), 1.0f);
    }

    // Works on its own copy and leaves `bars` alone, which phraseBars handles.
    MelodySettings withinRange (MelodySettings settings) noexcept
    {
        for (auto* value : { &settings.density, &settings.range, &settings.triplets,
                             &settings.octave, &settings.ghost, &settings.swing })
            *value = unit (*value);
        return settings;
    }

    // Halves go away from zero on both sides, so a contour rises and falls by equal amounts: 1.5
    // gives 2 and -1.5 gives -2.
    int roundHalfAway (float value) noexcept
    {
        return (int) std::lround (value);
    }

    // The writers work on five to twelve scale degrees an octave.
    int phraseScaleSize (int scaleSize) noexcept
    {
        return std::clamp (scaleSize, 5, 12);
    }

    // Zero and negative counts become one bar, and three or more become four.
    int phraseBars (int settingsBars) noexcept
    {
        return settingsBars <= 1 ? 1 : settingsBars == 2 ? 2 : 4;
    }

    // Sets the length first because addNote trims every note against it.
    PhraseBuffer emptyPhrase (int bars) noexcept
    {
        PhraseBuffer phrase;
        phrase.lengthBeats = 4.0 * bars;
        return phrase;
    }

    // The phrase loops at its end, so no note may ring past it.
    void addNote (PhraseBuffer& phrase, double start, double length, int pitch, float velocity) noexcept
    {
        phrase.add ({ start, std::min (length, phrase.lengthBeats - start), pitch, velocity });
    }

    // Insertion sort: stable, allocation-free and quick on the nearly ordered notes written.
    void sortByStart (PhraseBuffer& phrase) noexcept
    {
        for (int i = 1; i < phrase.count; ++i)
        {
            const auto note = phrase.notes[(size_t) i];
            int j = i;
            for (; j > 0 && phrase.notes[(size_t) j - 1].start > note.start; --j)
                phrase.notes[(size_t) j] = phrase.notes[(size_t) j - 1];
            phrase.notes[(size_t) j] = note;
        }
    }

    // Progression degrees are written for seven-note scales; a pentatonic scales them down.
    int chordRootDegree (int degree, int n) noexcept
    {
        // With five notes, degree 2 becomes 1, 3 becomes 2, 4 becomes 3, and both 5 and 6 become
        // 4.
        return n < 7 ? (int) std::lround ((double) degree * n / 7.0) : degree;
    }

    // Scales under seven notes use degree 3 as the chord's third tone, since degree 4 lies closer
    // to the octave there.
    int fifthDegree (int n) noexcept
    {
        return n >= 7 ? 4 : 3;
    }
}

// Searches outwards one degree at a time, so the first hit is the nearest. The root recurs every n
// degrees, which guarantees a hit within the loop.
int nearestChordTone (int degree, int chordRoot, int scaleSize) noexcept
{
    const int n = std::max (scaleSize, 5);
    const auto isChordTone = [chordRoot, n] (int x)
    {
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder to get a place from 0 to n - 1.
        const int d = ((x - chordRoot) % n + n) % n;
        return d == 0 || d == 2 || d == fifthDegree (n);
    };

    for (int k = 0; k <= n; ++k)
    {
        const bool below = isChordTone (degree - k);
        const bool above = isChordTone (degree + k);
        // A tie goes up at an even distance and down at an odd one. With root 0 and seven notes,
        // degree 1 lies between 0 and 2 and becomes 0; with eight notes, degree 6 lies between 4
        // and 8 and becomes 8.
        if (below && above)
            return k % 2 == 0 ? degree + k : degree - k;
        if (below)
            return degree - k;
        if (above)
            return degree + k;
    }
    return degree;
}

// Each bar starts from a chord tone near the previous note and follows the contour around it.
// `prev` carries the line from note to note and across bar lines, so the bars cannot be written
// independently.
PhraseBuffer writeMelody (std::uint64_t seed, const MelodySettings& settings, const BoardFeatures& features,
                          int scaleSize, int bars) noexcept
{
    const auto shape = withinRange (settings);
    const int n = phraseScaleSize (scaleSize);
    bars = std::clamp (bars, 1, 8);
    auto phrase = emptyPhrase (bars);

    // Each writer mixes the seed with a different constant, so one seed gives the three of them
    // separate streams.
    PhraseRng rng { seed ^ 0xC0B05E5ull };
    // An activity of 0.5 leaves the density setting as it is, and 1.0 adds 0.1. The outer clamp
    // also catches a NaN feature.
    const float density = unit ((features.activity - 0.5f) * 0.2f + shape.density);
    const float range = unit ((features.space - 0.3f) * 0.15f + shape.range);
    const float triplets = unit (features.kingDanger * 0.2f + shape.triplets);

    const auto& progression = chordRootProgressions[(size_t) (rng.next() & 7)];
    const int maskOffset = (int) (rng.next() % 3) - 1;
    const StepMask fillMask = melodyFillMasks[(size_t) (rng.next() & 3)];
    const auto& contour = contourPatterns[(size_t) rng.below (10)];
    const bool descendingCoin = rng.uniform() < 0.5f;

    // The density picks a mask and the offset moves it by at most one place: density 0.5 gives
    // 6.5, rounded to 7, so mask 6, 7 or 8.
    const StepMask mainMask = melodyRhythmMasks[(size_t) std::clamp (roundHalfAway (density * 13.0f) + maskOffset, 0, 13)];
    // Ghost candidates are drawn once for the whole phrase, so bars using the main mask share
    // them.
    StepMask ghostSteps = 0;
    for (int s = 0; s < 16; ++s)
        if (hasStep (mainMask, s) && shape.ghost * 0.35f > rng.uniform())
            ghostSteps = (StepMask) (ghostSteps | (1u << s));

    // Starts at degree 2 or 3.
    int prev = (int) (rng.next() & 1) | 2;
    // Scales the contour by 0.6 to 1.4, so an offset of 2 becomes 1 degree at the narrowest range
    // and 3 at the widest.
    const float leap = range * 0.8f + 0.6f;

    for (int b = 0; b < bars; ++b)
    {
        const double barStart = 4.0 * b;
        const int chordRoot = chordRootDegree (progression[(size_t) (b % 4)], n);
        const bool lastBar = b == bars - 1;
        const bool fillBar = lastBar || (bars >= 4 && b % 4 == 3);
        // A one-bar phrase keeps its main rhythm but is still a fill bar, so it gets the closing
        // note and no ghosts or octave jumps.
        const StepMask mask = fillBar && bars >= 2 ? fillMask : mainMask;
        const int last = lastStep (mask);

        // Folding by whole octaves keeps the anchor a chord tone while bringing it back to -1..n,
        // so the line cannot drift out of register over several bars.
        int anchor = nearestChordTone (prev, chordRoot, n);
        while (anchor > n)
            anchor -= n;
        while (anchor < -1)
            anchor += n;
        prev = anchor;

        const bool descending = descendingCoin && b % 2 == 1;
        // Only odd bars before the last qualify, so phrases of one or two bars have no triplets
        // and a four-bar phrase can have them only in its second bar.
        const bool tripletBeat = b % 2 == 1 && ! lastBar && triplets * 0.7f > rng.uniform();

        int m = 0;   // mask notes written in this bar
        for (int s = 0; s < 16; ++s)
        {
            if (tripletBeat && s == 12)
            {
                // Three notes stepping down through the chord fill the bar's last beat.
                int pitch = nearestChordTone (prev + 2, chordRoot, n);
                for (int l = 0; l < 3; ++l)
                {
                    addNote (phrase, barStart + 3.0 + l / 3.0, 0.3, pitch, l == 0 ? 0.88f : 0.7f);
                    prev = pitch;
                    // The nearest tone to the degree below can be the current pitch itself, and
                    // then the line takes the degree just below. With seven notes and root 0, a
                    // start on 7 gives 7, 6, 4.
                    const int below = nearestChordTone (pitch - 1, chordRoot, n);
                    pitch = below == pitch ? below - 1 : below;
                }
                break;
            }
            if (! hasStep (mask, s))
                continue;

            const int r = roundHalfAway ((float) contour[(size_t) (m % 8)] * leap);
            const int target = descending ? anchor - r : anchor + r;
            // Notes on a beat and the first note of a bar snap to the chord. Other notes may pass
            // through any degree, but a target more than 3 away is approached by only 2.
            const bool chordTone = s % 4 == 0 || m == 0;
            int pitch = 0;
            if (chordTone)
                pitch = nearestChordTone (target, chordRoot, n);
            else if (std::abs (target - prev) <= 3)
                pitch = target;
            else
                pitch = target < prev ? prev - 2 : prev + 2;

            // The phrase closes on the scale's root, not the bar's chord: 65% of the time on 0, or
            // on n when the line is above degree 3, and otherwise on the fifth.
            if (lastBar && s == last)
                pitch = rng.uniform() < 0.65f ? (prev > 3 ? n : 0) : fifthDegree (n);
            else if (fillBar && s == last)
                pitch = nearestChordTone (pitch, chordRoot, n);

            pitch = std::clamp (pitch, -2, n + 2);
            // Stored before the octave jump below, so a raised note does not pull the following
            // notes up with it.
            prev = pitch;

            int written = pitch;
            if ((s == 0 || s == 6 || s == 10) && ! fillBar && pitch <= 4 && shape.octave * 0.25f > rng.uniform())
                written += n;

            // The length draw is taken on the last step too, though its length is fixed.
            const int next = nextStep (mask, s);
            const float u = rng.uniform();
            // A last note lasts 95% of the rest of a fill bar or 80% of another bar. Other notes
            // last 75 to 95% of the gap to the next step, so a gap of four steps gives 0.75 to
            // 0.95 beats.
            const double length = s == last ? (16 - s) * 0.25 * (fillBar ? 0.95 : 0.8)
                                            : (u * 0.2f + 0.75f) * (next - s) * 0.25;
            const double start = barStart + 0.25 * s + (s % 2 == 1 ? shape.swing * swingShift : 0.0);
            const float velocity = chordTone ? 0.92f : 0.76f + 0.06f * rng.uniform();
            addNote (phrase, start, std::max (length, 0.1), written, velocity);

            // The ghost sits on the sixteenth before the next note, one degree from the written
            // pitch. The gap of at least three steps keeps it clear of the note it follows.
            if (next < 16 && next - s >= 3 && ! fillBar && hasStep (ghostSteps, s))
            {
                const int offset = rng.uniform() < 0.5f ? 1 : -1;
                addNote (phrase, barStart + 0.25 * (next - 1), 0.12, written + offset, 0.45f);
            }
            ++m;
        }
    }

    // Needed because a ghost can be written ahead of an earlier triplet: one leading to step 14
    // lies at beat 3.25, while the triplets added after it begin at beat 3.
    sortByStart (phrase);
    return phrase;
}

PhraseBuffer writeMelodyPhrase (std::uint64_t seed, const MelodySettings& settings, const BoardFeatures& features,
                                int scaleSize) noexcept
{
    return writeMelody (seed, settings, features, scaleSize, phraseBars (settings.bars));
}

// One tone list and one pattern serve the whole phrase. `cursor` and `direction` carry over bar
// lines, so a run continues instead of restarting in each bar.
PhraseBuffer writeArpPhrase (std::uint64_t seed, const MelodySettings& settings, const BoardFeatures& features,
                             int scaleSize, int* patternOut) noexcept
{
    const auto shape = withinRange (settings);
    const int n = phraseScaleSize (scaleSize);
    const int bars = phraseBars (settings.bars);
    auto phrase = emptyPhrase (bars);

    PhraseRng rng { seed ^ 0xA4B9E77ull };
    const float density = unit ((features.activity - 0.5f) * 0.2f + shape.density);
    const float rollChance = unit (features.kingDanger * 0.3f + shape.triplets + features.tension * 0.15f);

    ToneList tones;
    for (const int degree : { 0, 2, 4 })
        tones.add (degree);
    if (shape.range > 0.35f)
        tones.add (rng.uniform() < 0.5f ? 6 : n);
    if (shape.range > 0.7f)
    {
        tones.add (n + 2);
        tones.add (n + 4);
    }

    // The pattern number, 0 to 4, is handed back only if the caller passes a pointer.
    const int pattern = rng.below (5);
    if (patternOut != nullptr)
        *patternOut = pattern;

    // Above density 0.75 the grid doubles to 32 steps a bar.
    const double step = density > 0.75f ? 0.125 : 0.25;
    const int stepsPerBar = (int) std::lround (4.0 / step);
    int cursor = 0;
    int direction = 1;

    for (int b = 0; b < bars; ++b)
    {
        // Drawn for every bar although only the last pattern reads it, so the choice of pattern
        // does not change this draw.
        const StepMask mask = compMasks[(size_t) rng.below (6)];
        for (int j = 0; j < stepsPerBar; ++j)
        {
            double t = 4.0 * b + j * step;
            // On the finer grid two steps share a sixteenth: j = 4 and j = 5 both give 2, so they
            // share its accent and mask bit.
            const int q = (int) std::floor (j * step * 4.0 + 1e-9);   // the sixteenth of the bar
            const bool accent = hasStep (arpAccentSteps, q);

            // A roll on the bar's fourth beat: four eighths of a beat, then eight sixteenths.
            // The tone list always holds at least three tones, so the tone takes a draw.
            if (t - std::floor (t) < 1e-6 && (int) t % 4 == 3 && rng.uniform() < rollChance)
            {
                const int tone = tones.at (rng.below (tones.size));
                for (int r = 0; r < 4; ++r)
                    addNote (phrase, t + 0.125 * r, 0.1, tone, 0.6f + 0.08f * (float) r);
                for (int r = 0; r < 8; ++r)
                    addNote (phrase, t + 0.5 + 0.0625 * r, 0.05, tone, 0.55f + 0.05f * (float) r);
                // Together with the loop's own increment this skips one beat, which ends the bar.
                // On the coarse grid j goes from 12 to 15 and then to 16.
                j += stepsPerBar / 4 - 1;
                continue;
            }

            int tone = 0;
            bool plays = true;
            switch (pattern)
            {
                case 0:
                    // Holds each tone for four steps. Even steps always play, and odd ones play
                    // with a chance equal to the density.
                    tone = tones.at (j / 4);
                    plays = j % 2 == 0 || density > rng.uniform();
                    break;
                case 1:
                    tone = j % 2 == 1 ? n : 0;
                    if (accent && rng.uniform() < 0.5f)
                        tone = tones.at (rng.below (tones.size));
                    break;
                case 2:
                    // Climbs the list, and after every third position has a 60% chance of
                    // returning to the first tone. Otherwise it climbs on and wraps at the end.
                    tone = tones.at (cursor++);
                    if (cursor % 3 == 0 && rng.uniform() < 0.6f)
                        cursor = 0;
                    break;
                case 3:
                    tone = tones.at (cursor);
                    cursor += direction;
                    // Turns round on reaching either end, so each end sounds once: three tones
                    // give 0, 1, 2, 1, 0, 1.
                    if (cursor >= tones.size - 1 || cursor <= 0)
                        direction = -direction;
                    cursor = std::clamp (cursor, 0, tones.size - 1);
                    break;
                default:
                    // On the finer grid only the first half of a masked sixteenth plays. The
                    // cursor moves on during rests too, so the rhythm also decides which tones are
                    // heard.
                    plays = hasStep (mask, q) && (step >= 0.25 || j % 2 == 0);
                    tone = tones.at (cursor++);
                    break;
            }
            if (! plays)
                continue;

            if (accent && shape.octave * 0.4f > rng.uniform() && tone < n)
                tone += n;
            // Swing applies to the sixteenth grid only; the finer grid stays even.
            if (q % 2 == 1 && step == 0.25)
                t += shape.swing * swingShift;

            float velocity = 0.72f;
            if (accent)
                velocity = 0.92f;
            else if (shape.ghost > 0.5f && rng.uniform() < 0.3f)
                velocity = 0.45f;

            addNote (phrase, t, (pattern == 4 ? 0.85 : 0.6) * step, tone, velocity);
        }
    }

    sortByStart (phrase);
    return phrase;
}

// The voicing is drawn once and repeated on every hit, so bars differ in rhythm but not in
// harmony.
PhraseBuffer writeChordPhrase (std::uint64_t seed, const MelodySettings& settings, const BoardFeatures& features,
                               int scaleSize) noexcept
{
    const auto shape = withinRange (settings);
    const int n = phraseScaleSize (scaleSize);
    const int bars = phraseBars (settings.bars);
    auto phrase = emptyPhrase (bars);

    // Root an octave down (left out at a narrow range), third and fifth, then maybe the
    // seventh and the ninth.
    PhraseRng rng { seed ^ 0xC40D5ull };
    ToneList voicing;
    if (shape.range >= 0.2f)
        voicing.add (-n);
    voicing.add (2);
    voicing.add (4);
    if (rng.uniform() < 0.75f)
        voicing.add (6);
    if (shape.range > 0.4f && rng.uniform() < 0.7f)
        voicing.add (n + 1);

    const float density = unit ((features.activity - 0.5f) * 0.15f + shape.density);
    // Allows two to seven chords a bar; density 0.5 gives 2.5, rounded to 3, plus 2, so five.
    const int maxChords = roundHalfAway (density * 5.0f) + 2;
    for (int b = 0; b < bars; ++b)
    {
        const double barStart = 4.0 * b;
        // Leaves the bar before any further draw, so sustained chords have no ghosts or closing
        // triplets.
        if (density < 0.25f)   // one sustained chord a bar
        {
            for (int i = 0; i < voicing.size; ++i)
                addNote (phrase, barStart, 3.9, voicing.at (i), 0.8f);
            continue;
        }

        StepMask mask = compMasks[(size_t) rng.below (10)];
        // Clears random steps from 1 to 15 until few enough remain. Drawing a step that is already
        // empty changes nothing and the loop tries again. The limit is at least two, so it can be
        // met with step 0 kept.
        while (std::popcount (mask) > maxChords)
            mask = (StepMask) (mask & ~(1u << (1 + rng.below (15))));

        for (int k = 0; k < 16; ++k)
        {
            if (! hasStep (mask, k))
                continue;
            const int next = nextStep (mask, k);
            const float u = rng.uniform();
            const double start = barStart + 0.25 * k + (k % 2 == 1 ? shape.swing * swingShift : 0.0);
            const double length = (u * 0.3f + 0.6f) * (next - k) * 0.25;
            const float velocity = k == 0 || k == 6 || k == 10 ? 0.88f : 0.72f;
            for (int i = 0; i < voicing.size; ++i)
                addNote (phrase, start, length, voicing.at (i), velocity);

            // Repeats the last voice softly one sixteenth later if that step is free. Step 15 is
            // excluded because its echo would fall in the next bar.
            if (k < 15 && ! hasStep (mask, k + 1) && shape.ghost * 0.4f > rng.uniform())
                addNote (phrase, start + 0.25, 0.12, voicing.last(), 0.4f);
        }

        // The triplets are added over the chords of the last beat. With only two voices the third
        // note wraps to the first, so the notes are 2, 4 and 2 + n.
        if (shape.triplets * 0.5f > rng.uniform())
            for (int l = 0; l < 3; ++l)
                addNote (phrase, barStart + 3.0 + l / 3.0, 0.3, voicing.at (l) + (l == 2 ? n : 0), 0.7f);
    }

    // The closing triplets start at beat 3 but are written after chords that may fall later in
    // that beat, so the notes need ordering.
    sortByStart (phrase);
    return phrase;
}

} // namespace tavrel
