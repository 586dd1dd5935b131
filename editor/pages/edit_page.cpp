/*
 * Builds the page's controls, binds them to the processor's parameter tree and feeds its drawings
 * from the last snapshot. User edits go from the knobs, boxes and switches to parameters, while
 * values come back through update, which stores the snapshot and passes it on to the tiles, curves
 * and rack. The oscillator and envelope knobs are shared between sources, so the two rebuild
 * methods rebind them and then run update again on the stored snapshot. Many knob texts are
 * callbacks that read that snapshot, so a change shows once the knobs are repainted.
 */
#include "editor/pages/edit_page.h"

#include "editor/sound_tabs/sine_table.h"
#include "editor/sound_tabs/sound_knobs.h"
#include "editor/sound_tabs/synth_panel.h"
#include "editor/widgets/signed_percent.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/parameters/parameters.h"
#include "processor/tavrel_processor.h"
#include "synth/engine_controls.h"

namespace tavrel
{

namespace
{
    struct SwitchBinding
    {
        const char* parameter;
        juce::StringArray labels;
    };

    // The order must match the Switch enum in the header, because the constructor fills the
    // switches by position and getSwitch looks them up by enum value.
    const std::array<SwitchBinding, 5> switchBindings { {
        { ParamIds::filterType, { "Board", "LP 24", "LP 12", "Band", "Off" } },
        { ParamIds::lfoTarget, { "Board", "Off", "Pitch", "Filter", "Wave", "Amp" } },
        { ParamIds::voiceMode, textsOf (ParamChoices::voiceMode) },
        { ParamIds::glideMode, textsOf (ParamChoices::glideMode) },
        { ParamIds::modTarget, textsOf (ParamChoices::modTarget) },
    } };

    // Same order as the Card enum and the cardBounds table in resized; moving one entry means
    // moving all three.
    constexpr std::array<const char*, 6> cardTitles { "Oscillators", "Filter", "Envelopes", "LFO", "Pitch & glide",
                                                      "Voice & expression" };
    constexpr std::array<const char*, 3> tileTitles { "Osc 1", "Osc 2", "Sub layer" };

    // Copies one table out of the flat preview array. Nothing checks the range, so the preview
    // must hold at least first + wave.size() values.
    WaveStack::Wave previewTable (const WavePreview& preview, size_t first)
    {
        WaveStack::Wave wave {};
        std::copy_n (preview.begin() + (std::ptrdiff_t) first, wave.size(), wave.begin());
        return wave;
    }

    // "Sine +12 st" while the sub layer sounds, else "Off".
    juce::String subLayerCaption (const SynthPatch& patch)
    {
        // A level of 0.01 or less counts as silent, so a barely raised layer still reads "Off".
        if (patch.layerLevel <= 0.01f)
            return "Off";
        // Only positive intervals need a sign added, as a negative number brings its own minus: 12
        // gives "+12", 0 gives "0" and -12 gives "-12".
        return "Sine " + juce::String (patch.layerInterval > 0 ? "+" : "") + juce::String (patch.layerInterval) + " st";
    }

    // Offsets into the preview: oscillator 1 has its two tables at 0 and 256, oscillator 2 at 512
    // and 768, and one mix value for each follows at 1024 and 1025.
    constexpr size_t firstA = 0, firstB = 512, mixA = 1024, mixB = 1025;
}

// Creates everything first, then adds the children, then connects callbacks, and binds the
// sections last. That order matters because rebuildOscSection calls resized and update, which
// dereference the cards, knobs and switches.
EditPage::EditPage (TavrelAudioProcessor& owner)
    : processor (owner), fxRack (owner)
{
    auto& tree = processor.parameters;
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i] = std::make_unique<Panel> (cardTitles[i]);

