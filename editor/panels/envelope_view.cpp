/*
 * Fills the component's whole area with a placeholder card and keeps no state.
 */
#include "editor/panels/envelope_view.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

EnvelopeView::EnvelopeView () {}

void EnvelopeView::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "EnvelopeView");
}

} // namespace tavrel
