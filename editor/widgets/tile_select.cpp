/*
 * Lays the captions out as a grid that fills the component and draws each tile from the
 * parameter's choice, the hovered tile and an eased highlight of its own. A click writes only the
 * parameter; the attachment's callback then moves the selection. The owner must keep calling tick
 * for highlights to move and the "Playing" outline to pulse. tick repaints just the areas it
 * changed and paint skips tiles outside the clip, so both rely on glowReach covering everything a
 * tile draws.
 */
#include "editor/widgets/tile_select.h"

#include "editor/look/fonts.h"
#include "editor/look/repaint_areas.h"
#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_gestures.h"

#include <cmath>

namespace tavrel
{

namespace
{
    // A fraction of full opacity, held within 0..1.
    juce::Colour withAlpha (juce::Colour colour, float alpha)
    {
        // 0.4 becomes 102. The limit comes before the cast, as a value above 1 would not fit in
        // eight bits.
        return colour.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f));
    }

    juce::Rectangle<int> roundedBox (float x, float y, float w, float h)
    {
        // Position and size are rounded separately: x 10.4 with width 20.4 ends at 30, though the
        // true edge, 30.8, would round to 31.
        return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
    }

    // Tiles taller than this get the tall layout, with room for sub-captions of several lines.
    constexpr float tallTileHeight = 120.0f;
}

TileSelect::TileSelect (juce::RangedAudioParameter& choice, juce::StringArray tileCaptions,
                        juce::StringArray tileSubCaptions, TilePainter tilePainter, int columnCount)
    : millisecondClock ([] { return (double) juce::Time::getMillisecondCounter(); }),
      captions (std::move (tileCaptions)),
      subCaptions (std::move (tileSubCaptions)),
      painter (std::move (tilePainter)),
      columns (juce::jmax (1, columnCount)),
      parameter (choice),
      attachment (choice, [this] (float value) {
          selectedIndex = (int) value;
          repaint();
      })
{
    // highlightStep and paintTile index this without a check, so it must keep one entry per
    // caption. All start at 0, so the first selection eases in too.
    highlight.assign ((size_t) captions.size(), 0.0f);
    // Runs the callback above with the parameter's present choice; selectedIndex is 0 until then.
    attachment.sendInitialUpdate();
}

TileSelect::~TileSelect() = default;

juce::Rectangle<float> TileSelect::tileBounds (int index) const
{
    // Rounds up: 5 captions in 2 columns give (5 + 1) / 2 = 3 rows, the last with one empty cell.
    // No captions give 0 rows, which must not reach the division below.
    const int rows = (captions.size() + columns - 1) / columns;
    if (rows == 0)
        return {};
    const float cellWidth = (float) getWidth() / (float) columns, cellHeight = (float) getHeight() / (float) rows;
    // Tiles fill row by row. In a 300 by 200 grid with 3 columns and 2 rows, tile 4 is in column 1
    // of row 1: x 105, y 105, 90 by 90.
    return { (float) (index % columns) * cellWidth + 5.0f, (float) (index / columns) * cellHeight + 5.0f,
             juce::jmax (cellWidth - 10.0f, 0.0f), juce::jmax (cellHeight - 10.0f, 0.0f) };
}

int TileSelect::tileAt (juce::Point<float> point) const
{
    for (int i = 0; i < captions.size(); ++i)
    {
        const auto tile = tileBounds (i);
        // The left and top edges belong to the tile, the right and bottom do not, so a tile shrunk
        // to nothing holds no point.
        if (tile.getX() <= point.x && point.x < tile.getRight() && tile.getY() <= point.y && point.y < tile.getBottom())
            return i;
    }
    return -1;
}

void TileSelect::mouseMove (const juce::MouseEvent& event)
{
    const int index = isEnabled() ? tileAt (event.position) : -1;
    if (index != hoverIndex)
    {
        hoverIndex = index;
        repaint();
    }
}

void TileSelect::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void TileSelect::mouseDown (const juce::MouseEvent& event)
{
    // One complete gesture per click, also on the chosen tile (the attachment would skip
    // an unchanged value). The selection moves when the parameter reports back, as it
    // does for every other change.
    const int index = tileAt (event.position);
    if (index < 0 || ! isEnabled())
        return;
    // The gesture takes the parameter's 0..1 scale: with a linear range of 0 to 4, tile 2 becomes
    // 0.5.
    setAsGesture (parameter, parameter.convertTo0to1 ((float) index));
}

