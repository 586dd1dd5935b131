#pragma once

// The playable parameter set of the synthesizer, built from a SoundDesign. Fields
// `boardMixA` .. `formant` are continuous (morphed and glided); `archetype` .. `extraMod`
// are discrete (copied).

#include "sound/sound_design.h"

#include <cstdint>

namespace tavrel
{

enum RhythmMode : std::int32_t
{
    gateRhythm = 0,
    pumpRhythm = 1,
    filterRhythm = 2,
    panRhythm = 3,
    arpRhythm = 4,
    rhythmOff = 5
};

enum FilterType : std::int32_t
{
    lowPass24 = 0,
    lowPass12 = 1,
    bandPass = 2,
    filterOff = 3
};

enum LfoTarget : std::int32_t
{
    lfoNone = 0,
    lfoPitch = 1,
    lfoFilter = 2,
    lfoWaveMix = 3,
    lfoAmplitude = 4,
    lfoVowel = 5
};

struct SynthPatch
{
    // Continuous fields.
    float boardMixA = 0.2f;        // osc A: pure to board-shaped wavetable
    float detune = 8.0f;           // cents: unison spread, FM second operator, pluck second string
    float fmIndex = 0.5f;
    float cutoff = 3000.0f;        // Hz
    float filterEnv = 0.5f;        // octaves
    float attack = 0.002f;         // s
    float decay = 1.0f;            // s
    float pluckBrightness = 0.5f;
    float pitchEnv = 0.0f;         // semitones at the note start
    float boardMixB = 0.2f;
    float levelB = 0.3f;           // 0..1.5
    float fmIndexB = 0.5f;
    float resonance = 0.1f;
    float filterDecay = 0.3f;      // s
    float sustain = 0.5f;
    float release = 0.4f;          // s
    float pluckDamping = 0.5f;
    float vowel = 2.0f;            // 0..4
    float fmDecay = 0.5f;          // s
    float pluckDecay = 2.0f;       // s
    float pluckPosition = 0.2f;
    float formantShift = 1.0f;
    float vibratoDepth = 0.0f;     // semitones
    float vibratoRate = 5.0f;      // Hz
    float vibratoDelay = 0.2f;     // s
    float lfoDepth = 0.0f;
    float lfoRate = 1.0f;          // Hz
    float glide = 0.06f;           // s
    float drive = 0.0f;
    float lofi = 0.0f;
    float lofiBits = 12.0f;
    float chorus = 0.0f;
    float wobble = 0.0f;
    float delayMix = 0.0f;
    float delayFeedback = 0.3f;
    float reverbMix = 0.0f;
    float reverbSize = 0.7f;
    float reverbPreDelay = 0.02f;  // s
    float ott = 0.0f;              // multiband compressor amount
    float lowCut = 100.0f;         // Hz
    float width = 0.5f;
    float noise = 0.0f;
    float click = 0.0f;
    float level = 1.0f;
    float filterOffset = 0.0f;     // octaves, from the board influences
    float checkTremolo = 0.0f;     // 6.5 Hz tremolo depth while in check
    float rhythmDepth = 0.7f;
    float gate = 0.7f;             // open fraction of a step
    float fxDrive = 0.0f;
    float layerLevel = 0.0f;
    float pitchEnvTime = 0.035f;   // s
    float pluckSaturation = 0.0f;
    float haas = 0.0f;             // ms
    float levelA = 1.0f;
    float fineB = 0.0f;            // cents
    float syncRatio = 0.0f;        // osc B hard-synced to A when above 1
    float ringMod = 0.0f;
    float phaseMod = 0.0f;
    float formant = 0.0f;

    // Discrete fields.
    std::int32_t archetype = 0;
    std::int32_t engine = wavetableKind;
    std::int32_t unison = 1;
    std::int32_t intervalB = 0;    // semitones
    std::int32_t filterType = lowPass24;
    std::int32_t lfoTarget = lfoNone;
    std::int32_t delayDivision = 1;  // 0.5, 0.75, 1, 1/3 or 1.5 beats
    float fmRatio1 = 1.0f;
    float fmRatio2 = 2.0f;
    float fmRatio3 = 1.0f;
    alignas (4) bool mono = false;
    std::int32_t rhythmMode = gateRhythm;
    std::int32_t rhythmRate = 0;   // 0..3
    std::int32_t steps = 16;
    std::int32_t arpMode = 0;
    std::int32_t arpOctaves = 1;
    std::int32_t rhythmMask = 0xFFFF;   // step i sounds when bit i is set
    float density = 0.5f;
    float rotation = 0.0f;
    float swing = 0.0f;
    std::int32_t characterA = -1;
    std::int32_t characterB = -1;
    std::int32_t layerInterval = 12;
    std::int32_t pitchA = 0;
    std::int32_t articulation = -1;
    std::int32_t extraMod = 0;     // 0 none, 1 sync, 2 ring, 3 phase mod, 4 formant
};

static_assert (sizeof (SynthPatch) == 85 * 4);

// The patch of a design; depth 0..1 (the "influence" control) scales how far the genes
// move each setting from the middle of its archetype's range.
void buildPatch (const SoundDesign& design, float depth, SynthPatch& out) noexcept;

// Moves the continuous fields of `a` toward `b` by t and copies b's discrete fields.
void morphPatch (SynthPatch& a, const SynthPatch& b, float t) noexcept;

// Euclidean rhythm: `steps` steps with steps x density hits spread evenly, rotated.
std::int32_t euclidMask (std::int32_t steps, float density, float rotation) noexcept;

// One character modifier 0..12 of an instrument family.
void applyFamilyCharacter (SynthPatch& patch, int modifier, bool waveKind, bool characterArchetype) noexcept;

} // namespace tavrel
