/*
 * Reads the parameters into the plain structs that the synthesizer and the phrase writers work
 * from. readEngineControls calls readSoundEdits for the user's edits and adds the block's own
 * controls, while readMelodySettings stands apart and shapes phrases. These free functions depend
 * only on their arguments, and the two processor members pass them the processor's own values and
 * the human side. Nothing is kept between calls, so a later call sees later values.
 */
#include "processor/parameters/sound_controls.h"
#include "processor/tavrel_processor.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

PatchOverrides readSoundEdits (const ParameterValues& v) noexcept
{
    namespace id = ParamIds;
    // Value 0 ("Board", "Auto", or the board deciding) becomes -1, unset.
    const auto boardAtZero = [&v] (ParamKey key) { return v.integer (key) - 1; };
    // Semitones and octaves add up to one offset in semitones: -5 semitones with +1 octave gives
    // 7.
    const auto pitch = [&v] (ParamKey semitones, ParamKey octaves) { return v.integer (semitones) + 12 * v.integer (octaves); };

    PatchOverrides edits;
    edits.rhythmMode = boardAtZero (id::rhythmMode);
    edits.rhythmRate = boardAtZero (id::rhythmRate);
    edits.arpMode = boardAtZero (id::arpMode);
    // Zero hits means unset here too, but a real count is not shifted: 3 stays 3, where
    // boardAtZero would make it 2.
    edits.hits = v[id::hits] >= 1.0f ? v.integer (id::hits) : -1;
    // The shift lets a rotation of zero be asked for: value 1 gives 0, while value 0 gives -1 and
    // leaves it unset.
    edits.rotate = boardAtZero (id::rotate);
    // Up to 0.02 counts as unset and anything above is held to at least 0.1, so 0.02 gives -1 and
    // 0.05 gives 0.1.
    edits.gate = v[id::gate] > 0.02f ? std::clamp (v[id::gate], 0.1f, 1.0f) : -1.0f;
    edits.swing = v[id::swing];
    edits.attack = v[id::attack];
    edits.drive = v[id::drive];
    edits.width = v[id::width];
    edits.pitchA = pitch (id::semiA, id::octA);
    edits.pitchB = pitch (id::semiB, id::octB);
    edits.pitchL = pitch (id::semiL, id::octL);
    edits.detuneA = v[id::detuneA];
    edits.fineB = v[id::fineB];
    edits.levelA = v[id::levelA];
    edits.levelB = v[id::levelB];
    edits.layerAdd = v[id::layerAdd];
    edits.filterType = boardAtZero (id::filterType);
    edits.res = v[id::res];
    edits.decay = v[id::decay];
    edits.sustain = v[id::sustain];
    edits.fenvAmt = v[id::fenvAmt];
    edits.fdecay = v[id::fdecay];
    edits.pitchAmt = v[id::pitchAmt];
    edits.pitchTime = v[id::pitchTime];
    edits.fxChorus = v.isOn (id::fxChorus);
    edits.fxDelay = v.isOn (id::fxDelay);
    edits.fxReverb = v.isOn (id::fxReverb);
    edits.fxDist = v.isOn (id::fxDist);
    edits.fxComp = v.isOn (id::fxComp);
    edits.chorusAmt = v[id::chorusAmt];
    edits.delayFb = v[id::delayFb];
    edits.size = v[id::size];
    edits.lofiAdd = v[id::lofiAdd];
    edits.wobbleAdd = v[id::wobbleAdd];
    edits.ottAmt = v[id::ottAmt];
    edits.haasAdd = v[id::haasAdd];
    edits.delayTime = boardAtZero (id::delayTime);
    // Clamping comes before the shift, so the result stays within -1 to 4: 0 gives -1, and a value
    // of 9 gives 4.
    edits.lfoTarget = std::clamp (v.integer (id::lfoTarget), 0, 5) - 1;
    edits.lfoRate = v[id::lfoRate];
    edits.lfoDepth = v[id::lfoDepth];
    edits.vibrato = v[id::vibrato];
    edits.glide = v[id::glide];
    edits.voiceMode = boardAtZero (id::voiceMode);
    edits.infMaterial = v[id::infMaterial];
    edits.infSpace = v[id::infSpace];
    edits.infKing = v[id::infKing];
    edits.infMobility = v[id::infMobility];
    edits.infCenter = v[id::infCenter];
    edits.infActivity = v[id::infActivity];
    return edits;
}

EngineControls readEngineControls (const ParameterValues& values, double bpm, int humanSide) noexcept
{
    namespace id = ParamIds;
    EngineControls controls;
    controls.edits = readSoundEdits (values);
    controls.reverb = values[id::reverb];
    controls.delay = values[id::delay];
    controls.influence = values[id::influence];
    const float volumeDb = values[id::volume];
    // Decibels become linear gain: 0 gives 1 and -20 gives 0.1. The formula alone would leave a
    // faint signal at -100, so that value and anything below it become true silence.
    controls.volume = volumeDb <= -100.0f ? 0.0f : std::pow (10.0f, volumeDb / 20.0f);
    controls.tone = values[id::tone];
    controls.release = values[id::release];
    controls.moves = values[id::moves];
    controls.humanSide = (float) humanSide;
    controls.rhythm = values[id::rhythm];
    controls.velBright = values[id::velBright];
    controls.velDrive = values[id::velDrive];
    controls.morph = values[id::morph];
    controls.modTarget = values.integer (id::modTarget);
    controls.glideMode = values.integer (id::glideMode);
    controls.freeze = values.isOn (id::freeze);
    controls.eco = values.isOn (id::eco);
    controls.tempo = bpm;
    return controls;
}

// Both rebuildMelodyPhrase and buildLoopPhrase read their settings through this, so a change here
// reaches both phrases.
MelodySettings readMelodySettings (const ParameterValues& values) noexcept
{
    namespace id = ParamIds;
    MelodySettings settings;
    settings.bars = 1 << std::clamp (values.integer (id::melBars), 0, 2);   // "melBars" 0, 1, 2: 1, 2 and 4 bars
    settings.density = values[id::melDensity];
    settings.range = values[id::melRange];
    settings.triplets = values[id::melTriplets];
    settings.octave = values[id::melOctave];
    settings.ghost = values[id::melGhost];
    settings.swing = values[id::melSwing];
    return settings;
}

PatchOverrides TavrelAudioProcessor::readSoundEdits() const noexcept
{
    // The namespace must be named: inside the class, the plain name finds this member, which takes
    // no arguments, and hides the free function.
    return tavrel::readSoundEdits (values);
}

EngineControls TavrelAudioProcessor::getEngineControls (double bpm) const noexcept
{
    return readEngineControls (values, bpm, getHumanSide());
}

} // namespace tavrel
