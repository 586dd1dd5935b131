#pragma once

// The overlay that lists every sound this game (or the last one) made, one a move and
// the start position, newest first. A click loads a sound (pinned; the game carries on),
// "B" makes it the morph target and the heart loads it and has its owner save it as a
// preset; a filled heart marks a sound whose name a preset file has (presetNamesOf).

#include "editor/widgets/tab_strip.h"
#include "processor/position_sound/sound_record.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The move badge of a row: "Start" for the start position, else the move number with
// ". " after White's move or "... " after Black's, then the SAN.
juce::String soundBadgeText (const SoundRecord&);

// "1 sound  /  newest first", "7 sounds  /  newest first".
juce::String soundCountText (int count);

class SoundsPanel : public juce::Component, public juce::ListBoxModel
{
public:
    explicit SoundsPanel (TavrelAudioProcessor&);
    ~SoundsPanel() override;

    // Takes the shown game's sounds and the preset names again; the loaded row stays on
    // its sound, or is forgotten when the sound left the list. The owner calls it when it
    // shows the panel and, while it is visible, on every new snapshot.
    void refresh();

    // Saves the sound the heart just loaded as a preset of this name: the owner's way
    // of saving, which asks before it replaces a preset and says why a save failed. The
    // heart fills at the next refresh after the preset is written.
    std::function<void (const juce::String&)> onSaveAsPreset;

    const std::vector<SoundRecord>& getSounds() const { return sounds; }
    const juce::StringArray& getPresetNames() const { return presetNames; }
    int getLoadedRow() const { return loadedRow; }
    TabStrip& getTabs() { return tabs; }
    juce::ListBox& getList() { return list; }
    juce::TextButton& getCloseButton() { return closeButton; }
    juce::Rectangle<int> getCard() const { return card; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

private:
    TavrelAudioProcessor& processor;
    juce::Rectangle<int> card;
    std::vector<SoundRecord> sounds;   // newest first
    juce::StringArray presetNames;
    int loadedRow = -1;
    TabStrip tabs { { "This game", "Last game" }, TabStrip::pills };
    juce::ListBox list { "sounds", this };
    juce::TextButton closeButton { "Close" };

    void saveAsPreset (const juce::String& name);
    void setListColours();
};

} // namespace tavrel
