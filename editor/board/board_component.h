#pragma once

// The chess board of the play view: the user's moves, premoves, the hint and the board's
// messages. Until it is built, a card with its name holds its place in the window.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class BoardComponent : public juce::Component
{
public:
    explicit BoardComponent (TavrelAudioProcessor&);

    // A new snapshot of the game to show.
    void update (const UiSnapshot&);

    // A short message at the bottom of the board, such as a refusal.
    void showMessage (const juce::String&);

    // Written by the owning view: the board seen from Black's side, and the hint arrow
    // (origin -1 for none). After changing `flipped` the owner sets `allLayersDirty`.
    bool flipped = false;
    bool allLayersDirty = true;
    ChessMove hintMove;

    void paint (juce::Graphics&) override;

private:
    juce::String message;
};

} // namespace tavrel
