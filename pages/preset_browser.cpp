#include "pages/preset_browser.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

PresetBrowser::PresetBrowser (TavrelAudioProcessor&)
{
    // An overlay: added hidden, covering the whole view.
    setVisible (false);
}

void PresetBrowser::rescan() {}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));
    drawPlaceholderCard (g, getLocalBounds().withSizeKeepingCentre (560, 360), "PresetBrowser");
}

// A click anywhere closes the stand-in.
void PresetBrowser::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

} // namespace tavrel
