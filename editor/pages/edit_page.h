#pragma once

// The Edit page: every sound-shaping control below the performance ones on one screen.
// Three source tiles (oscillator 1, oscillator 2, the sine sub layer) choose which
// oscillator the controls beside them edit, over a stack of its waveform morph; then the
// filter with its response, the envelopes with their editor, the effects rack, the LFO
// with its drawing, pitch and glide, and voice and expression.
//
// Most knobs move the user's edit but read the value the sound really uses: the derived
// patch of the last snapshot (the board, the edits and the influences together).

#include "editor/pages/osc_slot.h"
#include "editor/pages/wave_stack.h"
#include "editor/sound_tabs/envelope_view.h"
#include "editor/sound_tabs/filter_curve.h"
#include "editor/sound_tabs/fx_rack.h"
#include "editor/sound_tabs/lfo_view.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/tab_strip.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;

class EditPage : public juce::Component
{
public:
    explicit EditPage (TavrelAudioProcessor&);
    ~EditPage() override;

    // A new snapshot: the previews, captions, curves and value texts follow it.
    void update (const UiSnapshot&);

    // One frame while the page shows: the stack, the LFO drawing, the rack and the
    // switches move on.
    void tick();

    // Whether anything on it glides a step every frame (a highlight, a switch, an easing
    // drawing); what moves by the clock alone (a pulse, a scrolling wave) does not glide.
    bool isGliding() const;

    // Binds the oscillator controls to a source: 0 oscillator 1, 1 oscillator 2, 2 the sub layer.
    void rebuildOscSection (int oscillator);

    // Binds the envelope editor and its knobs: 0 amplifier, 1 filter, 2 pitch.
    void rebuildEnvSection (int tab);

    int getSelectedOscillator() const { return selectedOscillator; }
    int getSelectedEnvelope() const { return selectedEnvelope; }

    // The parts, for the owner's tests and pictures.
    enum Card { oscillatorsCard, filterCard, envelopesCard, lfoCard, pitchCard, voiceCard };
    enum Switch { filterTypeSwitch, lfoTargetSwitch, voiceModeSwitch, glideModeSwitch, modTargetSwitch };
    Panel& getCard (Card card) { return *cards[(size_t) card]; }
    Segmented& getSwitch (Switch which) { return *switches[(size_t) which]; }
    OscSlot& getTile (int index) { return tiles[(size_t) index]; }
    juce::ComboBox& getSourceBox() { return sourceBox; }
    juce::ComboBox& getShapeBox() { return shapeBox; }
    WaveStack& getWaveStack() { return waveStack; }
    FilterCurve& getFilterCurve() { return filterCurve; }
    TabStrip& getEnvelopeTabs() { return envelopeTabs; }
    EnvelopeView& getEnvelope() { return envelope; }
    FxRack& getFxRack() { return fxRack; }
    LfoView& getLfoView() { return lfoView; }
    LabeledKnob& getOscillatorKnob (int index) { return *oscillatorKnobs[(size_t) index]; }   // Octave, Semi, Detune/Fine, Level
    LabeledKnob& getFilterKnob (int index) { return *filterKnobs[(size_t) index]; }           // Cutoff, Resonance, Env amount
    LabeledKnob& getEnvelopeKnob (int index) { return *envelopeKnobs[(size_t) index]; }
    LabeledKnob& getLfoKnob (int index) { return *lfoKnobs[(size_t) index]; }                 // Rate, Depth
    LabeledKnob& getPitchKnob (int index) { return *pitchKnobs[(size_t) index]; }             // Pitch env, Env time, Glide, Vibrato
    LabeledKnob& getVoiceKnob (int index) { return *voiceKnobs[(size_t) index]; }             // Vel > tone, Vel > drive, Octave

    void resized() override;

private:
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using Knob = std::unique_ptr<LabeledKnob>;

    TavrelAudioProcessor& processor;
    UiSnapshot snapshot;
    std::array<std::unique_ptr<Panel>, 6> cards;
    std::array<OscSlot, 3> tiles;
    juce::ComboBox sourceBox, shapeBox;
    std::unique_ptr<ComboBoxAttachment> sourceAttachment, shapeAttachment;
    WaveStack waveStack;
    std::array<Knob, 4> oscillatorKnobs;
    std::array<Knob, 3> filterKnobs;
    std::array<Knob, 4> envelopeKnobs;
    std::array<Knob, 2> lfoKnobs;
    std::array<Knob, 4> pitchKnobs;
    std::array<Knob, 3> voiceKnobs;
    std::array<std::unique_ptr<Segmented>, 5> switches;
    FilterCurve filterCurve;
    TabStrip envelopeTabs { { "Amp", "Filter", "Pitch" }, TabStrip::pills };
    EnvelopeView envelope;
    FxRack fxRack;
    LfoView lfoView;
    int selectedOscillator = 0;
    int selectedEnvelope = 0;

    void showEnvelope();
    void repaintSoundTexts();
};

} // namespace tavrel