    const auto makeKnob = [&tree] (const char* parameter, const char* label, LabeledKnob::Formatter format = {}) {
        return std::make_unique<LabeledKnob> (tree, parameter, label, std::move (format));
    };
    // These start on oscillator 1's parameters and are bound again by rebuildOscSection. Their
    // order of octave, semi, tuning and level is relied on there when the array is unpacked.
    oscillatorKnobs = { makeKnob (ParamIds::octA, "Octave", formatSigned), makeKnob (ParamIds::semiA, "Semi", formatSigned),
                        makeKnob (ParamIds::detuneA, "Detune"), makeKnob (ParamIds::levelA, "Level") };
    for (size_t i = 0; i < filterKnobs.size(); ++i)
        filterKnobs[i] = makeKnob (SoundKnobs::filter[i].parameter, SoundKnobs::filter[i].label);
    for (size_t i = 0; i < envelopeKnobs.size(); ++i)
        envelopeKnobs[i] = makeKnob (SoundKnobs::envelopes[0][i].parameter, SoundKnobs::envelopes[0][i].label);
    lfoKnobs = { makeKnob (ParamIds::lfoRate, "Rate", formatMultiplier), makeKnob (ParamIds::lfoDepth, "Depth", formatSignedPercent) };
    for (size_t i = 0; i < pitchKnobs.size(); ++i)
        pitchKnobs[i] = makeKnob (SoundKnobs::pitch[i].parameter, SoundKnobs::pitch[i].label);
    voiceKnobs = { makeKnob (ParamIds::velBright, "Vel > tone", formatPercent),
                   makeKnob (ParamIds::velDrive, "Vel > drive", formatPercent),
                   makeKnob (ParamIds::octave, "Octave", formatSigned) };
    // Each id in the table must exist in the tree: getParameter returns null for an unknown id,
    // and the result is dereferenced at once.
    for (size_t i = 0; i < switches.size(); ++i)
        switches[i] = std::make_unique<Segmented> (*tree.getParameter (switchBindings[i].parameter), switchBindings[i].labels);

    // Cards are added before the controls because later siblings are drawn on top; added
    // afterwards they would cover the controls and take their clicks.
    for (auto& card : cards)
        addAndMakeVisible (*card);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        tiles[i].title = tileTitles[i];
        // The index is captured by value, so each tile keeps its own number after the loop ends.
        tiles[i].onClick = [this, i] { rebuildOscSection ((int) i); };
        addAndMakeVisible (tiles[i]);
    }
    addAndMakeVisible (sourceBox);
    addAndMakeVisible (shapeBox);
    addAndMakeVisible (waveStack);
    const auto addKnobs = [this] (auto& group) {
        for (auto& knob : group)
            addAndMakeVisible (*knob);
    };
    addKnobs (oscillatorKnobs);
    addKnobs (filterKnobs);
    addKnobs (envelopeKnobs);
    addKnobs (lfoKnobs);
    addKnobs (pitchKnobs);
    addKnobs (voiceKnobs);
    for (auto& selector : switches)
        addAndMakeVisible (*selector);
    addAndMakeVisible (filterCurve);
    addAndMakeVisible (envelopeTabs);
    addAndMakeVisible (envelope);
    addAndMakeVisible (lfoView);

    // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected". The lists must be
    // filled before an attachment is made, since it picks its first selection from the items
    // present.
    sourceBox.addItemList (textsOf (ParamChoices::source), 1);
    sourceBox.setTooltip ("Which pieces build this oscillator's waveform");
    shapeBox.addItemList (textsOf (ParamChoices::shape), 1);
    shapeBox.setTooltip ("Waveform. Board lets the position choose.");
    envelopeTabs.onSelect = [this] (int tab) { rebuildEnvSection (tab); };

    filterCurve.setHandles ({ makeEnvelopeHandle (tree, ParamIds::tone, ParamIds::res) });

    // The callback reads the snapshot member at each call instead of keeping a copy, so storing a
    // new snapshot is enough to change the text at the next repaint.
    const auto overrideWith = [this] (LabeledKnob& knob, SoundText text) {
        knob.setTextOverride ([this, text] { return text (snapshot.patch, processor.values); });
    };
    for (size_t i = 0; i < filterKnobs.size(); ++i)
        overrideWith (*filterKnobs[i], SoundKnobs::filter[i].text);
    for (size_t i = 0; i < pitchKnobs.size(); ++i)
        overrideWith (*pitchKnobs[i], SoundKnobs::pitch[i].text);

    addAndMakeVisible (fxRack);
    rebuildOscSection (0);
    rebuildEnvSection (0);
}

EditPage::~EditPage() = default;

