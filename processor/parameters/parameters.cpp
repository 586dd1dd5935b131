/*
 * Builds the complete parameter layout from which a JUCE value tree is made. Small helpers wrap
 * each kind of parameter in the class that withstands non-finite values, and makeParameterLayout
 * calls them once per parameter with its title, range and default. The order of those calls is the
 * host's order and has to agree with AllParameterIds. Choice texts come mostly from shared tables,
 * so their order also decides what a stored index means.
 */
#include "processor/parameters/parameters.h"

#include "processor/parameters/finite_parameters.h"
#include "processor/parameters/parameter_choices.h"
#include "sound/archetypes.h"
#include "sound/scales.h"
#include "synth/engine_controls.h"

#include <cmath>

namespace tavrel
{

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // Version hint 1 for every parameter: none has changed since the first release.
    juce::ParameterID idOf (const char* id)
    {
        // The hint matters to Audio Unit hosts, where parameters are ordered by it; one added in a
        // later release needs a higher number to leave the earlier positions alone.
        return { id, 1 };
    }

    void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
    {
        layout.add (std::make_unique<FiniteBool> (idOf (id), name, defaultValue));
    }

    void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& texts, int defaultIndex = 0)
    {
        // A choice is kept by index and automated by index / (count - 1), so changing the list
        // alters both. "Filter" in the LFO target list is index 3 of 6, normalised 0.6; a seventh
        // text would move it to 0.5.
        layout.add (std::make_unique<FiniteRanged<juce::AudioParameterChoice>> (idOf (id), name, texts, defaultIndex));
    }

    // The default of 0 suits ranges that contain 0; a range such as 400 to 2400 has to pass its
    // own.
    void addInt (Layout& layout, const char* id, const char* name, int min, int max, int defaultValue = 0)
    {
        layout.add (std::make_unique<FiniteRanged<juce::AudioParameterInt>> (idOf (id), name, min, max, defaultValue));
    }

    void addFloat (Layout& layout, const char* id, const char* name, float min, float max, float defaultValue, float skew = 1.0f)
    {
        // An interval of 0 means no snapping, so values are continuous. A skew below 1 gives the
        // low end more of the normalised travel, and 1 is linear.
        layout.add (std::make_unique<FiniteRanged<juce::AudioParameterFloat>> (idOf (id), name,
                                                                               juce::NormalisableRange<float> (min, max, 0.0f, skew),
                                                                               defaultValue));
    }

    // A float whose normalised middle sits at `centre`; a centre outside (min, max)
    // would give no valid skew, so it leaves the range linear.
    void addCentred (Layout& layout, const char* id, const char* name, float min, float max, float defaultValue, float centre)
    {
        // At min the logarithm below would be of 0, and at max the divisor would be log (1) = 0. A
        // centre of zero or less also gives a linear range, even where the range spans zero.
        const bool inside = centre > 0.0f && centre > min && centre < max;
        // Solves proportion ^ skew = 0.5. For 0.25 to 4 with centre 1 the proportion is 0.75 /
        // 3.75 = 0.2, so the skew is log (0.5) / log (0.2), about 0.431, and normalised 0.5 reads
        // back as 1.
        const float skew = inside ? std::log (0.5f) / std::log ((centre - min) / (max - min)) : 1.0f;
        addFloat (layout, id, name, min, max, defaultValue, skew);
    }

    void addUnit (Layout& layout, const char* id, const char* name, float defaultValue)
    {
        addFloat (layout, id, name, 0.0f, 1.0f, defaultValue);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    namespace id = ParamIds;

    // "Auto" has to stay first, as index 0 is the default and the archetype names are counted from
    // 1.
    juce::StringArray categoryTexts { "Auto" };
    categoryTexts.addArray (textsOf (archetypeNames));
    const auto shapeTexts = textsOf (ParamChoices::shape);
    const auto sourceTexts = textsOf (ParamChoices::source);

    // Add parameters in the order of AllParameterIds. ParameterValues would still find them by
    // name, but the position the host lists would no longer be the index in that array.
    Layout layout;
    addInt (layout, id::elo, "Opponent Elo", 400, 2400, 1200);
    addChoice (layout, id::playAs, "Play As", { "White", "Black" });
    // With skew 0.3 the normalised middle is 150 + 15850 * 0.5 ^ (1 / 0.3), about 1722, which
    // spreads the low values over most of the travel.
    addFloat (layout, id::tone, "Tone", 150.0f, 16000.0f, neutralToneHz, 0.3f);
    addFloat (layout, id::release, "Release", 0.02f, 5.0f, 0.5f, 0.4f);
    addUnit (layout, id::reverb, "Space", 0.5f);
    addUnit (layout, id::delay, "Echo", 0.5f);
    addUnit (layout, id::influence, "Board Influence", 1.0f);
    addUnit (layout, id::mutation, "Mutation", 0.85f);
    addUnit (layout, id::rhythm, "Rhythm", 0.8f);
    addFloat (layout, id::attack, "Attack", 0.25f, 4.0f, 1.0f, 0.5f);
    addUnit (layout, id::drive, "Drive", 0.0f);
    addFloat (layout, id::width, "Width", 0.0f, 1.5f, 1.0f);
    addInt (layout, id::octave, "Octave", -2, 2);
    addChoice (layout, id::rhythmMode, "Rhythm Mode", textsOf (ParamChoices::rhythmMode));
    addChoice (layout, id::rhythmRate, "Rhythm Rate", textsOf (ParamChoices::rhythmRate));
    addChoice (layout, id::arpMode, "Arp Mode", textsOf (ParamChoices::arpMode));
    addInt (layout, id::seed, "Variation", 0, 9999);
    addUnit (layout, id::moves, "Move Sounds", 0.2f);
    // The default 0 sits at 36 / 42, about 0.86 of the normalised range, since the range reaches
    // much further down than up.
    addFloat (layout, id::volume, "Volume", -36.0f, 6.0f, 0.0f);
    addChoice (layout, id::category, "Category", categoryTexts);
    addBool (layout, id::lock, "Lock Sound", false);
    addChoice (layout, id::clock, "Chess Clock", { "No clock", "8 bars", "16 bars", "32 bars", "64 bars" });
    addBool (layout, id::snap, "Snap To Key", false);
    addChoice (layout, id::vibe, "Vibe", textsOf (ParamChoices::vibe));
    addChoice (layout, id::shapeA, "Osc A Shape", shapeTexts);
    addChoice (layout, id::shapeB, "Osc B Shape", shapeTexts);
    addChoice (layout, id::srcA, "Osc A Source", sourceTexts);
    // Index 1 makes oscillator B start on the black pieces while A starts on the white.
    addChoice (layout, id::srcB, "Osc B Source", sourceTexts, 1);
    addInt (layout, id::octA, "Osc A Octave", -2, 2);
    addInt (layout, id::octB, "Osc B Octave", -2, 2);
    addInt (layout, id::octL, "Layer Octave", -2, 2);
    addInt (layout, id::semiA, "Osc A Semi", -12, 12);
    addInt (layout, id::semiB, "Osc B Semi", -12, 12);
    addInt (layout, id::semiL, "Layer Semi", -12, 12);
    addFloat (layout, id::detuneA, "Unison Detune", 0.0f, 2.0f, 1.0f);
    addFloat (layout, id::fineB, "Osc B Fine", -50.0f, 50.0f, 0.0f);
    addFloat (layout, id::levelA, "Osc A Level", 0.0f, 2.0f, 1.0f);
    addFloat (layout, id::levelB, "Osc B Level", 0.0f, 2.0f, 1.0f);
    addFloat (layout, id::layerAdd, "Layer Level", 0.0f, 0.5f, 0.0f);
    addChoice (layout, id::filterType, "Filter Type", textsOf (ParamChoices::filterType));
    // The range is not symmetric, so the neutral 0 lies at normalised 0.3 / 0.7, about 0.43. Code
    // that wants the neutral value should ask for the default, not assume 0.5.
    addFloat (layout, id::res, "Resonance", -0.3f, 0.4f, 0.0f);
    // The centre equals the default, so a control at its middle leaves the value at 1, with 0.25
    // and 4 at the ends.
    addCentred (layout, id::decay, "Decay", 0.25f, 4.0f, 1.0f, 1.0f);
    addFloat (layout, id::sustain, "Sustain", -0.5f, 0.5f, 0.0f);
    addFloat (layout, id::fenvAmt, "Filter Env", -3.0f, 3.0f, 0.0f);
    addCentred (layout, id::fdecay, "Filter Decay", 0.25f, 4.0f, 1.0f, 1.0f);
    addFloat (layout, id::pitchAmt, "Pitch Env", -12.0f, 12.0f, 0.0f);
    addCentred (layout, id::pitchTime, "Pitch Env Time", 0.25f, 4.0f, 1.0f, 1.0f);
    addBool (layout, id::fxChorus, "Chorus On", true);
    addBool (layout, id::fxDelay, "Delay On", true);
    addBool (layout, id::fxReverb, "Reverb On", true);
    addBool (layout, id::fxDist, "Distortion On", true);
    addBool (layout, id::fxComp, "Compressor On", true);
    addFloat (layout, id::chorusAmt, "Chorus Amount", 0.0f, 2.0f, 1.0f);
    addFloat (layout, id::delayFb, "Delay Feedback", -0.3f, 0.3f, 0.0f);
    addFloat (layout, id::size, "Reverb Size", -0.3f, 0.3f, 0.0f);
    addUnit (layout, id::lofiAdd, "Lofi", 0.0f);
    addUnit (layout, id::wobbleAdd, "Tape Wobble", 0.0f);
    addFloat (layout, id::ottAmt, "OTT Amount", 0.0f, 2.0f, 1.0f);
    addChoice (layout, id::delayTime, "Delay Time", textsOf (ParamChoices::delayTime));
    addFloat (layout, id::haasAdd, "Haas Width", 0.0f, 25.0f, 0.0f);
    // These texts are written out here, so a view that shows them has to get them from the
    // parameter and not from ParamChoices.
    addChoice (layout, id::lfoTarget, "LFO Target", { "Board", "None", "Pitch", "Filter", "Wave", "Amp" });
    addCentred (layout, id::lfoRate, "LFO Rate", 0.25f, 4.0f, 1.0f, 1.0f);
    addFloat (layout, id::lfoDepth, "LFO Depth", -0.5f, 0.5f, 0.0f);
    addFloat (layout, id::vibrato, "Vibrato", 0.0f, 3.0f, 1.0f);
    addCentred (layout, id::glide, "Glide", 0.25f, 4.0f, 1.0f, 1.0f);
    addChoice (layout, id::voiceMode, "Voice Mode", textsOf (ParamChoices::voiceMode));
    addUnit (layout, id::infMaterial, "Material Influence", 0.7f);
    addUnit (layout, id::infSpace, "Space Influence", 0.5f);
    addUnit (layout, id::infKing, "King Safety Influence", 0.6f);
    addUnit (layout, id::infMobility, "Mobility Influence", 0.5f);
    addUnit (layout, id::infCenter, "Center Influence", 0.5f);
    addUnit (layout, id::infActivity, "Activity Influence", 0.5f);
    addInt (layout, id::variation, "Variation", 0, 7);
    // From 0 to 16 there are 17 whole values, so one step is 1 / 16 of the normalised range.
    addInt (layout, id::hits, "Rhythm Hits", 0, 16);
    addInt (layout, id::rotate, "Rhythm Rotate", 0, 16);
    addUnit (layout, id::gate, "Rhythm Gate", 0.0f);
    addFloat (layout, id::swing, "Swing", 0.0f, 0.45f, 0.0f);
    addUnit (layout, id::velBright, "Velocity > Brightness", 0.5f);
    addUnit (layout, id::velDrive, "Velocity > Drive", 0.25f);
    addChoice (layout, id::modTarget, "Mod Wheel Target", textsOf (ParamChoices::modTarget));
    addChoice (layout, id::glideMode, "Glide Mode", textsOf (ParamChoices::glideMode));
    addBool (layout, id::freeze, "Reverb Freeze", false);
    addBool (layout, id::tailOff, "Tail Off", false);
    addUnit (layout, id::morph, "Morph A-B", 0.0f);
    addBool (layout, id::loop, "Loop Play", false);
    addChoice (layout, id::loopBars, "Loop Length", textsOf (ParamChoices::loopBars));
    addChoice (layout, id::playMode, "Play Mode", textsOf (ParamChoices::playMode));
    addBool (layout, id::melFills, "Chess Fills", true);
    // Index 1 is "2 bars", the middle of the three lengths.
    addChoice (layout, id::melBars, "Melody Length", textsOf (ParamChoices::melBars), 1);
    addUnit (layout, id::melDensity, "Melody Density", 0.5f);
    addUnit (layout, id::melRange, "Melody Range", 0.45f);
    addUnit (layout, id::melTriplets, "Melody Triplets", 0.35f);
    addUnit (layout, id::melOctave, "Melody Octaves", 0.3f);
    addUnit (layout, id::melGhost, "Melody Ghost Notes", 0.3f);
    addUnit (layout, id::melSwing, "Melody Swing", 0.0f);
    addBool (layout, id::melLock, "Lock Melody", false);
    addBool (layout, id::melRoot, "Root First", true);
    addBool (layout, id::eco, "Eco Mode", false);
    // Index 1 is "Evolve", so the default is the middle choice and not the first.
    addChoice (layout, id::evolve, "Change Amount", textsOf (ParamChoices::evolve), 1);
    // Key and scale close the list; a parameter inserted before them would shift their host
    // positions.
    addChoice (layout, id::root, "Key", textsOf (KeyChoices));
    addChoice (layout, id::scale, "Scale", textsOf (ScaleChoices));
    return layout;
}

} // namespace tavrel
