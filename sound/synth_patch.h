#pragma once

// The playable parameter set of the synthesizer, built from a SoundDesign. Fields
// `boardMixA` .. `formant` are continuous (morphed and glided); `archetype` .. `extraMod`
// are discrete (copied).

#include "sound/archetypes.h"
#include "sound/sound_design.h"

#include <array>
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

enum ArpMode : std::int32_t
{
    arpUp = 0,
    arpDown = 1,
    arpUpDown = 2,
    arpRandom = 3,
    arpPlayed = 4   // the keys in the order they were pressed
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

// Steps of the pattern at rhythm rate 0..3 (1/16, 1/8, 1/8T, 1/4).
inline constexpr std::array<std::int32_t, 4> stepsPerRate { 16, 16, 12, 8 };

// A pattern has at most 32 steps, one bit of `rhythmMask` each.
constexpr std::int32_t maxPatternSteps = 32;

// Transpositions and intervals in semitones stay within five octaves either way.
constexpr std::int32_t maxTranspose = 60;

// The range of one float field that the synthesizer accepts.
struct PatchFloatRange
{
    float SynthPatch::* field;
    float min;
    float max;
};

struct PatchIntRange
{
    std::int32_t SynthPatch::* field;
    std::int32_t min;
    std::int32_t max;
};

// Fields `boardMixA` .. `formant`: the first entries of patchFloatRanges.
constexpr int numContinuousPatchFields = 59;

// Every float field with the range the synthesizer accepts: the continuous fields in patch
// order, then the discrete floats. The ranges hold every value the patch code makes from
// valid settings; they are there to stop faulty ones.
inline constexpr auto patchFloatRanges = std::to_array<PatchFloatRange> ({
    { &SynthPatch::boardMixA, 0.0f, 1.0f },
    { &SynthPatch::detune, 0.0f, 200.0f },
    { &SynthPatch::fmIndex, 0.0f, 8.0f },
    { &SynthPatch::cutoff, 10.0f, 20000.0f },
    { &SynthPatch::filterEnv, -2.0f, 6.0f },
    { &SynthPatch::attack, 0.0001f, 10.0f },
    { &SynthPatch::decay, 0.02f, 20.0f },
    { &SynthPatch::pluckBrightness, 0.0f, 1.0f },
    { &SynthPatch::pitchEnv, -12.0f, 24.0f },
    { &SynthPatch::boardMixB, 0.0f, 1.0f },
    { &SynthPatch::levelB, 0.0f, 1.5f },
    { &SynthPatch::fmIndexB, 0.0f, 8.0f },
    { &SynthPatch::resonance, 0.0f, 1.0f },
    { &SynthPatch::filterDecay, 0.01f, 20.0f },
    { &SynthPatch::sustain, 0.0f, 1.0f },
    { &SynthPatch::release, 0.001f, 20.0f },
    { &SynthPatch::pluckDamping, 0.0f, 1.0f },
    { &SynthPatch::vowel, 0.0f, 4.0f },
    { &SynthPatch::fmDecay, 0.001f, 20.0f },
    { &SynthPatch::pluckDecay, 0.01f, 20.0f },
    { &SynthPatch::pluckPosition, 0.0f, 1.0f },
    { &SynthPatch::formantShift, 0.5f, 2.0f },
    { &SynthPatch::vibratoDepth, 0.0f, 4.0f },
    { &SynthPatch::vibratoRate, 0.0f, 20.0f },
    { &SynthPatch::vibratoDelay, 0.0f, 5.0f },
    { &SynthPatch::lfoDepth, 0.0f, 4.0f },          // a pitch LFO swings by semitones
    { &SynthPatch::lfoRate, 0.0f, 50.0f },
    { &SynthPatch::glide, 0.0f, 5.0f },
    { &SynthPatch::drive, 0.0f, 1.0f },
    { &SynthPatch::lofi, 0.0f, 1.0f },
    { &SynthPatch::lofiBits, 1.0f, 16.0f },
    { &SynthPatch::chorus, 0.0f, 1.0f },
    { &SynthPatch::wobble, 0.0f, 1.0f },
    { &SynthPatch::delayMix, 0.0f, 1.0f },
    { &SynthPatch::delayFeedback, 0.0f, 0.9f },
    { &SynthPatch::reverbMix, 0.0f, 1.0f },
    { &SynthPatch::reverbSize, 0.0f, 1.0f },
    { &SynthPatch::reverbPreDelay, 0.0f, 0.12f },
    { &SynthPatch::ott, 0.0f, 1.0f },
    { &SynthPatch::lowCut, 10.0f, 2000.0f },
    { &SynthPatch::width, 0.0f, 1.5f },
    { &SynthPatch::noise, 0.0f, 1.0f },
    { &SynthPatch::click, 0.0f, 1.0f },
    { &SynthPatch::level, 0.0f, 8.0f },
    { &SynthPatch::filterOffset, -8.0f, 8.0f },
    { &SynthPatch::checkTremolo, 0.0f, 1.0f },
    { &SynthPatch::rhythmDepth, 0.0f, 1.0f },
    { &SynthPatch::gate, 0.0f, 1.0f },
    { &SynthPatch::fxDrive, 0.0f, 1.0f },
    { &SynthPatch::layerLevel, 0.0f, 1.0f },
    { &SynthPatch::pitchEnvTime, 0.005f, 5.0f },
    { &SynthPatch::pluckSaturation, 0.0f, 1.0f },
    { &SynthPatch::haas, 0.0f, 28.0f },
    { &SynthPatch::levelA, 0.0f, 2.0f },
    { &SynthPatch::fineB, -100.0f, 100.0f },
    { &SynthPatch::syncRatio, 0.0f, 8.0f },
    { &SynthPatch::ringMod, 0.0f, 1.0f },
    { &SynthPatch::phaseMod, 0.0f, 1.5f },          // the Wild setting reaches 1.15
    { &SynthPatch::formant, 0.0f, 1.0f },
    { &SynthPatch::fmRatio1, 0.0f, 16.0f },
    { &SynthPatch::fmRatio2, 0.0f, 16.0f },
    { &SynthPatch::fmRatio3, 0.0f, 16.0f },
    { &SynthPatch::density, 0.0f, 2.0f },           // hits / steps; more hits than steps all sound
    { &SynthPatch::rotation, 0.0f, 2.0f },
    { &SynthPatch::swing, 0.0f, 0.45f },
});

static_assert (patchFloatRanges.size() == 65);

// Every whole-number field with its range; `mono` is a flag and every bit pattern is a
// `rhythmMask`, so neither needs one.
inline constexpr auto patchIntRanges = std::to_array<PatchIntRange> ({
    { &SynthPatch::archetype, 0, numArchetypes - 1 },
    { &SynthPatch::engine, wavetableKind, vocalKind },
    { &SynthPatch::unison, 1, 7 },
    { &SynthPatch::intervalB, -maxTranspose, maxTranspose },
    { &SynthPatch::filterType, lowPass24, filterOff },
    { &SynthPatch::lfoTarget, lfoNone, lfoVowel },
    { &SynthPatch::delayDivision, 0, 4 },
    { &SynthPatch::rhythmMode, gateRhythm, rhythmOff },
    { &SynthPatch::rhythmRate, 0, 3 },
    { &SynthPatch::steps, 1, maxPatternSteps },
    { &SynthPatch::arpMode, 0, 4 },
    { &SynthPatch::arpOctaves, 1, 2 },
    { &SynthPatch::characterA, -1, 12 },
    { &SynthPatch::characterB, -1, 12 },
    { &SynthPatch::layerInterval, -maxTranspose, maxTranspose },
    { &SynthPatch::pitchA, -maxTranspose, maxTranspose },
    { &SynthPatch::articulation, -1, 5 },
    { &SynthPatch::extraMod, 0, 4 },
});

static_assert (patchIntRanges.size() == 18);

// Puts every field inside its range: a value past an end (an infinity too) becomes that
// end, a NaN the field's default.
void sanitisePatch (SynthPatch&) noexcept;

// The "influence" control's default: how far the genes move a sound.
inline constexpr float defaultInfluence = 0.7f;

// The patch of a design; depth 0..1 (the "influence" control) scales how far the genes
// move each setting from the middle of its archetype's range. Every field of the result
// lies in its range, whatever the design and depth hold.
void buildPatch (const SoundDesign& design, float depth, SynthPatch& out) noexcept;

// Moves the continuous fields of `a` toward `b` by t (0..1) and copies b's discrete fields;
// t = 1 makes `a` equal to `b`. The result lies in range.
void morphPatch (SynthPatch& a, const SynthPatch& b, float t) noexcept;

// Euclidean rhythm: `steps` steps with steps x density hits (at least one) spread evenly,
// rotated by steps x rotation; bit i is step i. No steps give 0; more than 32 count as 32.
std::int32_t euclidMask (std::int32_t steps, float density, float rotation) noexcept;

// One character modifier 0..12 (others change nothing); `waveKind` is an engine of
// oscillators (wavetable or vocal), `characterArchetype` an instrument that slides.
void applyFamilyCharacter (SynthPatch& patch, int modifier, bool waveKind, bool characterArchetype) noexcept;

} // namespace tavrel
