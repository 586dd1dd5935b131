#include "editor/panels/influence_row.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

InfluenceRow::InfluenceRow (juce::AudioProcessorValueTreeState&, const juce::String&, const juce::String& rowLabel, int)
    : label (rowLabel)
{
}

void InfluenceRow::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "InfluenceRow " + label);
}

} // namespace tavrel
