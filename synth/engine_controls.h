#pragma once

// The controls a synthesizer renders each block with.

#include "sound/patch_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrel
{

inline constexpr double defaultTempo = 120.0;

// A tempo the synthesizer can divide by: one that is not finite or not positive (a host
// that gives none) counts as 120 bpm, any other is held within 20..999 bpm.
inline double usableTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm > 0.0 ? std::clamp (bpm, 20.0, 999.0) : defaultTempo;
}

// The "tone" control at which a patch's filter plays its own cutoff.
inline constexpr float neutralToneHz = 2500.0f;

// How far the voices move a patch's cutoff before their envelope and modulation touch it:
// by the tone control against its neutral value and by a filter offset in octaves.
inline float cutoffScale (float toneHz, float filterOffsetOctaves) noexcept
{
    return std::exp2 (filterOffsetOctaves) * toneHz / neutralToneHz;
}

// The cutoff the voices start from, in Hz: what the views show for the filter. Without
// the offset it is the cutoff before the board's influences move it.
inline float playedCutoff (const SynthPatch& patch, float toneHz, bool withFilterOffset) noexcept
{
    return cutoffScale (toneHz, withFilterOffset ? patch.filterOffset : 0.0f) * patch.cutoff;
}

// What a synthesizer renders one block with: the edits, four per-block modulations,
// the move-sound factors and the global performance settings.
struct EngineControls
{
    PatchOverrides edits;
    float timePressure = 0.0f;     // 0..1 urgency of the running chess clock
    float modWheel = 0.0f;
    float filterShift = 0.0f;      // octaves
    float lofiBoost = 0.0f;
    float moveSoundLength = 1.0f;
    float moveSoundGlide = 0.5f;
    float reverb = 0.3f;
    float delay = 0.25f;
    float influence = defaultInfluence;
    float volume = 0.5f;           // linear output gain
    float tone = neutralToneHz;
    float release = 0.5f;
    float moves = 0.5f;            // move-sound level
    float humanSide = 1.0f;        // +1 the user plays White, -1 Black
    float rhythm = 0.8f;
    float velBright = 0.5f;
    float velDrive = 0.25f;
    float morph = 0.0f;
    std::int32_t modTarget = 0;
    std::int32_t glideMode = 0;
    bool freeze = false;
    bool eco = false;
    double tempo = defaultTempo;
};

} // namespace tavrel
