#include "editor/sound_tabs/synth_panel.h"

#include "editor/widgets/value_formatters.h"
#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

namespace
{
    constexpr float neutralTone = 2500.0f;

    // The value texts that follow the effective sound: the patch and the parameters.
    using SoundText = juce::String (*) (const SynthPatch&, const ParameterValues&);

    struct KnobBinding
    {
        const char* parameterId;
        const char* caption;
        SoundText text;
    };

    // The envelope row per envelope tab: amplifier, filter, pitch.
    using Patch = const SynthPatch&;
    using Values = const ParameterValues&;
    const std::array<std::array<KnobBinding, 4>, 3> envelopeKnobs { {
        { { { ParamIds::attack, "Attack", [] (Patch p, Values) { return formatTime (p.attack); } },
            { ParamIds::decay, "Decay", [] (Patch p, Values) { return formatTime (p.decay); } },
            { ParamIds::sustain, "Sustain", [] (Patch p, Values) { return formatPercent (p.sustain); } },
            { ParamIds::release, "Release",
              [] (Patch p, Values v) { return formatTime (v[ParamIds::release] * p.release * 2.0f); } } } },
        { { { ParamIds::fenvAmt, "Amount", [] (Patch p, Values) { return juce::String (p.filterEnv, 1) + " oct"; } },
            { ParamIds::fdecay, "Decay", [] (Patch p, Values) { return formatTime (p.filterDecay); } },
            { ParamIds::tone, "Cutoff",
              [] (Patch p, Values v) { return formatHertz (effectiveCutoff (p, v[ParamIds::tone], false)); } },
            { ParamIds::res, "Resonance", [] (Patch p, Values) { return formatPercent (p.resonance); } } } },
        { { { ParamIds::pitchAmt, "Pitch", [] (Patch p, Values) { return formatSigned (p.pitchEnv) + " st"; } },
            { ParamIds::pitchTime, "Time", [] (Patch p, Values) { return formatTime (p.pitchEnvTime); } },
            { ParamIds::glide, "Glide", [] (Patch p, Values) { return formatTime (p.glide); } },
            { ParamIds::vibrato, "Vibrato", [] (Patch p, Values) { return juce::String (p.vibratoDepth, 2) + " st"; } } } },
    } };

    // The oscillator row's parameters per oscillator tab.
    struct OscillatorIds
    {
        const char* octave;
        const char* semi;
        const char* level;
        const char* levelCaption;
        const char* source;
        const char* shape;
    };

    constexpr std::array<OscillatorIds, 3> oscillatorIds { {
        { ParamIds::octA, ParamIds::semiA, ParamIds::levelA, "Level", ParamIds::srcA, ParamIds::shapeA },
        { ParamIds::octB, ParamIds::semiB, ParamIds::levelB, "Level", ParamIds::srcB, ParamIds::shapeB },
        { ParamIds::octL, ParamIds::semiL, ParamIds::layerAdd, "Blend", nullptr, nullptr },
    } };

    constexpr std::array<const char*, 5> fxNames { "Chorus", "Delay", "Reverb", "Distortion", "Compressor" };
    constexpr std::array<const char*, 5> fxParameterIds { ParamIds::fxChorus, ParamIds::fxDelay, ParamIds::fxReverb,
                                                          ParamIds::fxDist, ParamIds::fxComp };
}

float effectiveCutoff (const SynthPatch& patch, float toneHz, bool withFilterOffset)
{
    const float cutoff = toneHz / neutralTone * patch.cutoff;
    return withFilterOffset ? cutoff * std::exp2 (patch.filterOffset) : cutoff;
}

