/*
 * Fills the panel's bounds with a placeholder card; the processor passed in is not used.
 */
#include "editor/panels/macro_panel.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

MacroPanel::MacroPanel (TavrelAudioProcessor&) {}

void MacroPanel::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "MacroPanel");
}

} // namespace tavrel
