#pragma once

// What a chess position contributes to a sound: genes, archetype, waveforms,
// board features and four band-limited wavetable sets. Built whole for every
// position, off the audio thread, and handed over through a TripleBuffer.

#include "chess/position.h"
#include "sound/wavetables.h"

#include <cstdint>
#include <memory>

namespace tavrel
{

// Eight measures of a position; `material` lies in (-1, 1), the others in [0, 1].
struct BoardFeatures
{
    float material = 0.0f;
    float mobility = 0.5f;
    float tension = 0.0f;
    float kingDanger = 0.0f;
    float phase = 1.0f;
    float space = 0.0f;
    float centre = 0.0f;
    float activity = 0.0f;
};

// The archetype's synthesis engine.
enum SynthesisKind : std::int32_t
{
    wavetableKind = 0,
    fmKind = 1,
    pluckKind = 2,
    vocalKind = 3
};

struct SoundDesign
{
    std::array<WavetableSet, 4> tables {};   // osc A pure, osc A board-shaped, osc B pure, osc B board-shaped
    std::array<float, 12> genesWhite {};
    std::array<float, 12> genesBlack {};
    std::array<float, 26> genesBoth {};
    std::uint64_t hash = 0;
    std::int32_t archetype = 0;
    std::int32_t waveA = 0;
    std::int32_t waveB = 0;
    std::int32_t kind = wavetableKind;
    std::int32_t evolve = 1;               // 0 Subtle, 1 Evolve, 2 Wild
    BoardFeatures features;
    bool inCheck = false;
};

// One step of the splitmix64 finaliser: the hash behind every derived random choice.
constexpr std::uint64_t splitmix64 (std::uint64_t value) noexcept
{
    std::uint64_t x = value + 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Writes `count` genes of the pieces passing `sideFilter` (+1 white, -1 black, 0 all)
// and returns the hash of the counted pieces.
std::uint64_t positionGenes (const ChessPosition&, int sideFilter, std::uint64_t seed, float mutation,
                             float* out, int count) noexcept;

// What a sound is built from besides its position. The defaults are the instrument's
// with every parameter at its default.
struct SoundSettings
{
    float mutation = 0.85f;   // 0 smooth, bell-shaped genes .. 1 raw hash genes
    int archetype = -1;       // < 0 lets the weighted pick choose; above 32 is clamped
    int seed = 0;
    int vibe = 0;             // the weighted pick's leaning: 0 Hard, 1 Mixed, 2 Smooth (clamped)
    int shapeA = -1;          // a Waveform that oscillator A must play; < 0 keeps the pick
    int shapeB = -1;
    int srcA = white;         // whose pieces shape oscillator A's table: white, black or 0 for both
    int srcB = black;
    int evolve = 1;           // 0 Subtle, 1 Evolve, 2 Wild; stored clamped to 0..2
};

// Fills every field of `out` from the position and the settings; returns `inCheck`.
bool buildSoundDesign (const ChessPosition& position, const SoundSettings& settings, SoundDesign& out) noexcept;

// The eight board features of a position.
BoardFeatures measureBoardFeatures (const ChessPosition&) noexcept;

// Two default sound designs (sound A and morph sound B of an offline render), on the heap:
// a SoundDesign is far too large for a thread's stack.
std::unique_ptr<SoundDesign[]> makeSoundDesignPair();

} // namespace tavrel
