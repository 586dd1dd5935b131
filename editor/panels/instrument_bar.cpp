#include "editor/panels/instrument_bar.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

InstrumentBar::InstrumentBar (TavrelAudioProcessor&, int) {}

void InstrumentBar::refreshMask() {}

void InstrumentBar::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "InstrumentBar");
}

} // namespace tavrel
