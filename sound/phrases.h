#pragma once

// The melody, arpeggio and chord writers: a 64-bit seed, the six melody shape
// settings and the board features give one to eight bars of notes whose pitches are
// scale degrees. Pure functions into fixed-capacity records; the same inputs always
// give the same phrase.

#include "sound/sound_design.h"

#include <array>
#include <cstdint>

namespace tavrel
{

struct PhraseNote
{
    double start = 0.0;     // beats from the phrase start
    double length = 0.25;   // beats
    std::int32_t pitch = 0;
    float velocity = 0.8f;  // 0..1

    bool operator== (const PhraseNote&) const = default;
};

// Notes of a phrase with a fixed capacity; a full list drops further notes silently.
template <int noteCapacity, std::int32_t defaultPitch>
struct PhraseNoteList
{
    static constexpr int capacity = noteCapacity;

    std::array<PhraseNote, capacity> notes;
    std::int32_t count = 0;

    PhraseNoteList() noexcept { notes.fill (PhraseNote { 0.0, 0.25, defaultPitch, 0.8f }); }

    void clear() noexcept { count = 0; }

    void add (const PhraseNote& note) noexcept
    {
        if (count < capacity)
            notes[(size_t) count++] = note;
    }

    const PhraseNote* begin() const noexcept { return notes.data(); }
    const PhraseNote* end() const noexcept { return notes.data() + count; }
};

// A melody, arpeggio or chord phrase: pitches are scale degrees above the root
// (negative below it; degree `scaleSize` is the octave), sorted by start.
struct PhraseBuffer : PhraseNoteList<192, 0>
{
    double lengthBeats = 4.0;
};

// The looped phrase: pitches are MIDI notes made in `rootKey` and `scaleIndex`.
struct LoopPhrase : PhraseNoteList<256, 60>
{
    double lengthBeats = 16.0;
    std::int32_t rootKey = 0;
    std::int32_t scaleIndex = 0;
};

// The melody shape settings, each 0..1 ("melDensity" .. "melSwing"), and the bars
// of a melody, arpeggio or chord phrase (1, 2 or 4).
struct MelodySettings
{
    std::int32_t bars = 2;
    float density = 0.5f;
    float range = 0.45f;
    float triplets = 0.35f;
    float octave = 0.3f;
    float ghost = 0.3f;
    float swing = 0.0f;
};

// A melody of `bars` bars (clamped to 1..8; the settings' `bars` is not read).
// `scaleSize` is the number of notes in the scale: 5 or 7.
PhraseBuffer writeMelody (std::uint64_t seed, const MelodySettings&, const BoardFeatures&,
                          int scaleSize, int bars) noexcept;

// A melody of 1, 2 or 4 bars as the settings' `bars` asks (above 2 means 4).
PhraseBuffer writeMelodyPhrase (std::uint64_t seed, const MelodySettings&, const BoardFeatures&,
                                int scaleSize) noexcept;

// An arpeggio over the triad and, with range, its extensions; writes the chosen
// pattern 0..4 to `patternOut` when it is given.
PhraseBuffer writeArpPhrase (std::uint64_t seed, const MelodySettings&, const BoardFeatures&,
                             int scaleSize, int* patternOut = nullptr) noexcept;

// Chords on a rhythm, or one sustained chord a bar when the density is low.
PhraseBuffer writeChordPhrase (std::uint64_t seed, const MelodySettings&, const BoardFeatures&,
                               int scaleSize) noexcept;

// The chord tone of the chord on degree `chordRoot` nearest to `degree`: root, third
// and fifth in a seven-note scale, degrees 0, 2 and 3 above the root in a pentatonic.
// At equal distance an even distance goes up and an odd one down.
int nearestChordTone (int degree, int chordRoot, int scaleSize) noexcept;

} // namespace tavrel