std::array<float, Scope::points> scopeWave (const WavePreview& preview, int oscillatorTab)
{
    std::array<float, Scope::points> wave {};
    if (oscillatorTab == 2)
    {
        for (int i = 0; i < Scope::points; ++i)
            wave[(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) Scope::points);
        return wave;
    }
    // Pure table, board-shaped table, then the two mixes after the four tables.
    const size_t pure = oscillatorTab == 0 ? 0 : 512, shaped = pure + 256;
    const float mix = preview[oscillatorTab == 0 ? 1024 : 1025];
    for (size_t i = 0; i < (size_t) Scope::points; ++i)
        wave[i] = preview[pure + i] + (preview[shaped + i] - preview[pure + i]) * mix;
    return wave;
}

SynthPanel::SynthPanel (TavrelAudioProcessor& owner)
    : processor (&owner),
      octaveKnob (owner.parameters, ParamIds::octA, "Octave", formatSigned),
      semiKnob (owner.parameters, ParamIds::semiA, "Semi", formatSigned),
      detuneKnob (owner.parameters, ParamIds::detuneA, "Detune"),
      levelKnob (owner.parameters, ParamIds::levelA, "Level"),
      cutoffKnob (owner.parameters, ParamIds::tone, "Cutoff"),
      resonanceKnob (owner.parameters, ParamIds::res, "Resonance"),
      driveKnob (owner.parameters, ParamIds::drive, "Drive", formatPercent),
      attackKnob (owner.parameters, ParamIds::attack, "Attack"),
      decayKnob (owner.parameters, ParamIds::decay, "Decay"),
      sustainKnob (owner.parameters, ParamIds::sustain, "Sustain"),
      releaseKnob (owner.parameters, ParamIds::release, "Release")
{
    for (auto* card : { &oscillatorsCard, &filterCard, &envelopeCard, &globalCard })
        addAndMakeVisible (card);

    sourceBox.addItemList ({ "White pieces", "Black pieces", "Whole board" }, 1);
    sourceBox.setTooltip ("Which pieces build this oscillator's waveform");
    shapeBox.addItemList ({ "Board", "Sine", "Triangle", "Saw", "Square", "Hollow", "Organ", "Soft Saw", "Pulse" }, 1);
    shapeBox.setTooltip ("Waveform. Board lets the position choose.");
    filterTypeBox.addItemList ({ "Board", "Low pass 24", "Low pass 12", "Band pass", "Off" }, 1);
    filterTypeAttachment = std::make_unique<ComboBoxAttachment> (owner.parameters, ParamIds::filterType, filterTypeBox);

    oscTabs.onSelect = [this] (int tab) { selectOscillator (tab); };
    envTabs.onSelect = [this] (int tab) { selectEnvelope (tab); };

    filterCurve.setHandles ({ makeEnvelopeHandle (owner.parameters, ParamIds::tone, ParamIds::res) });

    cutoffKnob.setTextOverride ([this] {
        return formatHertz (effectiveCutoff (snapshot.patch, processor->values[ParamIds::tone], true));
    });
    resonanceKnob.setTextOverride ([this] { return formatPercent (snapshot.patch.resonance); });
    levelKnob.setTextOverride ([this] {
        const auto& p = snapshot.patch;
        return formatPercent (oscTab == 0 ? p.levelA : oscTab == 1 ? p.levelB : p.layerLevel);
    });

    filterPower.onClick = [this] { toggleFilterPower(); };

    for (size_t i = 0; i < fxToggles.size(); ++i)
    {
        fxToggles[i].setButtonText (fxNames[i]);
        fxAttachments[i] = std::make_unique<ButtonAttachment> (owner.parameters, fxParameterIds[i], fxToggles[i]);
    }

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &oscTabs, &envTabs, &sourceBox, &shapeBox, &filterTypeBox, &scope, &filterCurve, &envelope,
             &octaveKnob, &semiKnob, &detuneKnob, &levelKnob, &cutoffKnob, &resonanceKnob, &driveKnob,
             &attackKnob, &decayKnob, &sustainKnob, &releaseKnob, &filterPower })
        addAndMakeVisible (child);
    for (auto& toggle : fxToggles)
        addAndMakeVisible (toggle);

    selectOscillator (0);
    selectEnvelope (0);
}

