#pragma once

// The user's sound edits and the board influences on top of a built patch. A patch is
// always made in the order buildPatch, applyPatchOverrides, applyBoardInfluences, which
// buildPlayablePatch runs for everyone who needs one.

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

// Applies the user's edits to a built patch. An edit outside its parameter's range acts
// as the nearest valid value, a NaN as the default; every field of the result is in range.
void applyPatchOverrides (SynthPatch& patch, const PatchOverrides& edits) noexcept;

// Lets the position's features push the sound by the edits' influence weights and
// `amount` (the "influence" control); returns the new `filterEnv`. Values outside their
// ranges are clamped and NaNs take the defaults, so every field of the result is in range.
float applyBoardInfluences (SynthPatch& patch, const BoardFeatures& features, bool inCheck,
                            const PatchOverrides& weights, float amount, float humanSide) noexcept;

// The patch a sound plays: built from the design at `influence` depth, with the user's
// edits and the board's influences on top, for the user playing `humanSide`.
void buildPlayablePatch (const SoundDesign& design, const PatchOverrides& edits, float influence, float humanSide,
                         SynthPatch& out) noexcept;

} // namespace tavrel
