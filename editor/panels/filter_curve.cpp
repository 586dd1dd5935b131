/*
 * Paints a placeholder card across the component's bounds and holds no state.
 */
#include "editor/panels/filter_curve.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

FilterCurve::FilterCurve () {}

void FilterCurve::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "FilterCurve");
}

} // namespace tavrel
