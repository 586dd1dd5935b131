#pragma once

// The instrument chips: one per instrument category, with "Auto", "All" and "Clear". The
// lit chips are the categories among which each move picks its sound; none lit ("Auto")
// lets the board choose among all. A dot marks the instrument now playing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// Chip ids besides the category indices 0..32.
inline constexpr int autoChip = -1;
inline constexpr int allChip = 100;
inline constexpr int clearChip = 101;

// The label of a chip: the short instrument name, "Auto", "All" or "Clear".
juce::String chipLabel (int chipId);

// "Auto", the 33 categories in the code-point order of their labels, "All", "Clear".
std::vector<int> instrumentChipOrder();

// The category mask a click on a chip makes from the current one.
std::uint64_t maskAfterChipClick (int chipId, std::uint64_t currentMask);

class InstrumentBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    // `rows` is 7 in the full view, 4 in the compact view.
    InstrumentBar (TavrelAudioProcessor&, int rows);

    // Follows the processor's mask when something else changed it; repaints on a change.
    void refreshMask();

    // Marks the sound's instrument (its archetype, as the snapshot's patch holds it; none
    // outside 0..numArchetypes-1) as the category playing, and follows the mask; repaints
    // on a change. Both views call it with each new sound.
    void showPlaying (int archetype);

    // The category now playing, -1 for none.
    int playingCategory = -1;

    std::uint64_t getShownMask() const { return shownMask; }
    float getChipFontHeight() const { return chipFontHeight; }
    const std::vector<int>& getChipIds() const { return chipIds; }
    const std::vector<juce::Rectangle<float>>& getChipBounds() const { return chipBounds; }
    int getHoverChip() const { return hoverChip; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    TavrelAudioProcessor& processor;
    const int rows;
    const std::vector<int> chipIds;
    std::vector<juce::Rectangle<float>> chipBounds;
    float chipFontHeight = 11.5f;
    std::uint64_t shownMask = 0;
    int hoverChip = -1;

    void layOutChips();
    int chipAt (juce::Point<float>) const;
    void paintChip (juce::Graphics&, size_t index, int selectedCount) const;
};

} // namespace tavrel
