/*
 * Fills its bounds with one card, drawn alike for either value of the constructor's flag.
 */
#include "pages/melody_panel.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

MelodyPanel::MelodyPanel (TavrelAudioProcessor&, bool) {}

void MelodyPanel::tick() {}

void MelodyPanel::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "MelodyPanel");
}

} // namespace tavrel
