/*
 * Draws chess pieces as filled vector outlines, or as letters where no outline can serve. A piece
 * code carries the kind in its magnitude, 1 to 6 for pawn, knight, bishop, rook, queen and king,
 * and the side in its sign, positive for white. The outline texts are parsed once into shared
 * paths; each drawing copies the two paths of its kind, fits them to the area and paints shadow,
 * body, line art and outline in that order, each over the one before.
 */
#include "editor/look/piece_glyphs.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

#include <array>
#include <cstdlib>

namespace tavrel
{

namespace
{
    // Outlines in a design box of about x 6..88 and y 31..116, standing on y 116, in the
    // framework's path text (m, l, q and z with absolute coordinates). The symmetric
    // pieces are mirrored about x 47; the knight faces left.
    constexpr std::array<const char*, 6> bodyOutlines {
        // pawn
        "m 47 116 l 74 116 q 77 116 77 113 l 77 109 q 77 106 73 106 l 66 106 q 56 100 56 82 l 61 82 q 64 80 61 76.5 l "
        "54.2 75.5 l 53.8 69.7 q 57.7 67.4 59.5 63.2 q 61.2 58.9 60 54.5 q 58.9 50.1 55.2 47.3 q 51.6 44.5 47 44.5 q "
        "42.4 44.5 38.8 47.3 q 35.1 50.1 34 54.5 q 32.8 58.9 34.5 63.2 q 36.3 67.4 40.2 69.7 l 39.8 75.5 l 33 76.5 q 30 "
        "80 33 82 l 38 82 q 38 100 28 106 l 21 106 q 17 106 17 109 l 17 113 q 17 116 20 116 l 47 116 z",
        // knight
        "m 17 116 l 77 116 q 80 116 80 113 l 80 109 q 80 106 76 106 l 71 106 q 78 82 72 62 q 67 45 53 39 l 50 31.5 l 44 "
        "39.5 q 35 41 29 51 l 17 69 q 13 75 18 79 q 22 82 27 79.5 l 38 73 q 42 71 45 73 q 31 88 28 106 l 18 106 q 14 "
        "106 14 109 l 14 113 q 14 116 17 116 z",
        // bishop
        "m 47 116 l 75 116 q 78 116 78 113 l 78 109 q 78 106 74 106 l 65 106 q 55 101 56 85 l 61 85 q 64 82.5 61 79 l "
        "55 78.5 q 64 70 62 58 q 60 48 49.5 41.5 l 48.9 40.2 q 50.4 39.5 51.1 38 q 51.8 36.6 51.5 35 q 51.1 33.4 49.9 "
        "32.4 q 48.6 31.4 47 31.4 q 45.4 31.4 44.1 32.4 q 42.9 33.4 42.5 35 q 42.2 36.6 42.9 38 q 43.6 39.5 45.1 40.2 l "
        "44.5 41.5 q 34 48 32 58 q 30 70 39 78.5 l 33 79 q 30 82.5 33 85 l 38 85 q 39 101 29 106 l 20 106 q 16 106 16 "
        "109 l 16 113 q 16 116 19 116 l 47 116 z",
        // rook
        "m 47 116 l 77 116 q 80 116 80 113 l 80 109 q 80 106 76 106 l 73 106 l 73 102 q 73 99 70 99 l 67 99 l 65 64 l "
        "71 58 q 72 57 72 55 l 72 42 q 72 40 70 40 l 64 40 q 62 40 62 42 l 62 47 l 54 47 l 54 42 q 54 40 52 40 l 47 40 "
        "l 42 40 q 40 40 40 42 l 40 47 l 32 47 l 32 42 q 32 40 30 40 l 24 40 q 22 40 22 42 l 22 55 q 22 57 23 58 l 29 "
        "64 l 27 99 l 24 99 q 21 99 21 102 l 21 106 l 18 106 q 14 106 14 109 l 14 113 q 14 116 17 116 l 47 116 z",
        // queen
        "m 47 116 l 77 116 q 80 116 80 113 l 80 109 q 80 106 76 106 l 67 106 q 56 100 57 82 l 62 82 q 65 79.5 62 76 l "
        "57 75.5 q 62 64 70 48 l 62 58 l 58 44 l 53 57 l 47 42 l 41 57 l 36 44 l 32 58 l 24 48 q 32 64 37 75.5 l 32 76 "
        "q 29 79.5 32 82 l 37 82 q 38 100 27 106 l 18 106 q 14 106 14 109 l 14 113 q 14 116 17 116 l 47 116 z m 70 41.9 "
        "q 68.5 41.9 67.5 43 q 66.4 44 66.4 45.5 q 66.4 47 67.5 48 q 68.5 49.1 70 49.1 q 71.5 49.1 72.5 48 q 73.6 47 "
        "73.6 45.5 q 73.6 44 72.5 43 q 71.5 41.9 70 41.9 z m 58 37.9 q 56.5 37.9 55.5 39 q 54.4 40 54.4 41.5 q 54.4 43 "
        "55.5 44 q 56.5 45.1 58 45.1 q 59.5 45.1 60.5 44 q 61.6 43 61.6 41.5 q 61.6 40 60.5 39 q 59.5 37.9 58 37.9 z m "
        "47 34.7 q 45.4 34.7 44.3 35.8 q 43.2 36.9 43.2 38.5 q 43.2 40.1 44.3 41.2 q 45.4 42.3 47 42.3 q 48.6 42.3 49.7 "
        "41.2 q 50.8 40.1 50.8 38.5 q 50.8 36.9 49.7 35.8 q 48.6 34.7 47 34.7 z m 36 37.9 q 34.5 37.9 33.5 39 q 32.4 40 "
        "32.4 41.5 q 32.4 43 33.5 44 q 34.5 45.1 36 45.1 q 37.5 45.1 38.5 44 q 39.6 43 39.6 41.5 q 39.6 40 38.5 39 q "
        "37.5 37.9 36 37.9 z m 24 41.9 q 22.5 41.9 21.5 43 q 20.4 44 20.4 45.5 q 20.4 47 21.5 48 q 22.5 49.1 24 49.1 q "
        "25.5 49.1 26.5 48 q 27.6 47 27.6 45.5 q 27.6 44 26.5 43 q 25.5 41.9 24 41.9 z",
        // king
        "m 47 116 l 77 116 q 80 116 80 113 l 80 109 q 80 106 76 106 l 67 106 q 56 100 57 82 l 62 82 q 65 79.5 62 76 l "
        "57 75.5 q 66 66 65 58 q 64 50 55 49 q 51 48.5 50 48 l 50 43 l 55 43 l 55 37.5 l 50 37.5 l 50 31 l 47 31 l 44 "
        "31 l 44 37.5 l 39 37.5 l 39 43 l 44 43 l 44 48 q 43 48.5 39 49 q 30 50 29 58 q 28 66 37 75.5 l 32 76 q 29 79.5 "
        "32 82 l 37 82 q 38 100 27 106 l 18 106 q 14 106 14 109 l 14 113 q 14 116 17 116 l 47 116 z"
    };