float TileSelect::highlightStep (int index) const
{
    // Selection comes before hover, so pointing at the chosen tile does not dim it.
    const float target = index == selectedIndex ? 1.0f : index == hoverIndex ? 0.45f : 0.0f;
    const float step = (target - highlight[(size_t) index]) * 0.2f;
    // From 0 toward 1 the first steps are 0.2 and 0.16. Dropping steps of 0.002 or less ends the
    // easing, with the highlight resting up to 0.01 short of its target.
    return std::abs (step) > 0.002f ? step : 0.0f;
}

bool TileSelect::isEasing() const
{
    for (int i = 0; i < (int) highlight.size(); ++i)
        if (highlightStep (i) != 0.0f)
            return true;
    return false;
}

bool TileSelect::showsPlayingMark() const
{
    // Tile 0 counts as a valid index here; -1 or an index past the last caption shows no mark.
    return juce::isPositiveAndBelow (playingIndex, captions.size()) && playingIndex != selectedIndex;
}

namespace
{
    // How far the selected tile's glow rings reach beyond it, and how deep into a tile the
    // "Playing" outline and its rounded corners lie.
    constexpr float glowReach = 8.0f;
    constexpr int playingOutlineDepth = 7;
}

void TileSelect::tick()
{
    for (int i = 0; i < (int) highlight.size(); ++i)
    {
        if (const float step = highlightStep (i); step != 0.0f)
        {
            highlight[(size_t) i] += step;
            repaint (tileBounds (i).expanded (glowReach).getSmallestIntegerContainer());
        }
    }
    // Only the outline's opacity changes with the clock; the "Playing" caption is steady, so the
    // inside of the tile need not be repainted.
    if (showsPlayingMark())
        for (const auto& area : outlineBand (tileBounds (playingIndex).getSmallestIntegerContainer(), playingOutlineDepth))
            repaint (area);
}

void TileSelect::enablementChanged()
{
    // highlightStep does not look at whether the grid is enabled, so a hover kept here would leave
    // its tile lit. Once enabled again, the next mouse move finds the tile.
    hoverIndex = -1;
    repaint();
}

void TileSelect::paint (juce::Graphics& g)
{
    if (captions.isEmpty())
        return;
    // All tiles are the same size, so the first decides the layout for the whole grid.
    const bool tall = tileBounds (0).getHeight() > tallTileHeight;
    // One layer fades the finished picture as a whole, so overlapping fills do not show through
    // each other. It must be ended under the same condition below.
    if (! isEnabled())
        g.beginTransparencyLayer (0.4f);
    // A tile draws within its glow's reach: a pulse repaints one outline, and the other
    // tiles need not be drawn for it.
    for (int i = 0; i < captions.size(); ++i)
        if (g.clipRegionIntersects (tileBounds (i).expanded (glowReach).getSmallestIntegerContainer()))
            paintTile (g, i, tall);
    if (! isEnabled())
        g.endTransparencyLayer();
}

