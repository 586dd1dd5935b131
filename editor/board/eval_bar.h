#pragma once

// The bar beside the board that shows who stands better. Until it is built, a card with
// its name holds its place in the window.

#include "chess/position.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class EvalBar : public juce::Component
{
public:
    EvalBar ();

    // The game's position, as each new snapshot brings it.
    void setPosition (const ChessPosition&, int status, int plyCount);

    // One frame of the bar's easing toward the latest evaluation.
    void animate();

    // White's share at the top: the owning view copies its board's `flipped`.
    bool flipped = false;

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
