/*
 * Paints one card over its bounds, the same for every piece and target.
 */
#include "pages/piece_spinner.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

PieceSpinner::PieceSpinner ()
{
    // Clicks pass through to whatever lies behind.
    setInterceptsMouseClicks (false, false);
}

void PieceSpinner::setPiece (int) {}

void PieceSpinner::tick (float) {}

void PieceSpinner::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "PieceSpinner");
}

} // namespace tavrel
