#pragma once

// Chess pieces drawn from vector outlines: a body silhouette per piece type and, for the
// white pieces, a layer of line art over it. The outlines are parsed once, on first use.

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

// A piece in the area: the sign of the code is the colour (positive white), its
// magnitude the type (1 pawn .. 6 king). With `shadow` a soft shadow falls below it.
// Pieces are drawn as letters when the outlines could not be read.
void drawPieceGlyph (juce::Graphics&, int pieceCode, juce::Rectangle<float> area, bool shadow);

// The letter of a piece type (" PNBRQK"), centred in the area in the title font: the
// text colour for white, the soft accent for black.
void drawPieceLetter (juce::Graphics&, int pieceCode, juce::Rectangle<float> area);

} // namespace tavrel
