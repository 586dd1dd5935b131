/*
 * Paints one card sized to its current bounds, and holds no state.
 */
#include "pages/mod_panel.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

ModPanel::ModPanel (TavrelAudioProcessor&) {}

void ModPanel::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "ModPanel");
}

} // namespace tavrel
