#pragma once

// The window's side of MIDI learn. The user right-clicks a control, picks "MIDI learn"
// and moves a knob or pad on the controller; the processor keeps the armed target and
// the map from controller numbers to targets and does the learning itself. A target is a
// parameter ID (knobs, sliders) or "action:" and an action name (buttons that do
// something). Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;

inline constexpr const char* midiActionPrefix = "action:";

struct MidiActionLabel
{
    const char* action;
    const char* label;
};

// The readable names of the actions a controller can run.
inline constexpr std::array<MidiActionLabel, 12> MidiActionLabels { {
    { "nextVariation", "Next variation" },
    { "prevVariation", "Previous variation" },
    { "reroll", "Reroll" },
    { "nextPreset", "Next preset" },
    { "prevPreset", "Previous preset" },
    { "tailOff", "Tail off" },
    { "loop", "Loop on / off" },
    { "freeze", "Freeze" },
    { "lock", "Lock sound" },
    { "ab", "A / B" },
    { "newGame", "New game" },
    { "regenerate", "New loop" },
} };

// A target's readable name: an action's label (or its bare name when it has none), a
// parameter's name (at most 40 characters), or the target text itself.
juce::String midiLearnTargetLabel (TavrelAudioProcessor&, const juce::String& target);

// The menu's items.
enum MidiLearnMenuItem
{
    learnItem = 1,     // "MIDI learn  (move a knob or pad)", or "Cancel MIDI learn" while armed here
    forgetItem = 2,    // "Forget CC n", while the target has a controller
    resetItem = 3      // "Reset to default", when the control has a parameter
};

// The menu as the processor stands now, and whether this target was the armed one
// then: what the choice does depends on it.
struct MidiLearnMenu
{
    juce::PopupMenu menu;
    bool armedHere = false;
};

// Headed by the label, or by the target's readable name when the label is empty.
MidiLearnMenu buildMidiLearnMenu (TavrelAudioProcessor&, const juce::String& targetId, const juce::String& label,
                                  bool offersReset);

// Does what the chosen item says; 0 (dismissed) and unknown items do nothing.
// "Reset to default" sets the parameter to its default as one gesture.
void applyMidiLearnChoice (TavrelAudioProcessor&, const juce::String& targetId, juce::RangedAudioParameter* parameter,
                           bool armedHere, int result);

// Opens the menu at the target, drawn with the target's look-and-feel; returns at once.
// With a parameter the menu offers "Reset to default".
void showMidiLearnMenu (TavrelAudioProcessor&, juce::Component& target, const juce::String& targetId,
                        const juce::String& label, juce::RangedAudioParameter* parameter);

// Puts the MIDI-learn menu on the right button of a control that has no menu of its own
// (buttons, sliders). It listens to the control itself, not to its children, and stops
// listening when it goes. Owners declare their hooks after the controls they watch, so
// that the hooks go first; a hook that outlives its control anyway does no harm.
class MidiLearnHook : public juce::MouseListener
{
public:
    MidiLearnHook (TavrelAudioProcessor&, juce::Component& target, const juce::String& targetId, const juce::String& label);
    ~MidiLearnHook() override;

    void mouseDown (const juce::MouseEvent&) override;

private:
    TavrelAudioProcessor& processor;
    juce::Component::SafePointer<juce::Component> target;
    const juce::String targetId, label;

    JUCE_DECLARE_NON_COPYABLE (MidiLearnHook)
};

std::unique_ptr<MidiLearnHook> makeMidiLearnHook (TavrelAudioProcessor&, juce::Component& target,
                                                  const juce::String& targetId, const juce::String& label);

} // namespace tavrel
