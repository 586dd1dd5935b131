#include "editor/board/eval_bar.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

EvalBar::EvalBar () {}

void EvalBar::setPosition (const ChessPosition&, int, int) {}

void EvalBar::animate() {}

void EvalBar::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "EvalBar");
}

} // namespace tavrel
