/*
 * Paints one card over the page's full bounds; snapshots and ticks change no state, so neither
 * alters the drawing.
 */
#include "pages/sequence_page.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

SequencePage::SequencePage (TavrelAudioProcessor&) {}

void SequencePage::update (const UiSnapshot&) {}

void SequencePage::tick() {}

void SequencePage::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "SequencePage");
}

} // namespace tavrel
