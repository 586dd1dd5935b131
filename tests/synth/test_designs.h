#pragma once

// Sound designs for the synthesizer's tests, with every wavetable drawn by hand: the
// voices only read the tables, so a sine or a saw per level is all a test needs.

#include "sound/sound_design.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace tavrel::test
{

// Every level of every table holds the harmonics 1 .. min(top, 64 >> level) with
// amplitude 1 / n^slope, normalised so level 0 peaks near 1.
inline std::unique_ptr<SoundDesign> harmonicDesign (int lowest, int top, double slope)
{
    auto design = std::make_unique<SoundDesign>();
    auto& set = design->tables[0];
    for (int level = 0; level < WavetableSet::numLevels; ++level)
        for (int j = 0; j < WavetableSet::cycleLength; ++j)
        {
            double sum = 0.0;
            for (int n = lowest; n <= std::min (top, WavetableSet::maxHarmonic >> level); ++n)
                sum += std::sin (2.0 * std::numbers::pi * n * j / WavetableSet::cycleLength) / std::pow (n, slope);
            set.levels[(size_t) level][(size_t) j] = (float) sum;
        }

    float peak = 1e-6f;
    for (const float x : set.levels[0])
        peak = std::max (peak, std::abs (x));
    for (auto& level : set.levels)
    {
        for (auto& x : level)
            x /= peak;
        level[WavetableSet::cycleLength] = level[0];
    }
    for (size_t t = 1; t < design->tables.size(); ++t)
        design->tables[t] = set;
    return design;
}

// A sine at the fundamental, or at one harmonic of it.
inline std::unique_ptr<SoundDesign> sineDesign (int harmonic = 1) { return harmonicDesign (harmonic, harmonic, 0.0); }

// Every table holds a constant 1: a plain voice then sounds its envelope as its level,
// so where a note starts and where it is released show to the sample.
inline std::unique_ptr<SoundDesign> constantDesign()
{
    auto design = std::make_unique<SoundDesign>();
    for (auto& set : design->tables)
        for (auto& level : set.levels)
            level.fill (1.0f);
    return design;
}

inline std::unique_ptr<SoundDesign> sawDesign() { return harmonicDesign (1, WavetableSet::maxHarmonic, 1.0); }

} // namespace tavrel::test
