#pragma once

// The preset browser overlay: a centred panel with a search field, source tabs, tag chips
// and the list of presets. A click on a row loads the preset and leaves the browser open
// for auditioning; the star marks a favourite, "B" makes the preset the morph target.
// Its owner adds it hidden over the whole view and rescans before showing it.
//
// The row drawn as chosen is the loaded preset's, wherever a search or a chip puts it,
// and none while it is filtered out: not the list's own selection, which a click on a
// file that is refused, or on a row's star, would move. A refused file's reason shows in
// the panel until the next click on a row or the next opening, and so does why the
// favourites file could not be read; why a star could not be changed shows on the
// window's notice line.

#include "editor/overlays/preset_entry.h"
#include "editor/widgets/tab_strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

class PresetBrowser : public juce::Component, private juce::ListBoxModel
{
public:
    explicit PresetBrowser (TavrelAudioProcessor&);
    ~PresetBrowser() override;

    // Reads the presets folder and the favourites again, then filters.
    void rescan();

    // Rebuilds the shown entries from the search text, the source tab and the chips.
    void applyFilter();

    const std::vector<PresetEntry>& getAllEntries() const { return allEntries; }
    const std::vector<PresetEntry>& getShownEntries() const { return shownEntries; }

    // The file whose row is drawn as chosen: the preset loaded (or saved) last.
    const juce::File& getLoadedFile() const { return loadedFile; }

    // Why the preset clicked last was not loaded, or why the favourites file could not
    // be read; empty after a load, and on opening when the favourites file was read.
    const juce::String& getRefusal() const { return refusal; }

    // The tag chips as laid out in the panel, in the order of the tag list.
    std::vector<juce::Rectangle<float>> tagChipBounds() const;
    juce::Rectangle<int> getPanelBounds() const { return panel; }

    // What a click at x in a row of this width does.
    enum class RowZone
    {
        star,
        morphTarget,
        load
    };
    static RowZone rowZoneAt (int x, int rowWidth);

    juce::TextEditor searchBox;
    TabStrip sourceTabs { { "All", "Yours", "Factory", "Favourites" }, TabStrip::pills };
    juce::ListBox list { "presets", nullptr };
    juce::TextButton closeButton { "Close" };

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

private:
    TavrelAudioProcessor& processor;
    std::vector<PresetEntry> allEntries, shownEntries;
    juce::Rectangle<int> panel;
    juce::StringArray selectedTags;
    juce::File loadedFile;
    juce::String refusal;

    void applyThemeColours();
    juce::Result toggleFavourite (int row);
    void toggleTag (const juce::String& tag);
};

} // namespace tavrel
