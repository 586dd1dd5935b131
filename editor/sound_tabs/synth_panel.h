#pragma once

// The "Synth" tab of the play page: four cards that show and edit the current sound's
// synthesizer. "Oscillators" picks one of three sources (oscillator 1, 2, the layer) with
// its waveform in a scope; "Filter" draws the response with a handle for cutoff and
// resonance; "Envelope" draws the amplifier, filter or pitch envelope with handles;
// "Global" switches the five effects.
//
// The controls move the parameters, but most value texts and the drawings show the
// effective sound (the board's patch with the user's edits and the influences), which
// arrives with each snapshot through `update`.

#include "editor/sound_tabs/envelope_view.h"
#include "editor/sound_tabs/filter_curve.h"
#include "editor/sound_tabs/scope.h"
#include "editor/widgets/icon_button.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/tab_strip.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;

// The waveform an oscillator tab shows: 0 oscillator A and 1 oscillator B, each its pure
// table blended toward its board-shaped one by the patch's mix; 2 the layer's sine.
std::array<float, Scope::points> scopeWave (const WavePreview&, int oscillatorTab);

class SynthPanel : public juce::Component
{
public:
    explicit SynthPanel (TavrelAudioProcessor&);
    ~SynthPanel() override;

    // The oscillator tab (0, 1, 2 the layer) and the envelope tab (0 amplifier, 1 filter,
    // 2 pitch): rebind their controls and redraw from the latest snapshot.
    void selectOscillator (int tab);
    void selectEnvelope (int tab);

    // A new snapshot from the owner's frame timer.
    void update (const UiSnapshot&);

    // One frame of the owner's timer: the scope eases, the tab strips glide.
    void tick();
    // Whether the next ticks move anything: the scope easing or a tab strip gliding.
    bool isGliding() const noexcept { return scope.isEasing() || oscTabs.isGliding() || envTabs.isGliding(); }

    int getOscillatorTab() const { return oscTab; }
    int getEnvelopeTab() const { return envTab; }

    // The parts, for the owner's tests and pictures.
    TabStrip& getOscillatorTabs() { return oscTabs; }
    TabStrip& getEnvelopeTabs() { return envTabs; }
    juce::ComboBox& getSourceBox() { return sourceBox; }
    juce::ComboBox& getShapeBox() { return shapeBox; }
    juce::ComboBox& getFilterTypeBox() { return filterTypeBox; }
    Scope& getScope() { return scope; }
    FilterCurve& getFilterCurve() { return filterCurve; }
    EnvelopeView& getEnvelope() { return envelope; }
    IconButton& getFilterPower() { return filterPower; }
    juce::ToggleButton& getFxToggle (int index) { return fxToggles[(size_t) index]; }
    LabeledKnob& getOctaveKnob() { return octaveKnob; }
    LabeledKnob& getDetuneKnob() { return detuneKnob; }
    LabeledKnob& getLevelKnob() { return levelKnob; }
    LabeledKnob& getCutoffKnob() { return cutoffKnob; }
    LabeledKnob& getEnvelopeKnob (int index);

    void resized() override;

private:
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    TavrelAudioProcessor* const processor;
    UiSnapshot snapshot;
    Panel oscillatorsCard { "Oscillators" }, filterCard { "Filter" }, envelopeCard { "Envelope" }, globalCard { "Global" };
    TabStrip oscTabs { { "1", "2", "3" }, TabStrip::pills };
    TabStrip envTabs { { "Amp", "Filter", "Mod" }, TabStrip::pills };
    juce::ComboBox sourceBox, shapeBox, filterTypeBox;
    std::unique_ptr<ComboBoxAttachment> sourceAttachment, shapeAttachment, filterTypeAttachment;
    Scope scope;
    FilterCurve filterCurve;
    EnvelopeView envelope;
    LabeledKnob octaveKnob, semiKnob, detuneKnob, levelKnob;
    LabeledKnob cutoffKnob, resonanceKnob, driveKnob;
    LabeledKnob attackKnob, decayKnob, sustainKnob, releaseKnob;
    IconButton filterPower { IconButton::power };
    std::array<juce::ToggleButton, 5> fxToggles;
    std::array<std::unique_ptr<ButtonAttachment>, 5> fxAttachments;
    int oscTab = 0, envTab = 0;

    void toggleFilterPower();
    void showEnvelope();
    void repaintKnobs();
};

} // namespace tavrel