    // Closed contours filled in the white pieces' ink: bands at the base and collars, the
    // bishop's slit, the knight's eye, nostril, mouth and mane.
    constexpr std::array<const char*, 6> lineArtOutlines {
        // pawn
        "m 25.1 104.9 l 68.9 104.9 q 70 104.9 70 106 q 70 107.1 68.9 107.1 l 25.1 107.1 q 24 107.1 24 106 q 24 104.9 "
        "25.1 104.9 z m 36 78.2 l 58 78.2 q 59 78.2 59 79.2 q 59 80.2 58 80.2 l 36 80.2 q 35 80.2 35 79.2 q 35 78.2 36 "
        "78.2 z",
        // knight
        "m 21.1 104.9 l 72.9 104.9 q 74 104.9 74 106 q 74 107.1 72.9 107.1 l 21.1 107.1 q 20 107.1 20 106 q 20 104.9 "
        "21.1 104.9 z m 37 49.8 q 38.2 49.8 39.1 50.4 q 40 51.1 40 52 q 40 52.9 39.1 53.6 q 38.2 54.2 37 54.2 q 35.8 "
        "54.2 34.9 53.6 q 34 52.9 34 52 q 34 51.1 34.9 50.4 q 35.8 49.8 37 49.8 z m 20.5 73.2 q 21.2 73.2 21.6 73.6 q "
        "22.1 74 22.1 74.5 q 22.1 75 21.6 75.4 q 21.2 75.8 20.5 75.8 q 19.8 75.8 19.4 75.4 q 18.9 75 18.9 74.5 q 18.9 "
        "74 19.4 73.6 q 19.8 73.2 20.5 73.2 z m 55 42 q 69 50 70 70 q 72 88 66 104 q 68 86 65.5 70 q 63 52 55 42 z m "
        "31.4 79.8 l 40.4 74.8 q 41.2 74.3 40.8 73.6 q 40.3 72.8 39.6 73.2 l 30.6 78.2 q 29.8 78.7 30.2 79.4 q 30.7 "
        "80.2 31.4 79.8 z",
        // bishop
        "m 23.1 104.9 l 70.9 104.9 q 72 104.9 72 106 q 72 107.1 70.9 107.1 l 23.1 107.1 q 22 107.1 22 106 q 22 104.9 "
        "23.1 104.9 z m 37.1 80.9 l 56.9 80.9 q 58 80.9 58 82 q 58 83.1 56.9 83.1 l 37.1 83.1 q 36 83.1 36 82 q 36 80.9 "
        "37.1 80.9 z m 42.9 61.9 l 54.9 49.9 q 55.8 49 54.9 48.1 q 54 47.2 53.1 48.1 l 41.1 60.1 q 40.2 61 41.1 61.9 q "
        "42 62.8 42.9 61.9 z m 40 67 l 54 67 q 55 67 55 66 q 55 65 54 65 l 40 65 q 39 65 39 66 q 39 67 40 67 z",
        // rook
        "m 21.1 104.9 l 72.9 104.9 q 74 104.9 74 106 q 74 107.1 72.9 107.1 l 21.1 107.1 q 20 107.1 20 106 q 20 104.9 "
        "21.1 104.9 z m 29.1 98.4 l 64.9 98.4 q 66 98.4 66 99.5 q 66 100.6 64.9 100.6 l 29.1 100.6 q 28 100.6 28 99.5 q "
        "28 98.4 29.1 98.4 z m 31.1 62.4 l 62.9 62.4 q 64 62.4 64 63.5 q 64 64.6 62.9 64.6 l 31.1 64.6 q 30 64.6 30 "
        "63.5 q 30 62.4 31.1 62.4 z m 25.1 55.4 l 68.9 55.4 q 70 55.4 70 56.5 q 70 57.6 68.9 57.6 l 25.1 57.6 q 24 57.6 "
        "24 56.5 q 24 55.4 25.1 55.4 z",
        // queen
        "m 21.1 104.9 l 72.9 104.9 q 74 104.9 74 106 q 74 107.1 72.9 107.1 l 21.1 107.1 q 20 107.1 20 106 q 20 104.9 "
        "21.1 104.9 z m 35.1 77.9 l 58.9 77.9 q 60 77.9 60 79 q 60 80.1 58.9 80.1 l 35.1 80.1 q 34 80.1 34 79 q 34 77.9 "
        "35.1 77.9 z m 37.1 67.9 l 56.9 67.9 q 58 67.9 58 69 q 58 70.1 56.9 70.1 l 37.1 70.1 q 36 70.1 36 69 q 36 67.9 "
        "37.1 67.9 z",
        // king
        "m 21.1 104.9 l 72.9 104.9 q 74 104.9 74 106 q 74 107.1 72.9 107.1 l 21.1 107.1 q 20 107.1 20 106 q 20 104.9 "
        "21.1 104.9 z m 35.1 77.9 l 58.9 77.9 q 60 77.9 60 79 q 60 80.1 58.9 80.1 l 35.1 80.1 q 34 80.1 34 79 q 34 77.9 "
        "35.1 77.9 z m 35.1 64.9 l 58.9 64.9 q 60 64.9 60 66 q 60 67.1 58.9 67.1 l 35.1 67.1 q 34 67.1 34 66 q 34 64.9 "
        "35.1 64.9 z"
    };

