/*
 * Draws through a function its owner can set, and nothing while unset.
 */
#include "editor/window/paint_layer.h"

namespace tavrel
{

PaintLayer::PaintLayer()
{
    setInterceptsMouseClicks (false, false);
}

void PaintLayer::paint (juce::Graphics& g)
{
    if (painter)
        painter (g);
}

} // namespace tavrel
