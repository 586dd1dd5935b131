#pragma once

// The knobs both sound editors show, the edit page and the play page's "Synth" tab: which
// parameter each moves, its caption and the text it shows from the effective sound (the
// board's patch with the user's edits and the influences), written once for both.

#include "processor/parameters/parameter_ids.h"
#include "sound/synth_patch.h"

#include <juce_core/juce_core.h>

#include <array>

namespace tavrel
{

class LabeledKnob;
class ParameterValues;
struct UiSnapshot;

// A value text that follows the sound: the derived patch and the controls' values.
using SoundText = juce::String (*) (const SynthPatch&, const ParameterValues&);

struct SoundKnob
{
    const char* parameter;
    const char* label;
    SoundText text;
};

namespace SoundKnobs
{
    // The envelope row of each envelope tab: amplifier, filter, pitch. The filter tab's
    // cutoff is the board's, before its influences move it.
    extern const std::array<std::array<SoundKnob, 4>, 3> envelopes;

    // The filter's knobs: cutoff (as the voices play it), resonance, envelope amount.
    extern const std::array<SoundKnob, 3> filter;

    // Pitch and glide: envelope amount and time, glide, vibrato.
    extern const std::array<SoundKnob, 4> pitch;
}

// The parameters of each oscillator source: oscillator 1, oscillator 2, the sub layer.
struct OscillatorIds
{
    const char* octave;
    const char* semi;
    const char* level;
    const char* source;   // none for the sub layer
    const char* shape;    // none for the sub layer
};

inline constexpr std::array<OscillatorIds, 3> oscillatorIds { {
    { ParamIds::octA, ParamIds::semiA, ParamIds::levelA, ParamIds::srcA, ParamIds::shapeA },
    { ParamIds::octB, ParamIds::semiB, ParamIds::levelB, ParamIds::srcB, ParamIds::shapeB },
    { ParamIds::octL, ParamIds::semiL, ParamIds::layerAdd, nullptr, nullptr },
} };

// The oscillator row: octave, semitones, the tuning knob (oscillator 1's unison detune,
// oscillator 2's fine tuning, hidden for the sub layer) and the level.
struct OscillatorKnobs
{
    LabeledKnob& octave;
    LabeledKnob& semi;
    LabeledKnob& tuning;
    LabeledKnob& level;
};

// Binds the row to source `oscillator` (0..2), its level captioned `levelLabel`; the
// texts that follow the sound read `shown`, which must outlive the knobs.
void bindOscillatorKnobs (const OscillatorKnobs&, int oscillator, const char* levelLabel, const UiSnapshot& shown);

} // namespace tavrel