void TileSelect::paintTile (juce::Graphics& g, int index, bool tall) const
{
    const auto& colours = uiColours();
    const auto tile = tileBounds (index);
    const float x = tile.getX(), y = tile.getY(), w = tile.getWidth(), h = tile.getHeight();
    const float lit = highlight[(size_t) index];
    const bool selected = index == selectedIndex;

    g.setColour (withAlpha (juce::Colours::white, 0.045f + 0.04f * lit));
    g.fillRoundedRectangle (tile, 12.0f);

    if (selected)
    {
        const float ringAlphas[] { 0.10f, 0.07f, 0.04f };
        for (int j = 0; j < 3; ++j)
        {
            // The rings grow by 1.5, 3.5 and 5.5. With half of the 2-pixel stroke the last ends
            // 6.5 outside the tile, within glowReach; a wider glow needs a larger glowReach, or
            // partial repaints would cut it.
            const float grow = 2.0f * (float) j + 1.5f;
            const juce::Rectangle<float> ring { x - grow, y - grow, juce::jmax (w + 2.0f * grow, 0.0f),
                                                juce::jmax (h + 2.0f * grow, 0.0f) };
            g.setColour (withAlpha (colours.accent, ringAlphas[j]));
            g.drawRoundedRectangle (ring, 13.0f + 2.0f * (float) j, 2.0f);
        }
        g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 0x8C), x, y,
                             colours.accent.withAlpha ((juce::uint8) 0x73), x + w, y + h, false });
        g.fillRoundedRectangle (tile, 12.0f);
    }

    // An unselected tile's top edge runs from 0.12 when dark to 0.27 fully lit, as when it has
    // just lost the selection; a hover settles near 0.19.
    const float edgeAlpha = selected ? 0.5f : 0.12f + 0.15f * lit;
    g.setGradientFill ({ withAlpha (juce::Colours::white, edgeAlpha), 0.0f, y, juce::Colours::white.withAlpha ((juce::uint8) 0x0A), 0.0f, y + h, false });
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) }, 12.0f, 1.0f);

    const auto content = selected ? juce::Colours::white : withAlpha (colours.accentSoft, 0.55f + 0.45f * lit);
    const auto captionColour = selected ? juce::Colours::white : colours.text;
    const auto subCaption = subCaptions[index];   // empty past the end

    if (tall)
    {
        // In a 200 by 300 tile s is held to 70 and top lies 65 down. The 100 makes room for the
        // caption and sub-caption, whose box ends 96 below the picture; the 16 keeps the picture
        // off the top edge when height is short.
        const float s = juce::jmin (70.0f, w / 2.0f, 0.3f * h);
        const float top = y + juce::jmax ((h - (s + 100.0f)) / 2.0f, 16.0f);
        paintPicture (g, index, juce::Rectangle<float> (1.35f * s, s).withCentre ({ x + w / 2.0f, top + s / 2.0f }), content);

        g.setColour (captionColour);
        g.setFont (uiFont (15.0f, true));
        g.drawText (captions[index], juce::Rectangle<float> (x, top + s + 14.0f, w, 22.0f), juce::Justification::centred, true);

        g.setColour (selected ? juce::Colours::white.withAlpha ((juce::uint8) 0xD9) : colours.text.withAlpha ((juce::uint8) 0x80));
        g.setFont (uiFont (11.5f));
        g.drawFittedText (subCaption, roundedBox (x + 10.0f, top + s + 40.0f, juce::jmax (w - 20.0f, 0.0f), 56.0f),
                          juce::Justification::centredTop, 4, 1.0f);
    }
    else
    {
        // In a tile 80 high the picture is 33.6 high and runs from 12 to 45.6, just above the
        // caption's box at 46.4.
        const float s = 0.42f * h;
        paintPicture (g, index, juce::Rectangle<float> (1.3f * s, s).withCentre ({ x + w / 2.0f, y + 0.36f * h }), content);

        g.setColour (captionColour);
        g.setFont (uiFont (13.0f, true));
        g.drawText (captions[index], juce::Rectangle<float> (x, y + 0.58f * h, w, 18.0f), juce::Justification::centred, true);

        if (subCaption.isNotEmpty())
            drawCaption (g, subCaption, roundedBox (x, y + 0.58f * h + 17.0f, w, 13.0f), juce::Justification::centred,
                         selected ? juce::Colours::white.withAlpha ((juce::uint8) 0xCC) : colours.text.withAlpha ((juce::uint8) 0x73), 7.5f);
    }

    // A tile both chosen and playing gets a still white dot at its top right in place of the
    // outline, except tile 0, which gets neither.
    if (index == playingIndex && ! selected)
        paintPlayingMark (g, tile);
    else if (index == playingIndex && index != 0)
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (x + w - 16.0f, y + 9.0f, 6.0f, 6.0f);
    }
}

void TileSelect::paintPicture (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour) const
{
    // A selector made without a painter shows its captions only.
    if (painter)
        painter (g, index, area, colour);
}

void TileSelect::paintPlayingMark (juce::Graphics& g, juce::Rectangle<float> tile) const
{
    const auto& colours = uiColours();
    // The sine swings the opacity between 0.3 and 0.7; at 0.006 radians a millisecond, one pulse
    // lasts about 1047 ms.
    const double pulse = 0.3 + 0.4 * (0.5 + 0.5 * std::sin (0.006 * millisecondClock()));
    g.setColour (withAlpha (colours.accent, (float) pulse));
    g.drawRoundedRectangle ({ tile.getX() + 1.0f, tile.getY() + 1.0f, juce::jmax (tile.getWidth() - 2.0f, 0.0f),
                              juce::jmax (tile.getHeight() - 2.0f, 0.0f) },
                            12.0f, 1.5f);
    drawCaption (g, "Playing", roundedBox (tile.getX() + 10.0f, tile.getY(), juce::jmax (tile.getWidth() - 20.0f, 0.0f), 22.0f),
                 juce::Justification::centredRight, colours.accent, 7.5f);
}

} // namespace tavrel
