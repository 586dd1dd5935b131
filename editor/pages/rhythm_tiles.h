#pragma once

// The pictures of the rhythm-mode tiles: the board's knight for "Auto", then a stroke of
// what each mode does to a held note (square pulses, ducks, a closing wobble, a sway
// between two arrows, rising stairs, a flat line for "Off").

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

// A TilePainter for the `rhythmMode` tiles; any index beyond 6 draws the flat line.
void drawRhythmTile (juce::Graphics&, int index, juce::Rectangle<float> area, juce::Colour);

} // namespace tavrel
