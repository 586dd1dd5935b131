/*
 * Paints a placeholder card over the panel's bounds; new snapshots and frame ticks change nothing
 * here.
 */
#include "editor/panels/synth_panel.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

SynthPanel::SynthPanel (TavrelAudioProcessor&) {}

void SynthPanel::update (const UiSnapshot&) {}

void SynthPanel::tick() {}

void SynthPanel::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "SynthPanel");
}

} // namespace tavrel
