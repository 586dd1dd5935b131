#include "editor/panels/sounds_panel.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

SoundsPanel::SoundsPanel (TavrelAudioProcessor&)
{
    // An overlay: added hidden, covering the whole view.
    setVisible (false);
}

void SoundsPanel::refresh() {}

void SoundsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));
    drawPlaceholderCard (g, getLocalBounds().withSizeKeepingCentre (560, 360), "SoundsPanel");
}

// A click anywhere closes the stand-in.
void SoundsPanel::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

} // namespace tavrel
