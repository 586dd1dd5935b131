/*
 * Ties captions and value texts to parameters, so that the sound editors can bind their knobs from
 * shared tables. A table entry names the parameter a knob moves, while its text function reads the
 * derived patch, so the text can differ from the knob's own position. bindOscillatorKnobs does the
 * same for the oscillator row with closures that read the caller's snapshot whenever a text is
 * asked for.
 */
#include "editor/sound_tabs/sound_knobs.h"

#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_values.h"
#include "processor/snapshot/ui_snapshot.h"
#include "synth/engine_controls.h"

namespace tavrel
{

namespace
{
    using Patch = const SynthPatch&;
    using Values = const ParameterValues&;

    juce::String semitoneText (double value) { return formatSigned (value) + " st"; }

    juce::String filterEnvText (Patch p, Values) { return juce::String (p.filterEnv, 1) + " oct"; }
    juce::String resonanceText (Patch p, Values) { return formatPercent (p.resonance); }
    juce::String pitchEnvText (Patch p, Values) { return semitoneText (p.pitchEnv); }
    juce::String pitchTimeText (Patch p, Values) { return formatTime (p.pitchEnvTime); }
    juce::String glideText (Patch p, Values) { return formatTime (p.glide); }
    juce::String vibratoText (Patch p, Values) { return juce::String (p.vibratoDepth, 2) + " st"; }
    // The last argument picks between the cutoff the voices play and the board's own, so the two
    // texts can differ for the same patch and tone value.
    juce::String cutoffText (Patch p, Values v) { return formatHertz (playedCutoff (p, v[ParamIds::tone], true)); }
    juce::String boardCutoffText (Patch p, Values v) { return formatHertz (playedCutoff (p, v[ParamIds::tone], false)); }
}

// The outer index is the envelope tab and the inner one the knob's place in the row;
// SynthPanel::selectEnvelope relies on both orders. The release text scales the patch's time by
// twice the control: with p.release at 0.4, a control of 0.5 gives 0.4 and a control of 1.0 gives
// 0.8. SynthPanel::showEnvelope draws the same product, so change both together.
const std::array<std::array<SoundKnob, 4>, 3> SoundKnobs::envelopes { {
    { { { ParamIds::attack, "Attack", [] (Patch p, Values) { return formatTime (p.attack); } },
        { ParamIds::decay, "Decay", [] (Patch p, Values) { return formatTime (p.decay); } },
        { ParamIds::sustain, "Sustain", [] (Patch p, Values) { return formatPercent (p.sustain); } },
        { ParamIds::release, "Release",
          [] (Patch p, Values v) { return formatTime (v[ParamIds::release] * p.release * 2.0f); } } } },
    { { { ParamIds::fenvAmt, "Amount", filterEnvText },
        { ParamIds::fdecay, "Decay", [] (Patch p, Values) { return formatTime (p.filterDecay); } },
        { ParamIds::tone, "Cutoff", boardCutoffText },
        { ParamIds::res, "Resonance", resonanceText } } },
    { { { ParamIds::pitchAmt, "Amount", pitchEnvText },
        { ParamIds::pitchTime, "Time", pitchTimeText },
        { ParamIds::glide, "Glide", glideText },
        { ParamIds::vibrato, "Vibrato", vibratoText } } },
} };

// SynthPanel takes entries by position, 0 as the cutoff and 1 as the resonance, so reordering them
// would swap its texts.
const std::array<SoundKnob, 3> SoundKnobs::filter { {
    { ParamIds::tone, "Cutoff", cutoffText },
    { ParamIds::res, "Resonance", resonanceText },
    { ParamIds::fenvAmt, "Env amount", filterEnvText },
} };

const std::array<SoundKnob, 4> SoundKnobs::pitch { {
    { ParamIds::pitchAmt, "Pitch env", pitchEnvText },
    { ParamIds::pitchTime, "Env time", pitchTimeText },
    { ParamIds::glide, "Glide", glideText },
    { ParamIds::vibrato, "Vibrato", vibratoText },
} };

void bindOscillatorKnobs (const OscillatorKnobs& knobs, int oscillator, const char* levelLabel, const UiSnapshot& shown)
{
    const int source = juce::jlimit (0, 2, oscillator);
    const auto& ids = oscillatorIds[(size_t) source];
    knobs.octave.bind (ids.octave, "Octave", formatSigned);
    knobs.semi.bind (ids.semi, "Semi", formatSigned);
    // For the sub layer the knob is hidden and keeps its earlier binding until a call for source 0
    // or 1 binds it again.
    knobs.tuning.setVisible (source != 2);
    // A knob keeps its text override across binds, so each binding sets its own: "Fine"
    // shows its own value, not the detune of oscillator 1.
    if (source == 0)
    {
        knobs.tuning.bind (ParamIds::detuneA, "Detune");
        knobs.tuning.setTextOverride ([&shown] { return juce::String (juce::roundToInt (shown.patch.detune)) + " ct"; });
    }
    else if (source == 1)
    {
        knobs.tuning.bind (ParamIds::fineB, "Fine", [] (double cents) { return formatSigned (cents) + " ct"; });
        knobs.tuning.setTextOverride ({});
    }
    knobs.level.bind (ids.level, levelLabel);
    // The clamped source is copied into the closure, but the snapshot is held by reference, so a
    // later patch shows without another bind.
    knobs.level.setTextOverride ([&shown, source] {
        const auto& p = shown.patch;
        return formatPercent (source == 0 ? p.levelA : source == 1 ? p.levelB : p.layerLevel);
    });
}

} // namespace tavrel
