#pragma once

// A lit 3D chess piece that spins beside the engine's strength. Until it is built, a card
// with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class PieceSpinner : public juce::Component
{
public:
    PieceSpinner ();

    void setPiece (int type);
    void tick (float target);

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
