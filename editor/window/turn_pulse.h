#pragma once

// The player strips' turn pulse: the outline of the strip whose side is to move breathes,
// and only the band that outline is drawn in is repainted for it, not the strip's texts.
// Against a person both strips are repainted whole instead: their clocks count down.
// Shared by the full and the compact view.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

// How far a strip's contents keep from its edges: what lies nearer is the strip's own
// fill and its outline.
inline constexpr int stripContentInset = 3;

// The band along a strip's edges that holds its outline, a pixel beyond it included.
juce::RectangleList<int> stripOutlineBand (juce::Rectangle<int> strip);

// The strip of the side to move of two around a board (the user's on the side the board
// shows at the bottom); empty when the game is over.
juce::Rectangle<int> stripToMove (juce::Rectangle<int> top, juce::Rectangle<int> bottom, const UiSnapshot&,
                                  bool boardFlipped);

// One beat of the pulse: the outline band of the strip to move, or both strips whole in a
// game against a person.
void repaintTurnPulse (juce::Component& view, juce::Rectangle<int> top, juce::Rectangle<int> bottom,
                       TavrelAudioProcessor&, const UiSnapshot&, bool boardFlipped);

} // namespace tavrel
