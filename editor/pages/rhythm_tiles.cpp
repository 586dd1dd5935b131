/*
 * Draws the picture of one rhythm-mode tile inside a given area. Index 0 is a chess piece glyph
 * and returns early; every other index gets a path from tilePath(), which is then stroked twice,
 * wide and faint below, narrow and full on top. Nothing is kept between calls.
 */
#include "editor/pages/rhythm_tiles.h"

#include "editor/look/piece_glyphs.h"

#include <cmath>
#include <numbers>

namespace tavrel
{

namespace
{
    constexpr int whiteKnight = 2;

    juce::Path tilePath (int index, juce::Rectangle<float> area)
    {
        const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        // Screen y grows downwards, so `top` is the smaller value.
        const float top = y + 0.2f * h, bottom = y + 0.8f * h, mid = y + 0.5f * h;
        juce::Path path;
        switch (index)
        {
            case 1:
                path.startNewSubPath (x, bottom);
                // Pulses fill the even eighths and leave the odd ones low: at a width of 80 they
                // span 0 to 10, 20 to 30, 40 to 50 and 60 to 70.
                for (int k = 0; k < 8; k += 2)
                {
                    const float from = x + (float) k * w / 8.0f, to = x + (float) (k + 1) * w / 8.0f;
                    path.lineTo (from, bottom);
                    path.lineTo (from, top);
                    path.lineTo (to, top);
                    path.lineTo (to, bottom);
                }
                // Draws the low part after the last pulse, out to the right edge.
                path.lineTo (x + w, bottom);
                break;
            case 2:
                path.startNewSubPath (x, top);
                for (int i = 0; i < 3; ++i)
                {
                    // Each third drops straight to the bottom, then recovers along a curve whose
                    // control point sits early and at full height, so it rises fast and flattens
                    // out.
                    const float s = x + (float) i * w / 3.0f;
                    path.lineTo (s, bottom);
                    path.quadraticTo (s + 0.15f * w / 3.0f, top, s + w / 3.0f, top);
                }
                break;
            case 3:
                for (int k = 0; k <= 40; ++k)
                {
                    const float n = (float) k / 40.0f;
                    // Over the last 40 percent the curve drifts up the screen, by 0.24 of the
                    // height at the end, while its swing shrinks to 70 percent.
                    const float fall = n > 0.6f ? (n - 0.6f) * 0.6f * h : 0.0f;
                    const juce::Point<float> p (x + n * w, mid + std::sin (4.0f * std::numbers::pi_v<float> * n) * 0.18f * h * (1.0f - 0.3f * n) - fall);
                    if (k == 0)
                        path.startNewSubPath (p);
                    else
                        path.lineTo (p);
                }
                break;
            case 4:
                // Insets and arrow heads are in fixed pixels and do not scale with the tile.
                path.startNewSubPath (x + 6.0f, mid);
                path.lineTo (x + w - 6.0f, mid);
                path.startNewSubPath (x + 16.0f, mid - 9.0f);
                path.lineTo (x + 6.0f, mid);
                path.lineTo (x + 16.0f, mid + 9.0f);
                path.startNewSubPath (x + w - 16.0f, mid - 9.0f);
                path.lineTo (x + w - 6.0f, mid);
                path.lineTo (x + w - 16.0f, mid + 9.0f);
                break;
            case 5:
            {
                // Five treads need only four rises, so the last tread lies exactly at `top`.
                const float step = (bottom - top) / 4.0f;
                path.startNewSubPath (x, bottom);
                for (int j = 0; j <= 4; ++j)
                {
                    path.lineTo (x + (float) j * w / 5.0f, bottom - (float) j * step);
                    path.lineTo (x + (float) (j + 1) * w / 5.0f, bottom - (float) j * step);
                }
                break;
            }
            default:
                path.startNewSubPath (x, mid);
                path.lineTo (x + w, mid);
                break;
        }
        return path;
    }
}

void drawRhythmTile (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour)
{
    if (index == 0)
    {
        // A square as high as the area, centred across it: in 80 by 40 it starts 20 in. The colour
        // argument is not used here.
        const float side = area.getHeight();
        drawPieceGlyph (g, whiteKnight, { area.getX() + (area.getWidth() - side) / 2.0f, area.getY(), side, side }, false);
        return;
    }
    const auto path = tilePath (index, area);
    if (index == 4)
    {
        // The panned note between its arrows.
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (area.getCentre()));
    }
    g.setColour (colour.withAlpha ((juce::uint8) 0x4C));
    g.strokePath (path, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace tavrel
