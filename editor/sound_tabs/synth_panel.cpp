/*
 * Keeps a copy of the latest snapshot and shows it through four cards of controls and drawings.
 * Edits go out through parameter attachments and knob bindings; the resulting sound comes back
 * through update, which refreshes the curve, the envelope, the scope and the knob texts. Switching
 * a tab rebinds the shared controls to other parameters and then runs update on the stored
 * snapshot, so the drawings match the new tab at once. The scope and the tab strips move in tick,
 * apart from the snapshots.
 */
#include "editor/sound_tabs/synth_panel.h"

#include "editor/sound_tabs/sine_table.h"
#include "editor/sound_tabs/sound_knobs.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_gestures.h"
#include "processor/parameters/parameters.h"
#include "processor/tavrel_processor.h"
#include "synth/engine_controls.h"

namespace tavrel
{

namespace
{
    constexpr std::array<const char*, 5> fxNames { "Chorus", "Delay", "Reverb", "Distortion", "Compressor" };
    constexpr std::array<const char*, 5> fxParameterIds { ParamIds::fxChorus, ParamIds::fxDelay, ParamIds::fxReverb,
                                                          ParamIds::fxDist, ParamIds::fxComp };
}

// The preview holds the first oscillator's pure and shaped tables at 0 and 256, the second's at
// 512 and 768, and their mixes at 1024 and 1025. The blend is linear: a pure value of 0.2 and a
// shaped one of 0.6 at a mix of 0.25 give 0.3. The layer does not read the preview at all.
std::array<float, Scope::points> scopeWave (const WavePreview& preview, int oscillatorTab)
{
    std::array<float, Scope::points> wave {};
    static_assert (Scope::points == sineTableSize);
    if (oscillatorTab == 2)
        return sineTable();
    // Pure table, board-shaped table, then the two mixes after the four tables.
    const size_t pure = oscillatorTab == 0 ? 0 : 512, shaped = pure + 256;
    const float mix = preview[oscillatorTab == 0 ? 1024 : 1025];
    for (size_t i = 0; i < (size_t) Scope::points; ++i)
        wave[i] = preview[pure + i] + (preview[shaped + i] - preview[pure + i]) * mix;
    return wave;
}

// The shared knobs start on the first oscillator's and the amplifier's parameters; the two select
// calls at the end complete their bindings and make the source and shape attachments. They come
// last because they also run update, which touches the drawings and the knobs set up before.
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
    // The cards are added first so that the controls, added later, lie in front of them.
    for (auto* card : { &oscillatorsCard, &filterCard, &envelopeCard, &globalCard })
        addAndMakeVisible (card);

    // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected". The lists are filled
    // before an attachment is made, since the attachment turns the parameter's value into a
    // position among the existing items.
    sourceBox.addItemList (textsOf (ParamChoices::source), 1);
    sourceBox.setTooltip ("Which pieces build this oscillator's waveform");
    shapeBox.addItemList (textsOf (ParamChoices::shape), 1);
    shapeBox.setTooltip ("Waveform. Board lets the position choose.");
    filterTypeBox.addItemList (textsOf (ParamChoices::filterType), 1);
    filterTypeAttachment = std::make_unique<ComboBoxAttachment> (owner.parameters, ParamIds::filterType, filterTypeBox);

    oscTabs.onSelect = [this] (int tab) { selectOscillator (tab); };
    envTabs.onSelect = [this] (int tab) { selectEnvelope (tab); };

    filterCurve.setHandles ({ makeEnvelopeHandle (owner.parameters, ParamIds::tone, ParamIds::res) });

