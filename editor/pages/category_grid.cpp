/*
 * Draws the instrument cells and ties the chosen one to its parameter in both directions. A click
 * only sends the cell number to the attachment; `selectedIndex` changes in the attachment's
 * callback, so clicks and changes from elsewhere take the same path. cellBounds() is the one
 * source of the layout for hit tests, clipping, painting and the pulse. The owner sets
 * `playingIndex` and calls advancePulse() once a frame, and paintCell() turns the frame count into
 * the ring's brightness. Cell 0 is "Auto" and cell n is archetype n - 1, so tables with one entry
 * per instrument are read at cell - 1.
 */
#include "editor/pages/category_grid.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/piece_glyphs.h"
#include "editor/look/repaint_areas.h"
#include "editor/panels/instrument_bar.h"
#include "editor/theme/colour_themes.h"
#include "sound/archetypes.h"

#include <cmath>

namespace tavrel
{

namespace
{
// 36 places for 34 cells: the last two places of the bottom row stay empty.
constexpr int gridColumns = 9, gridRows = 4;
constexpr int firstBassCell = 17, lastBassCell = 22;
constexpr float pulseFramesPerSecond = 30.0f;

// Scales a picture's wave along t from 0 to 1. The fast decay ends near 0.007 and the slow one
// near 0.14; the swell is 0 at both ends and 1 in the middle. The chopped kind makes four bursts,
// each open for 60% of its quarter and at 0.1 for the rest.
float cellEnvelope (int kind, float t)
{
    switch (kind)
    {
        case 1: return std::exp (-5.0f * t);
        case 2: return std::exp (-2.0f * t);
        case 3: return std::sin (juce::MathConstants<float>::pi * t);
        case 4: return std::fmod (4.0f * t, 1.0f) < 0.6f ? 1.0f : 0.1f;
        default: return 0.85f;
    }
}
} // namespace

juce::String categoryCellName (int cell)
{
    if (cell == 0)
        return "Auto";
    // Cell 0 has returned already, so the index cell - 1 cannot fall below 0 here.
    return juce::isPositiveAndBelow (cell, categoryCellCount) ? juce::String (archetypeNames[(size_t) cell - 1]) : juce::String();
}

juce::String categoryCellWord (int cell)
{
    if (cell == 0)
        return "Board decides";
    if (! juce::isPositiveAndBelow (cell, categoryCellCount))
        return {};
    // Tested before the weights, so a bass cell reads "Bass" whichever vibe favours it.
    if (cell >= firstBassCell && cell <= lastBassCell)
        return "Bass";
    const float hard = ArchetypeWeights[0][(size_t) cell - 1], smooth = ArchetypeWeights[2][(size_t) cell - 1];
    return hard > smooth ? "Hard" : smooth > hard ? "Smooth" : "Hard / smooth";
}

int categoryCellOf (int archetype)
{
    // Archetype 0 is cell 1, because cell 0 belongs to "Auto".
    return juce::isPositiveAndBelow (archetype, numArchetypes) ? archetype + 1 : -1;
}

float cellPictureValue (CellPicture picture, float t, juce::Random& random)
{
    // Seven cycles fit across the picture: at t = 0.5, q is 3.5 and the cycle is half done.
    const float q = 7.0f * t;
    const float cycle = std::fmod (q, 1.0f);
    float wave = 0.0f;
    switch (picture.wave)
    {
        case 0: wave = std::sin (juce::MathConstants<float>::twoPi * q); break;
        case 1: wave = 2.0f * cycle - 1.0f; break;
        case 2: wave = cycle < 0.5f ? 0.8f : -0.8f; break;
        // Each call draws one number from the generator, so the same picture needs the same seed
        // and the same order of points. Noise adds up to 0.3 either way to a sine of 0.6.
        case 3: wave = (random.nextFloat() - 0.5f) * 0.6f + 0.6f * std::sin (juce::MathConstants<float>::twoPi * q); break;
        // A struck tine: the fundamental with a bright overtone that dies away first.
        case 5: wave = 0.75f * std::sin (juce::MathConstants<float>::twoPi * q) + 0.35f * std::exp (-6.0f * t) * std::sin (juce::MathConstants<float>::twoPi * 4.0f * q); break;
        // 3.1 is a little less than pi, so the second sine runs at just under half the speed of
        // the first and the shape shifts slowly from cycle to cycle.
        default: wave = std::sin (juce::MathConstants<float>::twoPi * q) * std::sin (3.1f * q); break;
    }
    return wave * cellEnvelope (picture.envelope, t);
}

CategoryGrid::CategoryGrid (juce::RangedAudioParameter& parameter)
    : attachment (parameter, [this] (float value)
                  {
                      // The attachment passes the parameter's real value, not the 0..1 form, so it
                      // is the cell number itself.
                      selectedIndex = (int) value;
                      repaint();
                  })
{
    // Reads the current value once. Without it the grid would show "Auto" until the parameter next
    // changed.
    attachment.sendInitialUpdate();
}

juce::Rectangle<float> CategoryGrid::cellBounds (int cell) const
{
    const float cellWidth = (float) getWidth() / (float) gridColumns, cellHeight = (float) getHeight() / (float) gridRows;
    // Computed from the current size on each call, so a resize needs no stored layout. Cell 10
    // lands in column 1 of row 1.
    return { (float) (cell % gridColumns) * cellWidth, (float) (cell / gridColumns) * cellHeight, cellWidth, cellHeight };
}

int CategoryGrid::cellAt (juce::Point<float> point) const
{
    for (int cell = 0; cell < categoryCellCount; ++cell)
        if (cellBounds (cell).contains (point))
            return cell;
    // Reached for points outside the grid and over the two empty places, so callers must handle
    // -1.
    return -1;
}

void CategoryGrid::mouseMove (const juce::MouseEvent& event)
{
    const int cell = cellAt (event.position);
    // The mouse moves far more often than it changes cell, so only a change repaints.
    if (cell != hoverIndex)
    {
        hoverIndex = cell;
        repaint();
    }
}

void CategoryGrid::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void CategoryGrid::mouseDown (const juce::MouseEvent& event)
{
    const int cell = cellAt (event.position);
    // A complete gesture brackets the change, so a host records one click as one edit.
    if (cell >= 0)
        attachment.setValueAsCompleteGesture ((float) cell);
}

void CategoryGrid::paint (juce::Graphics& g)
{
    // Each cell draws within its own area: a pulse repaints one ring, and the other
    // cells' pictures need not be built for it.
    for (int cell = 0; cell < categoryCellCount; ++cell)
        if (g.clipRegionIntersects (cellBounds (cell).getSmallestIntegerContainer()))
            paintCell (g, cell);
}

void CategoryGrid::advancePulse()
{
    // Counted before the early return, so the phase runs on while no ring is shown.
    ++pulseFrames;
    // The same condition under which paintCell() draws the ring; if one changes, the other must
    // follow.
    if (playingIndex == selectedIndex || ! juce::isPositiveAndBelow (playingIndex, categoryCellCount))
        return;
    // The ring lies inside the cell's tile, which sits 5 pixels into the cell; a band
    // deep enough for its rounded corners.
    constexpr int tileInset = 5, ringDepth = 7;
    for (const auto& area : outlineBand (cellBounds (playingIndex).reduced ((float) tileInset).getSmallestIntegerContainer(), ringDepth))
        repaint (area);
}

void CategoryGrid::paintCell (juce::Graphics& g, int cell) const
{
    const auto& colours = uiColours();
    const auto area = cellBounds (cell);
    const juce::Rectangle<float> tile { area.getX() + 5.0f, area.getY() + 5.0f, juce::jmax (area.getWidth() - 10.0f, 0.0f),
                                        juce::jmax (area.getHeight() - 10.0f, 0.0f) };
    const float x = tile.getX(), y = tile.getY(), w = tile.getWidth(), h = tile.getHeight();
    const bool selected = cell == selectedIndex, playing = cell == playingIndex;
    const auto white = juce::Colours::white;
    // Insets can turn a tiny tile's size negative; this holds both sides at 0 or more.
    const auto floored = [] (juce::Rectangle<float> r)
    { return r.withWidth (juce::jmax (r.getWidth(), 0.0f)).withHeight (juce::jmax (r.getHeight(), 0.0f)); };

    if (selected)
    {
        g.setColour (colours.accent.withAlpha ((juce::uint8) 0x33));
        // The halo reaches 3 pixels beyond the tile, which sits 5 inside the cell, so it stays
        // within the area paint() clips by.
        g.fillRoundedRectangle (floored ({ x - 3.0f, y - 3.0f, w + 6.0f, h + 6.0f }), 14.0f);
        g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 0x99), x, y, colours.accent.withAlpha ((juce::uint8) 0x80),
                             x + w, y + h, false });
    }
    else
    {
        g.setColour (white.withAlpha (cell == hoverIndex ? 0.09f : 0.045f));
    }
    g.fillRoundedRectangle (tile, 12.0f);

    g.setColour (white.withAlpha (selected ? 0.45f : 0.10f));
    g.drawRoundedRectangle (floored ({ x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f }), 12.0f, 1.0f);

    if (playing && ! selected)
    {
        // Frames divided by 30 give seconds, so one pulse lasts 2 pi / 5, about 1.26 seconds or 38
        // frames. The ring's alpha swings between 0.35 and 0.80.
        const float pulse = 0.5f + 0.5f * std::sin (5.0f * (float) pulseFrames / pulseFramesPerSecond);
        g.setColour (colours.accent.withAlpha (0.35f + 0.45f * pulse));
        g.drawRoundedRectangle (floored ({ x + 1.0f, y + 1.0f, w - 2.0f, h - 2.0f }), 12.0f, 1.5f);
    }

    paintPicture (g, cell, tile, selected);

    g.setColour (selected ? white : colours.text);
    g.setFont (uiFont (14.0f, true));
    // The text starts at 58% of the height to clear the picture: in a tile 100 high the picture
    // spans 14 to 56 and the name begins at 58.
    g.drawText (categoryCellName (cell), juce::Rectangle<float> { x + 12.0f, y + 0.58f * h, juce::jmax (w - 24.0f, 0.0f), 20.0f },
                juce::Justification::centredLeft, true);

    const auto word = categoryCellWord (cell);
    const auto wordColour = selected ? white.withAlpha ((juce::uint8) 0xCC)
                            : word == "Smooth" || word == "Bass" ? colours.accent3.brighter (0.3f)
                                                                 : colours.accent.withAlpha ((juce::uint8) 0xCC);
    drawCaption (g, word,
                 { juce::roundToInt (x + 12.0f), juce::roundToInt (y + 0.58f * h + 20.0f), juce::roundToInt (juce::jmax (w - 24.0f, 0.0f)), 13 },
                 juce::Justification::centredLeft, wordColour, 7.5f);

    // The mark rides above the picture, in a row of its own: beside the name or the word
    // it ran into the longer ones, whose widths change with the scale's font sizes.
    if (playing)
    {
        const auto markColour = selected ? white : colours.accent;
        g.setColour (markColour);
        g.fillEllipse (x + w - 20.0f, y + 5.0f, 6.0f, 6.0f);
        // The box ends 24 pixels from the tile's right edge, leaving 4 before the dot that starts
        // at 20.
        drawCaption (g, "Playing", { (int) (x + w) - 78, (int) y + 2, 54, 12 }, juce::Justification::centredRight, markColour, 7.0f);
    }
}

