#pragma once

// Keys and scales: the six scales that every phrase, snapped note and keyboard tint
// uses, the choice texts of the key and scale parameters, and the key and scale that
// a position's genes choose. Plain tables and functions, safe on the audio thread.

#include "sound/sound_design.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavrel
{

struct Scale
{
    const char* name;
    std::int32_t size;                       // 7, or 5 for the pentatonic
    std::array<std::int32_t, 7> intervals;   // semitones above the root, ascending; the first `size` are used
};

constexpr int numScales = 6;

// Indexed by scale index 0..5.
inline constexpr std::array<Scale, numScales> ScaleTable { {
    { "Minor",          7, { 0, 2, 3, 5, 7, 8, 10 } },
    { "Harmonic Minor", 7, { 0, 2, 3, 5, 7, 8, 11 } },
    { "Dorian",         7, { 0, 2, 3, 5, 7, 9, 10 } },
    { "Phrygian",       7, { 0, 1, 3, 5, 7, 8, 10 } },
    { "Minor Pent.",    5, { 0, 3, 5, 7, 10 } },
    { "Major",          7, { 0, 2, 4, 5, 7, 9, 11 } },
} };

// Choice texts of the "scale" parameter: choice c > 0 selects scale index c - 1.
inline constexpr std::array<const char*, numScales + 1> ScaleChoices = [] {
    std::array<const char*, numScales + 1> choices { "Board" };
    for (size_t i = 0; i < ScaleTable.size(); ++i)
        choices[i + 1] = ScaleTable[i].name;
    return choices;
}();

// Choice texts of the "root" parameter: choice c > 0 selects key c - 1 (key 0 is C).
inline constexpr std::array<const char*, 13> KeyChoices {
    "Board", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

// The scale of an index; indices outside 0..5 are clamped, so 9 reads as Major.
constexpr const Scale& scaleAt (int scaleIndex) noexcept
{
    return ScaleTable[(size_t) std::clamp (scaleIndex, 0, numScales - 1)];
}

// True when the pitch class of `note` lies in `scale` built on `root` (any integers).
bool isInScale (int note, int root, int scale) noexcept;

// Key 0..11 and scale index 0..5 from genes 16 and 17 of `genesBoth`; Minor and
// Minor Pent. come up twice as often as the other scales.
void keyAndScaleFromGenes (const SoundDesign&, int& key, int& scale) noexcept;

// The nearest scale note, looking below before above (a note midway goes down),
// clamped to 0..127. Runs on the audio thread for incoming notes: no allocation.
int snapToScale (int note, int root, int scale) noexcept;

} // namespace tavrel