// Points the shared boxes, knobs and wave stack at one source. An index out of range is clamped,
// so 7 selects the sub layer and the array lookups below stay within bounds.
void EditPage::rebuildOscSection (int oscillator)
{
    selectedOscillator = juce::jlimit (0, 2, oscillator);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        tiles[i].selected = (int) i == selectedOscillator;
        tiles[i].repaint();
    }

    // The old attachments must go before new ones are made. A new attachment sets the box during
    // construction, and an old one still listening would write that choice into the previous
    // oscillator's parameter.
    sourceAttachment.reset();
    shapeAttachment.reset();
    const bool subLayer = selectedOscillator == 2;
    sourceBox.setEnabled (! subLayer);
    shapeBox.setEnabled (! subLayer);
    const auto& ids = oscillatorIds[(size_t) selectedOscillator];
    if (subLayer)
    {
        // The sub layer has no source or shape to choose, so the disabled boxes get fixed text and
        // stay without an attachment.
        sourceBox.setText ("Sine layer", juce::dontSendNotification);
        shapeBox.setText ("Sine", juce::dontSendNotification);
    }
    else
    {
        sourceAttachment = std::make_unique<ComboBoxAttachment> (processor.parameters, ids.source, sourceBox);
        shapeAttachment = std::make_unique<ComboBoxAttachment> (processor.parameters, ids.shape, shapeBox);
    }

    auto& [octaveKnob, semiKnob, tuningKnob, levelKnob] = oscillatorKnobs;
    bindOscillatorKnobs ({ *octaveKnob, *semiKnob, *tuningKnob, *levelKnob }, selectedOscillator, "Level", snapshot);

    // These point to colour fields of UiColours and do not copy a colour. Front and back differ
    // for each source, which keeps the two ends of the stack apart.
    waveStack.front = selectedOscillator == 0 ? &UiColours::accent : selectedOscillator == 1 ? &UiColours::accent2 : &UiColours::accentSoft;
    waveStack.back = selectedOscillator == 0 ? &UiColours::accent2 : &UiColours::accent3;
    waveStack.repaint();

    resized();
    update (snapshot);
}

void EditPage::rebuildEnvSection (int tab)
{
    selectedEnvelope = juce::jlimit (0, 2, tab);
    envelopeTabs.setSelectedIndex (selectedEnvelope);
    envelope.bindMode (processor.parameters, selectedEnvelope);
    for (size_t i = 0; i < envelopeKnobs.size(); ++i)
    {
        const auto& binding = SoundKnobs::envelopes[(size_t) selectedEnvelope][i];
        envelopeKnobs[i]->bind (binding.parameter, binding.label);
        // The callback holds its own copy of the text function, so it has to be replaced together
        // with the parameter, or the knob would describe the previous tab's envelope.
        envelopeKnobs[i]->setTextOverride ([this, text = binding.text] { return text (snapshot.patch, processor.values); });
    }
    update (snapshot);
}

void EditPage::update (const UiSnapshot& newSnapshot)
{
    // The rebuild methods pass the stored snapshot itself to refresh the page; the address check
    // avoids copying it onto itself.
    if (&newSnapshot != &snapshot)
        snapshot = newSnapshot;
    const auto& p = snapshot.patch;
    const auto& preview = snapshot.wavePreview;

    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i].waveform = scopeWave (preview, (int) i);
    tiles[0].caption = snapshot.oscText;
    tiles[1].caption = snapshot.layerText;
    tiles[2].caption = subLayerCaption (p);
    tiles[0].gain = p.levelA;
    tiles[1].gain = p.levelB;
    // The layer level is doubled for the bar: 0.25 fills half of it and 0.5 all of it. Anything
    // higher stays full because the tile clamps the gain when it paints.
    tiles[2].gain = 2.0f * p.layerLevel;
    for (auto& tile : tiles)
        tile.repaint();

    // An oscillator hands over its two tables and the mix between them. The sub layer gives the
    // same sine twice with a mix of 0, so its stack shows no morph.
    if (selectedOscillator == 0)
        waveStack.setTargets (previewTable (preview, firstA), previewTable (preview, firstA + 256), preview[mixA]);
    else if (selectedOscillator == 1)
        waveStack.setTargets (previewTable (preview, firstB), previewTable (preview, firstB + 256), preview[mixB]);
    else
        waveStack.setTargets (sineTable(), sineTable(), 0.0f);

    filterCurve.setFilter (p.filterType, playedCutoff (p, processor.values[ParamIds::tone], true), p.resonance);
    showEnvelope();
    fxRack.update (snapshot);
    lfoView.setLfo (p.lfoTarget, p.lfoRate, p.lfoDepth);
    repaintSoundTexts();
}

