#pragma once

// The melody panel: what held keys play (nothing, a melody, an arpeggio or chords), the
// shape of the phrase the position writes, a new melody on request, the phrase as a
// small piano roll, and the last 8 bars played offered as MIDI or a rendered WAV to drag
// into the host. The full view shows it as the sound panels' "Melody" tab; the compact
// view shows a strip of it: one row of controls over the six knobs.
//
// It owns no musical state: every control is bound to a parameter, every action is one
// of the processor's operations, and the roll and the count read what it publishes.

#include "editor/sound_tabs/melody_roll.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/loop_wav_chip.h"
#include "editor/widgets/midi_drag_chip.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/segmented.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;

class MelodyPanel : public juce::Component
{
public:
    MelodyPanel (TavrelAudioProcessor&, bool compact);
    ~MelodyPanel() override;

    // One frame of the owning view's timer.
    void tick();

    // Whether anything on it glides a step every frame (a highlight, a switch, an easing
    // drawing); what moves by the clock alone (a pulse, a scrolling wave) does not glide.
    bool isGliding() const;

    // The notes captured so far as the count shows them: a note-on and a note-off a
    // note, out of the last 4096 events.
    int capturedNotes() const noexcept;

    Segmented& getPlayModeSelector() { return playModeSelector; }
    Segmented& getBarsSelector() { return barsSelector; }
    juce::TextButton& getNewMelodyButton() { return newMelodyButton; }
    juce::TextButton& getLockButton() { return lockButton; }
    juce::TextButton& getFillsButton() { return fillsButton; }
    juce::TextButton& getRootButton() { return rootButton; }
    const std::array<std::unique_ptr<LabeledKnob>, 6>& getKnobs() const { return knobs; }
    MelodyRoll& getRoll() { return roll; }
    MidiDragChip& getMidiChip() { return midiChip; }
    LoopWavChip& getWavChip() { return wavChip; }

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    TavrelAudioProcessor& processor;
    const bool compact;

    Panel holdCard { "Hold to play" }, feelCard { "Feel" }, melodyCard { "Melody" }, captureCard { "Capture" };
    Segmented playModeSelector, barsSelector;
    juce::TextButton newMelodyButton { "New melody" }, lockButton { "Lock melody" }, fillsButton { "Fills" },
        rootButton { "Root first" };
    std::array<std::unique_ptr<ButtonAttachment>, 3> buttonAttachments;
    std::array<std::unique_ptr<LabeledKnob>, 6> knobs;
    MelodyRoll roll;
    MidiDragChip midiChip;
    LoopWavChip wavChip;

    int shownNoteCount = -1;
};

} // namespace tavrel
