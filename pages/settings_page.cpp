/*
 * Paints one card over the page's full bounds; neither the processor nor a snapshot has a part in
 * what is drawn.
 */
#include "pages/settings_page.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

SettingsPage::SettingsPage (TavrelAudioProcessor&) {}

void SettingsPage::update (const UiSnapshot&) {}

void SettingsPage::tick() {}

void SettingsPage::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "SettingsPage");
}

} // namespace tavrel