    // The closure copies the text function but reads the snapshot through the panel, so the knob
    // follows later snapshots without a new override.
    const auto showSound = [this] (LabeledKnob& knob, SoundText text) {
        knob.setTextOverride ([this, text] { return text (snapshot.patch, processor->values); });
    };
    showSound (cutoffKnob, SoundKnobs::filter[0].text);
    showSound (resonanceKnob, SoundKnobs::filter[1].text);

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

// Points the one row of oscillator controls at the chosen source. An index outside 0..2 is
// clamped, so the table lookups below stay in range.
void SynthPanel::selectOscillator (int tab)
{
    oscTab = juce::jlimit (0, 2, tab);
    oscTabs.setSelectedIndex (oscTab);
    // The old attachments must go before the boxes change. One still alive while its successor
    // sets the box to the new oscillator's value would write that value into the previous
    // oscillator's parameter.
    sourceAttachment.reset();
    shapeAttachment.reset();

    const auto& ids = oscillatorIds[(size_t) oscTab];
    const bool layer = oscTab == 2;
    sourceBox.setEnabled (! layer);
    shapeBox.setEnabled (! layer);
    // The layer has neither a source nor a shape parameter (both ids are null), so its boxes get
    // plain text and no attachment.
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
    bindOscillatorKnobs ({ octaveKnob, semiKnob, detuneKnob, levelKnob }, oscTab, layer ? "Blend" : "Level", snapshot);

    constexpr std::array<Scope::Gradient, 3> scopeGradients { Scope::Gradient::accentToAccent2,
                                                              Scope::Gradient::accent2ToAccent3,
                                                              Scope::Gradient::accentSoftToAccent3 };
    scope.gradient = scopeGradients[(size_t) oscTab];
    scope.repaint();
    update (snapshot);
}

// The four knobs serve all three envelopes, so their captions tell what they move: on the filter
// tab attackKnob is the amount and sustainKnob the cutoff. The order of the knobs here must match
// the rows of SoundKnobs::envelopes.
void SynthPanel::selectEnvelope (int tab)
{
    envTab = juce::jlimit (0, 2, tab);
    envTabs.setSelectedIndex (envTab);
    envelope.bindMode (processor->parameters, envTab);

    const std::array<LabeledKnob*, 4> knobs { &attackKnob, &decayKnob, &sustainKnob, &releaseKnob };
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& binding = SoundKnobs::envelopes[(size_t) envTab][i];
        // The third tab is "Mod", not "Pitch", so its amount knob names what it moves.
        knobs[i]->bind (binding.parameter, envTab == 2 && i == 0 ? "Pitch" : binding.label);
        knobs[i]->setTextOverride ([this, text = binding.text] { return text (snapshot.patch, processor->values); });
    }
    update (snapshot);
}

// Takes in a snapshot and refreshes what depends on it. The select methods pass the panel's own
// snapshot to redraw after a tab change; the address check spares copying it onto itself.
void SynthPanel::update (const UiSnapshot& newSnapshot)
{
    if (&newSnapshot != &snapshot)
        snapshot = newSnapshot;
    const auto& p = snapshot.patch;

    // The cutoff comes from the same call as the filter card's Cutoff text, so curve and text
    // agree. The envelope card's Cutoff knob shows the board's value instead and may read
    // differently.
    filterCurve.setFilter (p.filterType, playedCutoff (p, processor->values[ParamIds::tone], true), p.resonance);
    // The button lights by the sound's filter type. No notification is sent, because one would
    // count as a click and run toggleFilterPower.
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
    // The release is the same product as in the Release knob's text: a patch release of 0.4 with
    // the control at 0.25 draws 0.2.
    if (envTab == 0)
        envelope.setEnvelope (p.attack, p.decay, p.sustain, processor->values[ParamIds::release] * p.release * 2.0f, true);
    else if (envTab == 1)
        envelope.setEnvelope (instantAttack, p.filterDecay, 0.0f, shortRelease, false);
    else
        envelope.setEnvelope (instantAttack, p.pitchEnvTime, 0.0f, shortRelease, false);
}

// The texts can change while the parameters stand still, for instance when the board alters the
// patch, so the knobs are repainted with each update.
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
    // The parameter stores a value from 0 to 1; converting and rounding gives the choice's index.
    // Index 2 thus switches to 4 (off), and the next click switches 4 to 0 (the board's choice).
    const int current = juce::roundToInt (type->convertFrom0to1 (type->getValue()));
    setAsGesture (*type, type->convertTo0to1 ((float) (current == offChoice ? boardChoice : offChoice)));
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
    // The first three cards take fixed shares of the width and the last one the rest. At a width
    // of 1000 they are 300, 235 and 260 wide, start at 0, 308 and 551, and leave 181 for the
    // global card at 819.
    const int oscW = (int) (0.3f * (float) W), filterW = (int) (0.235f * (float) W), envW = (int) (0.26f * (float) W);
    const int oscX = 0, filterX = oscX + oscW + 8, envX = filterX + filterW + 8, globalX = envX + envW + 8;
    const int globalW = juce::jmax (0, W - globalX);
    oscillatorsCard.setBounds (oscX, 0, oscW, H);
    filterCard.setBounds (filterX, 0, filterW, H);
    envelopeCard.setBounds (envX, 0, envW, H);
    globalCard.setBounds (globalX, 0, globalW, H);

    // The inner width leaves a margin of 14 on both sides and stops at zero, so a very narrow
    // panel gives no negative sizes.
    const auto inner = [] (int w) { return juce::jmax (w - 28, 0); };
    // Knobs share the inner width equally, rounded down: 272 pixels hold four knobs of 68. The row
    // starts 78 above the bottom edge, which is why the drawings above it end at H - 80.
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
    // The toggles start at 36 and share H - 40, so the fifth ends at least 4 pixels above the
    // card's edge.
    const int toggleH = (H - 40) / 5;
    for (size_t i = 0; i < fxToggles.size(); ++i)
        fxToggles[i].setBounds (globalX + 14, 36 + (int) i * toggleH, iw, toggleH);
}

} // namespace tavrel