void CategoryGrid::paintPicture (juce::Graphics& g, int cell, juce::Rectangle<float> tile, bool selected) const
{
    const auto& colours = uiColours();
    const float x = tile.getX(), y = tile.getY(), w = tile.getWidth(), h = tile.getHeight();
    const float size = 0.42f * h;
    // "Auto" has no entry in the picture table, so it must return before the lookup at cell - 1.
    if (cell == 0)
    {
        drawPieceGlyph (g, 6, { x + 14.0f + (w - 28.0f - size) / 2.0f, y + 14.0f, size, size }, false);
        return;
    }

    const auto picture = categoryCellPictures[(size_t) cell - 1];
    // Seeded by the cell, so its noise is the same on every paint.
    juce::Random random (cell);
    juce::Path path;
    // 91 points over seven cycles give about 13 steps a cycle. A wave of 1 reaches 0.45 of the
    // size above the middle, which leaves a small margin.
    for (int k = 0; k <= 90; ++k)
    {
        const float t = (float) k / 90.0f;
        const juce::Point<float> point { x + 14.0f + t * (w - 28.0f),
                                         y + 14.0f + size / 2.0f - cellPictureValue (picture, t, random) * size * 0.45f };
        if (k == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    // A wide, faint stroke goes down first and the thin bright one over it, so the line appears to
    // glow; in the other order the wide stroke would veil the line.
    const juce::PathStrokeType wide { 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    g.setColour ((selected ? juce::Colours::white : colours.accent).withAlpha ((juce::uint8) 0x40));
    g.strokePath (path, wide);
    g.setGradientFill ({ selected ? juce::Colours::white : colours.accent.withAlpha (1.0f), x + 14.0f, 0.0f,
                         selected ? colours.accentSoft.withAlpha (1.0f) : colours.accent2.withAlpha (1.0f), x + w - 14.0f, 0.0f, false });
    g.strokePath (path, { 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

} // namespace tavrel