void EditPage::showEnvelope()
{
    const auto& p = snapshot.patch;
    // The filter and pitch envelopes have no sustain: an instant attack, the decay to the
    // baseline and a short release.
    constexpr float instantAttack = 0.003f, shortRelease = 0.05f;
    // The amplifier's release scales the patch's release by twice the parameter: 0.5 leaves it
    // unchanged, 1 doubles it and 0 removes it. The other two tabs take only their decay time from
    // the patch.
    if (selectedEnvelope == 0)
        envelope.setEnvelope (p.attack, p.decay, p.sustain, processor.values[ParamIds::release] * p.release * 2.0f, true);
    else
        envelope.setEnvelope (instantAttack, selectedEnvelope == 1 ? p.filterDecay : p.pitchEnvTime, 0.0f, shortRelease, false);
}

// The LFO and voice knobs are left out because they were given no text callback that reads the
// snapshot.
void EditPage::repaintSoundTexts()
{
    const auto repaintKnobs = [] (auto& group) {
        for (auto& knob : group)
            knob->repaint();
    };
    repaintKnobs (oscillatorKnobs);
    repaintKnobs (filterKnobs);
    repaintKnobs (envelopeKnobs);
    repaintKnobs (pitchKnobs);
}

void EditPage::tick()
{
    waveStack.advance();
    lfoView.advance();
    envelopeTabs.animate();
    fxRack.tick();
    for (auto& selector : switches)
        selector->animate();
}

// The LFO view and the effects rack advance in tick but are not asked here, so their movement
// alone leaves the answer false.
bool EditPage::isGliding() const
{
    for (const auto& selector : switches)
        if (selector->isGliding())
            return true;
    return waveStack.isEasing() || envelopeTabs.isGliding();
}

// Places everything at fixed coordinates on an area 1280 wide and 808 high, without reading the
// page's own size. The controls are siblings of the cards, not their children, so their positions
// are page coordinates and must be moved along with a card.
void EditPage::resized()
{
    const std::array<juce::Rectangle<int>, 6> cardBounds { { { 0, 0, 628, 352 }, { 640, 0, 312, 352 }, { 964, 0, 316, 352 },
                                                             { 0, 590, 500, 218 }, { 512, 590, 380, 218 }, { 904, 590, 376, 218 } } };
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->setBounds (cardBounds[i]);

    // Tiles start at 40, 140 and 240, with 8 pixels between them; the last ends at 332, inside the
    // 352 high card.
    for (int i = 0; i < 3; ++i)
        tiles[(size_t) i].setBounds (16, 40 + 100 * i, 168, 92);
    sourceBox.setBounds (198, 40, 200, 28);
    shapeBox.setBounds (408, 40, 204, 28);
    waveStack.setBounds (198, 76, 414, 170);
    for (int i = 0; i < 4; ++i)
        oscillatorKnobs[(size_t) i]->setBounds (198 + 103 * i, 256, 103, 88);

    getSwitch (filterTypeSwitch).setBounds (656, 40, 280, 28);
    filterCurve.setBounds (656, 76, 280, 170);
    for (int i = 0; i < 3; ++i)
        filterKnobs[(size_t) i]->setBounds (656 + 93 * i, 256, 93, 88);

    envelopeTabs.setBounds (980, 40, 284, 28);
    envelope.setBounds (980, 76, 284, 170);
    // Four knobs of 71 make up the 284 width of the editor above, so changing one width calls for
    // changing the other.
    for (int i = 0; i < 4; ++i)
        envelopeKnobs[(size_t) i]->setBounds (980 + 71 * i, 256, 71, 88);

    fxRack.setBounds (0, 364, 1280, 214);

    getSwitch (lfoTargetSwitch).setBounds (16, 628, 468, 28);
    lfoView.setBounds (16, 664, 280, 130);
    lfoKnobs[0]->setBounds (304, 670, 90, 126);
    lfoKnobs[1]->setBounds (394, 670, 90, 126);

    getSwitch (glideModeSwitch).setBounds (528, 628, 348, 28);
    // The four knobs span 4 x 87 = 348, the same width as the glide switch above them.
    for (int i = 0; i < 4; ++i)
        pitchKnobs[(size_t) i]->setBounds (528 + 87 * i, 666, 87, 134);

    getSwitch (voiceModeSwitch).setBounds (920, 626, 344, 26);
    getSwitch (modTargetSwitch).setBounds (920, 658, 344, 24);
    for (int i = 0; i < 3; ++i)
        voiceKnobs[(size_t) i]->setBounds (920 + 114 * i, 690, 114, 112);
}

} // namespace tavrel