    // The parsed paths of the six kinds, in the order of the texts above: a kind's paths are at
    // its magnitude less one, so the knight, 2, is at index 1.
    struct PieceOutlines
    {
        // Both arrays are in the design box's coordinates, which lets one transform place a body
        // and its line art together.
        std::array<juce::Path, 6> body, lineArt;

        // The outlines are of use when at least the pawn and the king could be read.
        bool usable() const { return ! body[0].isEmpty() && ! body[5].isEmpty(); }
    };

    // The parsed outlines, made at the first call and kept until the program ends. They are shared
    // by every later drawing and handed out as const, so a caller that wants to transform a path
    // has to copy it first.
    const PieceOutlines& pieceOutlines()
    {
        static const PieceOutlines outlines = []
        {
            // An outline that cannot be read is not reported here: `usable` looks for empty paths
            // afterwards, and the drawing turns to letters.
            PieceOutlines parsed;
            for (size_t i = 0; i < 6; ++i)
            {
                parsed.body[i].restoreFromString (bodyOutlines[i]);
                parsed.lineArt[i].restoreFromString (lineArtOutlines[i]);
            }
            return parsed;
        }();
        return outlines;
    }
}

// Draws the piece as one capital letter in the middle of the area. drawPieceGlyph falls back on it
// for codes it has no outline for, and code 0, an empty square, comes out as a blank.
void drawPieceLetter (juce::Graphics& g, int pieceCode, juce::Rectangle<float> area)
{
    // Held within the seven characters of the string indexed below: a code of 9 or -9 is drawn as
    // K instead of reading past the end.
    const int type = juce::jlimit (0, 6, std::abs (pieceCode));
    const auto& colours = uiColours();
    // The sign alone tells the sides apart here, since both use the same letters.
    g.setColour (pieceCode > 0 ? colours.text : colours.accentSoft);
    g.setFont (titleFont (0.4f * area.getHeight()));
    // The leading space puts each letter at its kind's number: 1 is P and 6 is K.
    g.drawText (juce::String::charToString (" PNBRQK"[type]), area, juce::Justification::centred, false);
}

// Draws a piece from its outlines, fitted to the area and coloured by the current theme. `shadow`
// adds a soft dark glow beneath it, but has no effect when the piece is drawn as a letter.
void drawPieceGlyph (juce::Graphics& g, int pieceCode, juce::Rectangle<float> area, bool shadow)
{
    const int type = std::abs (pieceCode);
    const auto& outlines = pieceOutlines();
    // This test comes before the arrays are indexed with type - 1, which code 0 would take out of
    // range. Unusable outlines send every kind to letters, so a board does not mix the two styles.
    if (type < 1 || type > 6 || ! outlines.usable())
    {
        drawPieceLetter (g, pieceCode, area);
        return;
    }

    const float w = area.getWidth(), h = area.getHeight();
    // Copies, because applyTransform changes a path in place and the shared outlines must keep
    // their design coordinates for the next drawing.
    auto body = outlines.body[(size_t) type - 1];
    auto lineArt = outlines.lineArt[(size_t) type - 1];
    // The margin is 0.15 of the width on all four sides, the top and bottom included: an area of
    // 100 x 120 leaves 70 x 90 for the body.
    const juce::Rectangle<float> fit { area.getX() + 0.15f * w, area.getY() + 0.15f * w, w - 0.3f * w, h - 0.3f * w };
    // Each body is scaled by its own bounds with its proportions kept, so the kinds do not keep
    // their relative sizes. In an area of 100 x 100 the pawn, 60 x 71.5 in the design box, is
    // scaled by 70 / 71.5, about 0.98, and the king, 66 x 85, by 70 / 85, about 0.82: both end up
    // 70 high.
    const auto placement = body.getTransformToScaleToFit (fit, true, juce::Justification::centred);
    body.applyTransform (placement);
    // The line art takes the body's transform, not one fitted to its own smaller bounds, or the
    // bands and the eye would be stretched away from their places.
    lineArt.applyTransform (placement);

    // Painted first so that the body covers its middle, and outside the narrowed clip below, which
    // would cut off its spread. The lower limits keep it visible on small squares: a width of 60
    // gives a radius of 4 and a drop of 2, while a width of 20 would round to 1 and 0 and gets 2
    // and 1.
    if (shadow)
        drawPathGlow (g, body, juce::Colours::black.withAlpha ((juce::uint8) 0x8C), juce::jmax (2, (int) (0.08f * w)),
                      { 0, juce::jmax (1, (int) (0.035f * w)) });

    const auto& theme = getCurrentTheme();
    const auto bounds = body.getBounds();
    const bool white = pieceCode > 0;
    // Black pieces have the heavier outline: at a width of 100 it is 1.6 against 1 for white. On
    // small squares the fixed minimum takes over, below a width of 70 for white and about 56 for
    // black.
    const float outline = white ? juce::jmax (0.7f, 0.01f * w) : juce::jmax (0.9f, 0.016f * w);
    // A mitred corner of the outline reaches at most three of its widths past the body.
    drawWithin (g, bounds.getUnion (lineArt.getBounds()).expanded (3.0f * outline + 2.0f), [&]
    {
        // The gradient runs straight down from the top of the placed body to its bottom, not over
        // the whole area, so each piece shows the full range from light to shade.
        g.setGradientFill ({ white ? theme.whitePieceLight : theme.blackPieceLight, 0.0f, bounds.getY(),
                             white ? theme.whitePieceShade : theme.blackPieceShade, 0.0f, bounds.getBottom(), false });
        g.fillPath (body);

        const auto ink = (white ? theme.whitePieceInk : theme.blackPieceInk).withAlpha ((juce::uint8) 0xE6);
        // One ink serves both the line art and the outline. Black pieces skip the line art and get
        // the outline alone.
        g.setColour (ink);
        if (white)
            g.fillPath (lineArt);
        // Stroked after the fill because the stroke is centred on the edge: its inner half lies
        // over the body and would be hidden if the fill came later.
        g.strokePath (body, juce::PathStrokeType (outline, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    });
}

} // namespace tavrel
