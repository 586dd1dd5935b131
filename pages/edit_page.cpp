/*
 * Paints one card across its whole bounds; `update` and `tick` leave the picture as it is.
 */
#include "pages/edit_page.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

EditPage::EditPage (TavrelAudioProcessor&) {}

void EditPage::update (const UiSnapshot&) {}

void EditPage::tick() {}

void EditPage::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "EditPage");
}

} // namespace tavrel
