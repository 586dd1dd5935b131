#pragma once

// The Randomize page: how a position turns into a sound (vibe, instrument, how far each
// move carries it, mutation and board influence), rerolls and variations, the lock, and
// the morph from this sound (A) to a chosen sound B; with what is playing: the name, its
// tags, the instrument marked "Playing" and the patch art. Every control is bound to a
// parameter or calls a processor operation. Message thread only.

#include "editor/art/patch_art.h"
#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/pages/category_grid.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/tile_select.h"
#include "processor/position_sound/sound_record.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The chips under the title: the instrument, then the patch's tags ("  /  " between
// them), each trimmed, empty ones left out, each word once.
juce::StringArray soundChipWords (const juce::String& categoryText, const juce::String& patchTags);

// "3 / 8" for variation 2.
juce::String variationText (int variation);

// "B   " and the target's name, or "B   not chosen".
juce::String morphTargetLine (const juce::String& targetName);

// The percentage of B, and how to get one when none is chosen.
juce::String morphCaption (float morph, bool targetChosen);

class RandomPage : public juce::Component
{
public:
    explicit RandomPage (TavrelAudioProcessor&);
    ~RandomPage() override;

    // Each new snapshot, also while another page is shown.
    void update (const UiSnapshot&);

    // Every third frame while the page is shown.
    void tick();

    // Whether anything on it glides a step every frame (a highlight, a switch, an easing
    // drawing); what moves by the clock alone (a pulse, a scrolling wave) does not glide.
    bool isGliding() const;

    // Opens the morph-target menu on "Choose B"; returns at once.
    void showMorphTargetMenu();

    // What a choice of the menu does, against the lists the menu was built from.
    void applyMorphTargetChoice (int item, const std::vector<SoundRecord>& gameSounds, const juce::Array<juce::File>& presetFiles);

    CategoryGrid& getGrid() noexcept { return grid; }
    PatchArt& getPatchArt() noexcept { return patchArt; }
    const UiSnapshot& getSnapshot() const noexcept { return snapshot; }

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    TavrelAudioProcessor& processor;
    UiSnapshot snapshot;

    Panel vibeCard { "Vibe" }, diceCard { "Roll the dice" }, soundTypeCard { "Sound type" }, nowPlayingCard { "Now playing" },
        morphCard { "Morph" };
    TileSelect vibeTiles;
    CategoryGrid grid;
    Segmented evolveSwitch;
    juce::TextButton rerollButton { "Reroll this position" }, lockButton { "Lock sound" }, previousVariation { "<" },
        nextVariation { ">" }, chooseTargetButton { "Choose B" };
    juce::Slider morphSlider;
    LabeledKnob mutationKnob, boardKnob;
    PatchArt patchArt;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> morphAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lockAttachment;
    // Declared after the controls they watch, so they go first.
    std::vector<std::unique_ptr<MidiLearnHook>> midiLearnHooks;

    void paintTitleAndChips (juce::Graphics&) const;
    void paintMorphTexts (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomPage)
};

} // namespace tavrel