SynthPanel::~SynthPanel() = default;

LabeledKnob& SynthPanel::getEnvelopeKnob (int index)
{
    const std::array<LabeledKnob*, 4> knobs { &attackKnob, &decayKnob, &sustainKnob, &releaseKnob };
    return *knobs[(size_t) juce::jlimit (0, 3, index)];
}

void SynthPanel::selectOscillator (int tab)
{
    oscTab = juce::jlimit (0, 2, tab);
    oscTabs.setSelectedIndex (oscTab);
    sourceAttachment.reset();
    shapeAttachment.reset();

    const auto& ids = oscillatorIds[(size_t) oscTab];
    const bool layer = oscTab == 2;
    sourceBox.setEnabled (! layer);
    shapeBox.setEnabled (! layer);
    detuneKnob.setVisible (! layer);
    if (layer)
    {
        sourceBox.setText ("Layer", juce::dontSendNotification);
        shapeBox.setText ("Sine", juce::dontSendNotification);
    }
    else
    {
        sourceAttachment = std::make_unique<ComboBoxAttachment> (processor->parameters, ids.source, sourceBox);
        shapeAttachment = std::make_unique<ComboBoxAttachment> (processor->parameters, ids.shape, shapeBox);
    }

    octaveKnob.bind (ids.octave, "Octave", formatSigned);
    semiKnob.bind (ids.semi, "Semi", formatSigned);
    levelKnob.bind (ids.level, ids.levelCaption);
    if (oscTab == 0)
    {
        detuneKnob.bind (ParamIds::detuneA, "Detune");
        detuneKnob.setTextOverride ([this] { return juce::String (juce::roundToInt (snapshot.patch.detune)) + " ct"; });
    }
    else if (oscTab == 1)
    {
        detuneKnob.bind (ParamIds::fineB, "Fine", [] (double cents) { return formatSigned (cents) + " ct"; });
        detuneKnob.setTextOverride ({});
    }

    constexpr std::array<Scope::Gradient, 3> scopeGradients { Scope::Gradient::accentToAccent2,
                                                              Scope::Gradient::accent2ToAccent3,
                                                              Scope::Gradient::accentSoftToAccent3 };
    scope.gradient = scopeGradients[(size_t) oscTab];
    scope.repaint();
    update (snapshot);
}

void SynthPanel::selectEnvelope (int tab)
{
    envTab = juce::jlimit (0, 2, tab);
    envTabs.setSelectedIndex (envTab);
    envelope.bindMode (processor->parameters, envTab);

    const std::array<LabeledKnob*, 4> knobs { &attackKnob, &decayKnob, &sustainKnob, &releaseKnob };
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& binding = envelopeKnobs[(size_t) envTab][i];
        knobs[i]->bind (binding.parameterId, binding.caption);
        knobs[i]->setTextOverride ([this, text = binding.text] { return text (snapshot.patch, processor->values); });
    }
    update (snapshot);
}

void SynthPanel::update (const UiSnapshot& newSnapshot)
{
    if (&newSnapshot != &snapshot)
        snapshot = newSnapshot;
    const auto& p = snapshot.patch;

    filterCurve.setFilter (p.filterType, effectiveCutoff (p, processor->values[ParamIds::tone], true), p.resonance);
    filterPower.setToggleState (p.filterType != filterOff, juce::dontSendNotification);
    showEnvelope();
    scope.setTarget (scopeWave (snapshot.wavePreview, oscTab));
    repaintKnobs();
}

