#pragma once

// The Modulation sound panel: the LFO (target, rate, depth) beside a live drawing of
// the derived sound's LFO, the pitch envelope with glide and vibrato, the voice mode with
// the octave, and the board's influence and mutation. The knobs show the controls' own
// values (multipliers such as x1.25); the drawing shows what the sound really does.

#include "editor/sound_tabs/lfo_view.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/segmented.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;
struct UiSnapshot;

class ModPanel : public juce::Component
{
public:
    explicit ModPanel (TavrelAudioProcessor&);
    ~ModPanel() override;

    // The LFO of the snapshot's derived sound, for the drawing.
    void updateLfo (const UiSnapshot&);

    // One frame while the panel shows: the drawing moves on, the switches glide.
    void tick();

    // Whether anything on it glides a step every frame (a highlight, a switch, an easing
    // drawing); what moves by the clock alone (a pulse, a scrolling wave) does not glide.
    bool isGliding() const;

    // The knobs in order: Rate, Depth, Pitch env, Env time, Glide, Vibrato, Octave, Board, Mutation.
    static constexpr int knobCount = 9;
    LabeledKnob& getKnob (int index) { return *knobs[(size_t) index]; }
    Panel& getCard (int index) { return *cards[(size_t) index]; }
    Segmented& getLfoTargetSwitch() { return lfoTarget; }
    LfoView& getLfoView() { return lfoView; }

    void resized() override;

private:
    std::array<std::unique_ptr<Panel>, 4> cards;
    Segmented lfoTarget, voiceMode;
    LfoView lfoView;
    std::array<std::unique_ptr<LabeledKnob>, knobCount> knobs;
};

} // namespace tavrel
