#pragma once

// The Sequence page: the rhythm that shapes every held note (mode, rate, arpeggio order,
// hits, rotation, gate length, swing and depth, each of which can be left to the board)
// and the loop, a phrase written from the position that plays in time with the project
// while it is on. The rhythm shows three ways: a step wheel that flashes its hits as
// they play, one cycle as a level curve with a moving playhead, and the loop as a small
// piano roll.
//
// It owns no musical state: the controls are bound to parameters, the buttons call the
// processor, and the displays paint the last snapshot the full view handed over and the
// clock positions the audio thread publishes. Message thread only.

#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/pages/groove_view.h"
#include "editor/pages/phrase_view.h"
#include "editor/pages/rhythm_wheel.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/loop_wav_chip.h"
#include "editor/widgets/midi_drag_chip.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/power_toggle.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/tile_select.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The loop's key, scale and size: "D# minor  /  23 notes".
juce::String loopCaption (const LoopPhrase&);

class SequencePage : public juce::Component
{
public:
    explicit SequencePage (TavrelAudioProcessor&);
    ~SequencePage() override;

    // A new snapshot, whether the page is shown or not: the displays and texts follow it.
    void update (const UiSnapshot&);

    // One frame while the page is shown: the wheel, curve and loop follow the clock.
    void tick();

    // Whether anything on it glides a step every frame (a highlight, a switch, an easing
    // drawing); what moves by the clock alone (a pulse, a scrolling wave) does not glide.
    bool isGliding() const;

    // The parameters "Back to board" hands back to the board, in the order it does.
    static const std::array<const char*, 7> boardParameters;

    // The places the page draws its own texts.
    static inline const juce::Rectangle<int> grooveTextArea { 640, 470, 624, 22 };
    static inline const juce::Rectangle<int> loopCaptionArea { 960, 670, 300, 14 };

    RhythmWheel& getWheel() { return wheel; }
    GrooveView& getCurve() { return curve; }
    TileSelect& getTiles() { return tiles; }
    PhraseView& getPhraseView() { return phraseView; }
    LabeledKnob& getKnob (int index) { return *knobs[(size_t) index]; }
    juce::TextButton& getBackToBoardButton() { return backToBoardButton; }
    juce::TextButton& getNewLoopButton() { return newLoopButton; }
    PowerToggle& getLoopToggle() { return loopToggle; }
    MidiDragChip& getMidiChip() { return midiChip; }
    LoopWavChip& getWavChip() { return wavChip; }

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    TavrelAudioProcessor& processor;
    UiSnapshot snapshot;
    bool hasSnapshot = false;

    Panel grooveCard { "Groove" }, modeCard { "Mode" }, shapeCard { "Shape" }, barCard { "One bar" },
        rateCard { "Rate & arp" }, loopCard { "Loop this position" };
    RhythmWheel wheel;
    TileSelect tiles;
    GrooveView curve;
    Segmented rateSwitch, arpSwitch, loopBarsSwitch;
    std::array<std::unique_ptr<LabeledKnob>, 5> knobs;
    juce::TextButton backToBoardButton { "Back to board" }, newLoopButton { "New loop" };
    PowerToggle loopToggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> loopAttachment;
    PhraseView phraseView;
    MidiDragChip midiChip;
    LoopWavChip wavChip;
    // Declared after the controls they watch, so they go first.
    std::vector<std::unique_ptr<MidiLearnHook>> midiLearnHooks;

    void handBackToBoard();
};

} // namespace tavrel