void SynthPanel::showEnvelope()
{
    const auto& p = snapshot.patch;
    // The filter and pitch envelopes have no sustain: an instant attack, the decay to the
    // baseline and a short release.
    constexpr float instantAttack = 0.003f, shortRelease = 0.05f;
    if (envTab == 0)
        envelope.setEnvelope (p.attack, p.decay, p.sustain, processor->values[ParamIds::release] * p.release * 2.0f, true);
    else if (envTab == 1)
        envelope.setEnvelope (instantAttack, p.filterDecay, 0.0f, shortRelease, false);
    else
        envelope.setEnvelope (instantAttack, p.pitchEnvTime, 0.0f, shortRelease, false);
}

void SynthPanel::repaintKnobs()
{
    for (auto* knob : { &octaveKnob, &semiKnob, &detuneKnob, &levelKnob, &cutoffKnob, &resonanceKnob, &driveKnob,
                        &attackKnob, &decayKnob, &sustainKnob, &releaseKnob })
        knob->repaint();
}

void SynthPanel::toggleFilterPower()
{
    // Off goes back to the board's choice, not to the type chosen before. One complete
    // gesture, so a host records the switch like any other edit.
    constexpr int boardChoice = 0, offChoice = 4;
    auto* type = processor->parameters.getParameter (ParamIds::filterType);
    const int current = juce::roundToInt (type->convertFrom0to1 (type->getValue()));
    type->beginChangeGesture();
    type->setValueNotifyingHost (type->convertTo0to1 ((float) (current == offChoice ? boardChoice : offChoice)));
    type->endChangeGesture();
}

void SynthPanel::tick()
{
    scope.tick();
    oscTabs.animate();
    envTabs.animate();
}

void SynthPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int oscW = (int) (0.3f * (float) W), filterW = (int) (0.235f * (float) W), envW = (int) (0.26f * (float) W);
    const int oscX = 0, filterX = oscX + oscW + 8, envX = filterX + filterW + 8, globalX = envX + envW + 8;
    const int globalW = juce::jmax (0, W - globalX);
    oscillatorsCard.setBounds (oscX, 0, oscW, H);
    filterCard.setBounds (filterX, 0, filterW, H);
    envelopeCard.setBounds (envX, 0, envW, H);
    globalCard.setBounds (globalX, 0, globalW, H);

    const auto inner = [] (int w) { return juce::jmax (w - 28, 0); };
    const auto knobRow = [H] (int x, int iw, std::initializer_list<LabeledKnob*> knobs) {
        const int knobW = iw / (int) knobs.size();
        int i = 0;
        for (auto* knob : knobs)
            knob->setBounds (x + 14 + i++ * knobW, H - 78, knobW, 74);
    };

    int iw = inner (oscW);
    oscTabs.setBounds (oscX + iw - 106, 10, 120, 22);
    sourceBox.setBounds (oscX + 14, 38, iw / 2 - 4, 26);
    shapeBox.setBounds (oscX + iw / 2 + 18, 38, iw / 2 - 4, 26);
    scope.setBounds (oscX + 14, 68, iw, H - 148);
    knobRow (oscX, iw, { &octaveKnob, &semiKnob, &detuneKnob, &levelKnob });

    iw = inner (filterW);
    filterPower.setBounds (filterX + iw - 12, 8, 24, 24);
    filterTypeBox.setBounds (filterX + 14, 38, iw, 26);
    filterCurve.setBounds (filterX + 14, 68, iw, H - 148);
    knobRow (filterX, iw, { &cutoffKnob, &resonanceKnob, &driveKnob });

    iw = inner (envW);
    envTabs.setBounds (envX + 104, 8, envW - 118, 24);
    envelope.setBounds (envX + 14, 38, iw, H - 118);
    knobRow (envX, iw, { &attackKnob, &decayKnob, &sustainKnob, &releaseKnob });

    iw = inner (globalW);
    const int toggleH = (H - 40) / 5;
    for (size_t i = 0; i < fxToggles.size(); ++i)
        fxToggles[i].setBounds (globalX + 14, 36 + (int) i * toggleH, iw, toggleH);
}

} // namespace tavrel
