#pragma once

// Band-limited single-cycle wavetables: seven mip levels rendered additively from a
// harmonic spectrum, with a guard sample so interpolation never wraps.

#include "chess/position.h"

#include <array>
#include <cstdint>

namespace tavrel
{

enum Waveform : std::int32_t
{
    sineWave = 0,
    triangleWave = 1,
    sawWave = 2,
    squareWave = 3,
    hollowWave = 4,
    organWave = 5,
    softSawWave = 6,
    pulseWave = 7
};

struct WavetableSet
{
    static constexpr int numLevels = 7;
    static constexpr int cycleLength = 2048;
    static constexpr int maxHarmonic = 64;

    // Level i holds harmonics 1 .. 64 >> i; sample 2048 repeats sample 0.
    std::array<std::array<float, cycleLength + 1>, numLevels> levels {};
};

using HarmonicSpectrum = std::array<float, WavetableSet::maxHarmonic + 1>;   // index = harmonic; [0] is DC, unused

// Fills the pure set from the waveform's recipe and the shaped set from the recipe mixed
// with the board spectrum of `source` (+1 white pieces, -1 black, 0 all).
void buildWavetable (int waveform, int source, int evolve, const ChessPosition&, WavetableSet& pure, WavetableSet& shaped) noexcept;

// Additive render of every level, normalised so level 0 peaks at 1.
void renderWavetableSet (const HarmonicSpectrum&, WavetableSet& out) noexcept;

// The harmonic recipe of a waveform (Soft Saw for unknown numbers).
HarmonicSpectrum waveformSpectrum (int waveform) noexcept;

// Board spectra: the subtle one for evolve 0, the other for evolve 1 and 2.
HarmonicSpectrum boardSpectrumSubtle (const ChessPosition&, int source) noexcept;
HarmonicSpectrum boardSpectrumEvolve (const ChessPosition&, int source) noexcept;

} // namespace tavrel
