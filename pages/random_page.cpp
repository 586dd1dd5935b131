/*
 * Paints one card over the page's full bounds; no processor reference is kept, so drawing depends
 * on size alone.
 */
#include "pages/random_page.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

RandomPage::RandomPage (TavrelAudioProcessor&) {}

void RandomPage::update (const UiSnapshot&) {}

void RandomPage::tick() {}

void RandomPage::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "RandomPage");
}

} // namespace tavrel
