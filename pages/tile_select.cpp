/*
 * Paints one card over the component's full bounds; the constructor keeps none of its arguments,
 * so captions and columns do not affect it.
 */
#include "pages/tile_select.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

TileSelect::TileSelect (juce::RangedAudioParameter&, juce::StringArray, juce::StringArray, TilePainter, int) {}

void TileSelect::tick() {}

void TileSelect::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "TileSelect");
}

} // namespace tavrel
