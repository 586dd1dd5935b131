/*
 * Paints a gradient, the logo and a card, and passes clicks on its button to whatever `onFullView`
 * holds.
 */
#include "pages/compact_view.h"

#include "editor/look/drawing.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/placeholder_card.h"

namespace tavrel
{

CompactView::CompactView (TavrelAudioProcessor&)
{
    // The gradient covers every pixel, so nothing behind needs painting.
    setOpaque (true);
    addAndMakeVisible (fullViewButton);
    fullViewButton.setComponentID ("fullView");
    fullViewButton.onClick = [this]
    {
        if (onFullView)
            onFullView();
    };
    setSize (980, 588);
}

void CompactView::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    g.setGradientFill ({ colours.backgroundTop, 0.0f, 0.0f, colours.backgroundBottom, 0.0f, (float) getHeight(), false });
    g.fillAll();
    drawLogo (g, { 20.0f, 14.0f, 34.0f, 34.0f });
    // At 980 x 588 the card gets 940 x 484 at (20, 84), clear of the button, which ends at y 48.
    drawPlaceholderCard (g, getLocalBounds().withTrimmedTop (64).reduced (20), "CompactView");
}

void CompactView::resized()
{
    fullViewButton.setBounds (getWidth() - 120, 18, 100, 30);
}

} // namespace tavrel
