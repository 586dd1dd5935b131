#include "pages/online_panel.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

OnlinePanel::OnlinePanel (TavrelAudioProcessor&)
{
    // An overlay: added hidden, covering the whole view.
    setVisible (false);
}

void OnlinePanel::open()
{
    setVisible (true);
    toFront (false);
}

void OnlinePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));
    drawPlaceholderCard (g, getLocalBounds().withSizeKeepingCentre (560, 360), "OnlinePanel");
}

// A click anywhere closes the stand-in.
void OnlinePanel::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

} // namespace tavrel
