#pragma once

// The 33 instruments a position can turn into: each one's engine, the lists its
// discrete choices come from and the range every continuous setting may take, and the
// picks of one for a position.

#include "chess/position.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace tavrel
{

constexpr int numArchetypes = 33;

// Archetype indices, in table order.
enum ArchetypeIndex : int
{
    rageLead, synthLead, hardBell, brass, gritPluck, guitar, darkKeys, choir, horrorStrings, darkPad,
    flute, sitar, orchHit, voxChop, pluggBell, airPad, subBass, eightOhEight, reese, growlBass,
    pluckBass, fuzzBass, sawLead, whistle, siren, kalimba, musicBox, piano, organ, harp, stab,
    ghost, ePiano
};

// The six basses, Sub Bass .. Fuzz Bass.
constexpr bool isBassArchetype (int index) noexcept { return index >= subBass && index <= fuzzBass; }

// A {min, max} range of one setting; min equals max for a fixed value.
struct ValueRange
{
    float min = 0.0f;
    float max = 0.0f;
};

// A short list of choices; an entry may repeat, which makes it more likely to be picked.
template <typename T>
struct ChoiceList
{
    static constexpr int capacity = 8;

    std::array<T, capacity> values {};
    std::int32_t count = 0;

    constexpr ChoiceList() noexcept = default;

    constexpr ChoiceList (std::initializer_list<T> entries) noexcept
    {
        for (const T entry : entries)
            if (count < capacity)
                values[(size_t) count++] = entry;
    }

    constexpr int size() const noexcept { return count; }
    constexpr T operator[] (int index) const noexcept { return values[(size_t) index]; }

    // The entry at fraction x of the list: index min(trunc(count x), count - 1);
    // x below 0 (or NaN) gives the first entry.
    constexpr T pick (float x) const noexcept
    {
        const int index = x > 0.0f ? (int) ((float) count * std::min (x, 1.0f)) : 0;
        return values[(size_t) std::clamp (index, 0, std::max (count - 1, 0))];
    }

    constexpr const T* begin() const noexcept { return values.data(); }
    constexpr const T* end() const noexcept { return values.data() + count; }
};

// One instrument. Ranges are read by the genes when a patch is built; `cutoff` and
// `lowCut` are exponential ranges, `unison` holds whole numbers.
struct SoundArchetype
{
    std::int32_t kind = 0;                       // 0 wavetable, 1 FM, 2 pluck, 3 vocal
    ChoiceList<std::int32_t> wavesA { 2 };       // Waveform numbers
    ChoiceList<std::int32_t> wavesB { 2 };
    ChoiceList<std::int32_t> intervalsB { 0 };   // semitones
    ChoiceList<std::int32_t> delayDivisions { 1 };
    ChoiceList<float> fmRatios1 { 1.0f };
    ChoiceList<float> fmRatios2 { 2.0f };
    ChoiceList<float> fmRatios3 { 1.0f };
    ValueRange boardMixA { 0.0f, 0.0f };
    ValueRange unison { 1.0f, 1.0f };
    ValueRange detune { 0.0f, 0.0f };
    ValueRange fmIndex { 0.0f, 0.0f };
    ValueRange cutoff { 2000.0f, 2000.0f };
    ValueRange filterEnv { 0.0f, 0.0f };
    ValueRange attack { 0.002f, 0.002f };
    ValueRange decay { 1.0f, 1.0f };
    ValueRange pluckBrightness { 0.5f, 0.5f };
    ValueRange pitchEnv { 0.0f, 0.0f };
    ValueRange boardMixB { 0.0f, 0.0f };
    ValueRange levelB { 0.0f, 0.0f };
    ValueRange fmIndexB { 0.0f, 0.0f };
    ValueRange resonance { 0.0f, 0.0f };
    ValueRange filterDecay { 0.3f, 0.3f };
    ValueRange sustain { 0.5f, 0.5f };
    ValueRange release { 0.3f, 0.3f };
    ValueRange pluckDamping { 0.5f, 0.5f };
    ValueRange vowel { 0.0f, 0.0f };
    ValueRange fmDecay { 0.5f, 0.5f };
    ValueRange pluckDecay { 2.0f, 2.0f };
    ValueRange pluckPosition { 0.2f, 0.2f };
    ValueRange formantShift { 1.0f, 1.0f };
    ValueRange vibratoDepth { 0.0f, 0.0f };
    ValueRange vibratoRate { 5.0f, 5.0f };
    ValueRange vibratoDelay { 0.2f, 0.2f };
    ValueRange lfoDepth { 0.0f, 0.0f };
    ValueRange lfoRate { 1.0f, 1.0f };
    ValueRange glide { 0.06f, 0.06f };
    ValueRange drive { 0.0f, 0.0f };
    ValueRange lofi { 0.0f, 0.0f };
    ValueRange chorus { 0.0f, 0.0f };
    ValueRange wobble { 0.0f, 0.0f };
    ValueRange delayMix { 0.0f, 0.0f };
    ValueRange delayFeedback { 0.3f, 0.3f };
    ValueRange reverbMix { 0.0f, 0.0f };
    ValueRange reverbSize { 0.7f, 0.7f };
    ValueRange reverbPreDelay { 0.01f, 0.02f };
    ValueRange ott { 0.0f, 0.0f };
    ValueRange lowCut { 150.0f, 150.0f };
    ValueRange width { 0.5f, 0.5f };
    ValueRange noise { 0.0f, 0.0f };
    ValueRange click { 0.0f, 0.0f };
    ValueRange lofiBits { 10.0f, 12.0f };
    ValueRange fxDrive { 0.0f, 0.0f };
    ChoiceList<std::int32_t> layerIntervals { 12 };   // semitones
    ValueRange layerLevel { 0.0f, 0.0f };
    ValueRange pluckSaturation { 0.0f, 0.0f };
    ValueRange haas { 0.0f, 0.0f };
    ValueRange pitchEnvTime { 0.035f, 0.035f };
    ChoiceList<std::int32_t> rhythmModes { 5 };       // 0 Gate, 1 Pump, 2 Filter, 3 Pan, 4 Arp, 5 Off
    ChoiceList<std::int32_t> rhythmRates { 0, 1 };
    ValueRange density { 0.35f, 0.65f };
    ValueRange rhythmDepth { 0.6f, 0.9f };
    ValueRange gate { 0.5f, 0.85f };
    std::int32_t filterType = 0;                 // 0 LP24, 1 LP12, 2 BP, 3 off
    std::int32_t lfoTarget = 0;                  // 0 none, 1 pitch, 2 filter, 3 wave mix, 4 amplitude, 5 vowel
    bool mono = false;
    float level = 1.0f;
};

// The 33 records in index order, built on the first call (from any thread) and
// read without locks afterwards.
const SoundArchetype* getSoundArchetypes() noexcept;

// An archetype index from a caller or a stored value, clamped to 0..32.
constexpr int clampArchetype (int index) noexcept { return std::clamp (index, 0, numArchetypes - 1); }

// The record of an archetype index; out-of-range indices are clamped.
const SoundArchetype& soundArchetype (int index) noexcept;

// The instrument names: the choices of the "category" parameter after "Auto".
inline constexpr std::array<const char*, numArchetypes> archetypeNames {
    "Rage Lead", "Synth Lead", "Hard Bell", "Brass", "Grit Pluck", "Guitar", "Dark Keys", "Choir",
    "Horror Strings", "Dark Pad", "Flute", "Sitar", "Orch Hit", "Vox Chop", "Plugg Bell", "Air Pad",
    "Sub Bass", "808", "Reese", "Growl Bass", "Pluck Bass", "Fuzz Bass", "Saw Lead", "Whistle",
    "Siren", "Kalimba", "Music Box", "Piano", "Organ", "Harp", "Stab", "Ghost", "E-Piano"
};

// The name of an archetype index; out-of-range indices are clamped.
const char* archetypeName (int index) noexcept;

// "Lead", "Bell", "Orch", "Pluck", "Keys", "Vocal", "Pad" or "Bass"; any index outside
// 0..32 gives "Bass".
const char* archetypeFamilyName (int index) noexcept;

// Weights of the automatic pick, one row per vibe (0 Hard, 1 Mixed, 2 Smooth). A weight
// of 0 is never picked: the basses only play when chosen, Plugg Bell and Air Pad never
// under Hard.
inline constexpr std::array<std::array<float, numArchetypes>, 3> ArchetypeWeights { {
    { 11, 10, 12, 11, 9, 7, 8, 6, 8, 7, 5,   8, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0,   9, 6, 6, 7, 3, 6, 5, 5, 9, 6, 4 },
    { 8, 8, 8, 7, 7, 7, 7, 6, 7, 7, 6,       7, 6, 6, 6, 5, 0, 0, 0, 0, 0, 0,   7, 7, 6, 7, 6, 7, 6, 6, 7, 6, 8 },
    { 2, 4, 3, 2, 3, 7, 8, 6, 8, 9, 8,       5, 2, 4, 12, 12, 0, 0, 0, 0, 0, 0, 3, 8, 2, 9, 10, 9, 6, 9, 2, 7, 11 },
} };

// The weighted pick: the first archetype whose running share of row `vibe` (clamped to
// 0..2) exceeds `gene`, skipping weights of 0; 0 when rounding leaves none.
int pickArchetype (int vibe, float gene) noexcept;

// Every instrument allowed: bits 0..32.
inline constexpr std::uint64_t allArchetypesMask = (1ull << numArchetypes) - 1;

// The pick when the user allows only some instruments: one of the archetypes whose bit
// is set in `mask` (bits 0..32), chosen by the seed and the board's placement alone (the
// side to move does not change it); -1 when no bit is set, which leaves the choice to
// the weighted pick.
int pickArchetypeFromMask (std::uint64_t mask, const ChessPosition& position, std::uint32_t seed);

} // namespace tavrel
