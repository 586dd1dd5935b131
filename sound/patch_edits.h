#pragma once

// The user's sound edits and the board influences on top of a built patch, and the
// controls a synthesizer renders each block with. A patch is always made in the order
// buildPatch, applyPatchOverrides, applyBoardInfluences.

#include "sound/synth_patch.h"

#include <cstdint>

namespace tavrel
{

// The user's sound edits: unset choices are -1, multipliers 1, offsets 0.
struct PatchOverrides
{
    std::int32_t rhythmMode = -1;
    std::int32_t rhythmRate = -1;
    std::int32_t arpMode = -1;
    std::int32_t hits = -1;
    std::int32_t rotate = -1;
    float gate = -1.0f;
    float swing = 0.0f;
    float attack = 1.0f;
    float drive = 0.0f;
    float width = 1.0f;
    std::int32_t pitchA = 0;       // semitone + 12 x octave
    std::int32_t pitchB = 0;
    std::int32_t pitchL = 0;
    float detuneA = 1.0f;
    float fineB = 0.0f;
    float levelA = 1.0f;
    float levelB = 1.0f;
    float layerAdd = 0.0f;
    std::int32_t filterType = -1;
    float res = 0.0f;
    float decay = 1.0f;
    float sustain = 0.0f;
    float fenvAmt = 0.0f;
    float fdecay = 1.0f;
    float pitchAmt = 0.0f;
    float pitchTime = 1.0f;
    bool fxChorus = true;
    bool fxDelay = true;
    bool fxReverb = true;
    bool fxDist = true;
    bool fxComp = true;
    float chorusAmt = 1.0f;        // 0..2, 1 neutral
    float delayFb = 0.0f;
    float size = 0.0f;
    float lofiAdd = 0.0f;
    float wobbleAdd = 0.0f;
    float ottAmt = 1.0f;           // 0..2, 1 neutral
    float haasAdd = 0.0f;          // ms
    std::int32_t delayTime = -1;
    std::int32_t lfoTarget = -1;
    float lfoRate = 1.0f;
    float lfoDepth = 0.0f;
    float vibrato = 1.0f;
    float glide = 1.0f;
    std::int32_t voiceMode = -1;   // 0 poly, 1 mono
    float infMaterial = 0.7f;
    float infSpace = 0.5f;
    float infKing = 0.6f;
    float infMobility = 0.5f;
    float infCenter = 0.5f;
    float infActivity = 0.5f;
};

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
    float influence = 0.7f;
    float volume = 0.5f;           // linear output gain
    float tone = 2500.0f;          // Hz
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
    double tempo = 120.0;
};

// Applies the user's edits to a built patch. An edit outside its parameter's range acts
// as the nearest valid value, a NaN as the default; every field of the result is in range.
void applyPatchOverrides (SynthPatch& patch, const PatchOverrides& edits) noexcept;

// Lets the position's features push the sound by the edits' influence weights and
// `amount` (the "influence" control); returns the new `filterEnv`. Values outside their
// ranges are clamped and NaNs take the defaults, so every field of the result is in range.
float applyBoardInfluences (SynthPatch& patch, const BoardFeatures& features, bool inCheck,
                            const PatchOverrides& weights, float amount, float humanSide) noexcept;

} // namespace tavrel
