/*
 * Derives seeds from counters, writes a generated melody out as a loop of MIDI notes, and turns
 * recorded note events into a loop phrase of the same form. The state from loopSeedState goes into
 * writeLoopPhrase, which takes both the melody seed and one velocity draw per note from it. Both
 * writers clear the phrase they are given before filling it, so nothing of its former content has
 * to be reset by the caller.
 */
#include "sound/loop_phrases.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr std::uint64_t gamma = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t melodySeedMultiplier = 0xD1B54A32D192ED03ull;
    constexpr std::uint64_t loopSeedMultiplier = 0xBF58476D1CE4E5B9ull;
    constexpr std::uint64_t loopConstant = 0x51ED270B27ull;

    constexpr int lowestLoopPitch = 36, highestLoopPitch = 96;
    constexpr double shortestLoopNote = 0.08, longestLoopNote = 3.9;
    constexpr float softestLoopNote = 0.35f;
    constexpr float velocityJitter = 0.06f;

    constexpr double captureWindow = 32.0;
    constexpr double shortestCapturedNote = 0.03;
    constexpr double shortestHeldNote = 0.06;

    // The splitmix64 output of a state: splitmix64 adds gamma before mixing.
    std::uint64_t finalise (std::uint64_t state) noexcept
    {
        return splitmix64 (state - gamma);
    }

    float uniformOf (std::uint64_t z) noexcept
    {
        // The top 24 bits fit a float exactly, so the result lies in 0 .. 1 - 2^-24 and cannot
        // round up to 1.
        return (float) (z >> 40) * 0x1.0p-24f;
    }

    std::uint64_t timesGamma (std::int32_t seedParameter) noexcept
    {
        // Widening through int64 keeps the sign, and the unsigned product wraps by definition: a
        // parameter of -1 gives 2^64 - gamma.
        return (std::uint64_t) (std::int64_t) seedParameter * gamma;
    }
}

int degreeToNote (int degree, const Scale& scale, int base) noexcept
{
    const int size = scale.size;
    // Rounds down, not toward zero: in a 7-note scale degree -1 is octave -1 and index (7 - 1) % 7
    // = 6, the top note one octave lower. The scale's size must not be 0.
    const int octave = (int) std::floor ((float) degree / (float) size);
    return scale.intervals[(size_t) ((size + degree % size) % size)] + 12 * octave + base;
}

std::uint64_t melodySeed (std::int32_t melodyCounter, std::int32_t seedParameter, std::uint64_t soundHash) noexcept
{
    return ((std::uint64_t) (std::int64_t) melodyCounter * melodySeedMultiplier) ^ timesGamma (seedParameter) ^ soundHash;
}

std::uint64_t loopSeedState (std::int32_t loopCounter, std::int32_t seedParameter, std::uint64_t soundHash) noexcept
{
    // The gamma added last cancels the one finalise subtracts, so the melody seed is splitmix64 of
    // the combined value itself.
    return (((std::uint64_t) (std::int64_t) loopCounter * loopSeedMultiplier) ^ timesGamma (seedParameter) ^ soundHash ^ loopConstant) + gamma;
}

void writeLoopPhrase (std::uint64_t seedState, const MelodySettings& settings, const BoardFeatures& features,
                      int keyRoot, int scaleIndex, int bars, LoopPhrase& out) noexcept
{
    const auto& scale = scaleAt (scaleIndex);
    out.clear();
    out.lengthBeats = 4.0 * bars;
    out.rootKey = keyRoot;
    out.scaleIndex = scaleIndex;

    const auto melody = writeMelody (finalise (seedState), settings, features, scale.size, bars);
    // Roots 0..5 give 60..65 and roots 6..11 give 54..59, which keeps the loop in one register
    // whatever the key.
    const int base = keyRoot + 48 + (keyRoot < 6 ? 12 : 0);
    for (int i = 0; i < melody.count; ++i)
    {
        const auto& note = melody.notes[(size_t) i];
        // Offset i + 1 leaves the state itself to the melody seed. The draw moves the velocity by
        // at most 0.03 either way.
        const float u = uniformOf (finalise (seedState + (std::uint64_t) (i + 1) * gamma));
        out.add ({ note.start,
                   std::clamp (note.length, shortestLoopNote, longestLoopNote),
                   std::clamp (degreeToNote (note.pitch, scale, base), lowestLoopPitch, highestLoopPitch),
                   std::clamp (note.velocity + (u - 0.5f) * velocityJitter, softestLoopNote, 1.0f) });
    }
}

bool sameLoopPhrase (const LoopPhrase& a, const LoopPhrase& b) noexcept
{
    // With both ends given, std::equal also compares the counts, so a phrase that is only the
    // beginning of the other is not equal.
    return a.lengthBeats == b.lengthBeats && a.rootKey == b.rootKey && a.scaleIndex == b.scaleIndex
        && std::equal (a.begin(), a.end(), b.begin(), b.end());
}

void writeCapturePhrase (const CaptureNote* played, int count, int keyRoot, int scaleIndex, LoopPhrase& out)
{
    out.clear();
    out.rootKey = keyRoot;
    out.scaleIndex = scaleIndex;
    out.lengthBeats = captureWindow;
    if (count <= 0)
        return;

    double latest = 0.0;
    for (int i = 0; i < count; ++i)
        latest = std::max (latest, played[i].beat);
    // The window ends on the next bar line after the last event: latest 10 gives 12, and latest 8
    // also gives 12, because the 0.01 pushes an event on a bar line into the following bar. A
    // short recording has a negative windowStart and so sits at the end of the 32 beats.
    const double end = 4.0 * std::ceil ((latest + 0.01) / 4.0);
    const double windowStart = end - captureWindow;

    struct Open
    {
        bool held = false;
        double start = 0.0;
        float velocity = 0.0f;
    };
    std::array<Open, 128> open {};

    for (int i = 0; i < count; ++i)
    {
        const auto& event = played[i];
        const int note = std::clamp (event.note, 0, 127);
        auto& started = open[(size_t) note];
        if (event.isNoteOn)
        {
            // A repeated note-on replaces the pending one, so the note counts from its latest
            // start.
            started = { true, event.beat, event.velocity };
        }
        else if (started.held)
        {
            // A note that began before the window is cut at its edge: with windowStart 8, a note
            // from 6 to 10 becomes start 0, length 2.
            if (event.beat > windowStart)
                out.add ({ std::max (started.start - windowStart, 0.0),
                           std::max (event.beat - std::max (windowStart, started.start), shortestCapturedNote),
                           note, started.velocity });
            started.held = false;
        }
    }
    for (int note = 0; note < 128; ++note)
    {
        const auto& started = open[(size_t) note];
        if (started.held)
            out.add ({ std::max (started.start - windowStart, 0.0),
                       std::max (end - std::max (windowStart, started.start), shortestHeldNote),
                       note, started.velocity });
    }

    // Notes were added in order of their note-offs, with the held ones last, so they must be put
    // in order of start.
    std::stable_sort (out.notes.begin(), out.notes.begin() + out.count,
                      [] (const PhraseNote& a, const PhraseNote& b) { return a.start < b.start; });
}

} // namespace tavrel
