/*
 * Fills its bounds with one card, which looks the same whatever snapshot `update` is given.
 */
#include "pages/fx_rack.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

FxRack::FxRack (TavrelAudioProcessor&) {}

void FxRack::update (const UiSnapshot&) {}

void FxRack::tick() {}

void FxRack::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "FxRack");
}

} // namespace tavrel
