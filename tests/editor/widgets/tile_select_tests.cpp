// The tile selector: its geometry and hit tests, the tall and compact layouts, the
// highlights easing toward the selection and the hover, and the "Playing" mark.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"

#include "editor/theme/colour_themes.h"
#include "editor/widgets/tile_select.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

const juce::StringArray rhythmCaptions { "Auto", "Gate", "Pump", "Filter", "Pan", "Arp", "Off" };

// A picture per tile that shows which tile and colour it was given: a ring with as many
// bars as the tile's number.
void drawTestPicture (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    g.drawEllipse (area.reduced (2.0f), 1.5f);
    for (int bar = 0; bar <= index; ++bar)
        g.fillRect (area.getX() + 4.0f + 5.0f * (float) bar, area.getCentreY() - 6.0f, 3.0f, 12.0f);
}

class Tiles : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::vector<juce::Rectangle<float>> pictureAreas;

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }

    void setReal (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    TilePainter recordingPainter()
    {
        return [this] (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour) {
            pictureAreas.push_back (area);
            drawTestPicture (g, index, area, colour);
        };
    }

    std::unique_ptr<TileSelect> rhythmTiles (juce::StringArray subCaptions = {})
    {
        return std::make_unique<TileSelect> (parameter ("rhythmMode"), rhythmCaptions, subCaptions, recordingPainter(), 7);
    }
};

TEST_F (Tiles, LieInTheirCellsWithAGapAndAnswerHitTests)
{
    auto tiles = rhythmTiles();
    tiles->setSize (700, 150);
    EXPECT_EQ (tiles->tileBounds (0), juce::Rectangle<float> (5.0f, 5.0f, 90.0f, 140.0f));
    EXPECT_EQ (tiles->tileBounds (6), juce::Rectangle<float> (605.0f, 5.0f, 90.0f, 140.0f));

    const struct
    {
        float x, y;
        int tile;
    } hits[] {
        { 5.0f, 5.0f, 0 },   { 94.9f, 144.9f, 0 }, { 4.9f, 50.0f, -1 }, { 95.0f, 50.0f, -1 },   // the gap's edges
        { 100.0f, 50.0f, -1 }, { 105.0f, 50.0f, 1 }, { 650.0f, 2.0f, -1 }, { 650.0f, 146.0f, -1 },
        { 694.0f, 100.0f, 6 }, { -3.0f, 50.0f, -1 }, { 800.0f, 50.0f, -1 },
    };
    for (const auto& h : hits)
        EXPECT_EQ (tiles->tileAt ({ h.x, h.y }), h.tile) << h.x << ", " << h.y;

    // Five tiles in three columns make two rows; the cell after the last is no tile.
    TileSelect grid (parameter ("clock"), { "Off", "8", "16", "32", "64" }, {}, recordingPainter(), 3);
    grid.setSize (300, 200);
    EXPECT_EQ (grid.tileBounds (4), juce::Rectangle<float> (105.0f, 105.0f, 90.0f, 90.0f));
    EXPECT_EQ (grid.tileAt ({ 250.0f, 150.0f }), -1);

    // More columns than tiles: one row, the cells to the right are empty.
    TileSelect wide (parameter ("vibe"), { "Hard", "Mixed", "Smooth" }, {}, recordingPainter(), 7);
    wide.setSize (700, 150);
    EXPECT_EQ (wide.tileAt ({ 250.0f, 50.0f }), 2);
    EXPECT_EQ (wide.tileAt ({ 350.0f, 50.0f }), -1);
}

TEST_F (Tiles, WithoutCaptionsDrawAndSelectNothing)
{
    TileSelect empty (parameter ("vibe"), {}, {}, recordingPainter(), 3);
    test::Stage stage (300, 150), bare (300, 150);
    stage.place (empty, { 0, 0, 300, 150 });
    EXPECT_EQ (empty.tileAt ({ 50.0f, 50.0f }), -1);
    EXPECT_FALSE (test::imagesDiffer (test::paintComponent (stage), test::paintComponent (bare)));
    EXPECT_TRUE (pictureAreas.empty());
    empty.tick();
}

TEST_F (Tiles, TakeTheTallLayoutOnlyAbove120Pixels)
{
    // One row of tiles 80 wide: a tile 120 high is compact (picture 0.42 of its height),
    // one 121 high is tall (picture 0.3 of its height, at most 70 and half the width).
    const struct
    {
        int height;
        float pictureHeight, pictureWidth;
    } cases[] { { 130, 0.42f * 120.0f, 1.3f * 0.42f * 120.0f }, { 131, 0.3f * 121.0f, 1.35f * 0.3f * 121.0f }, { 300, 40.0f, 54.0f } };
    for (const auto& c : cases)
    {
        auto tiles = rhythmTiles();
        test::Stage stage (630, c.height);
        stage.place (*tiles, { 0, 0, 630, c.height });
        pictureAreas.clear();
        test::paintComponent (stage);
        ASSERT_EQ (pictureAreas.size(), 7u);
        EXPECT_NEAR (pictureAreas[3].getHeight(), c.pictureHeight, 1.0e-3f) << c.height;
        EXPECT_NEAR (pictureAreas[3].getWidth(), c.pictureWidth, 1.0e-3f) << c.height;
        EXPECT_NEAR (pictureAreas[3].getCentreX(), tiles->tileBounds (3).getCentreX(), 1.0e-3f);
    }
}

TEST_F (Tiles, HighlightsEaseTowardTheSelectionAndTheHover)
{
    setReal ("rhythmMode", 2.0f);
    auto tiles = rhythmTiles();
    tiles->setSize (700, 150);
    EXPECT_EQ (tiles->getSelectedIndex(), 2);   // matches the parameter before the first paint
    EXPECT_EQ (tiles->getHighlight (2), 0.0f);

    tiles->tick();
    EXPECT_FLOAT_EQ (tiles->getHighlight (2), 0.2f);
    for (int frame = 0; frame < 100; ++frame)
        tiles->tick();
    EXPECT_GT (tiles->getHighlight (2), 0.99f);
    EXPECT_LT (tiles->getHighlight (2), 1.0f);   // steps below 0.002 are not taken

    // The selection follows the parameter, whoever moves it; the old tile fades out.
    const float before = tiles->getHighlight (2);
    setReal ("rhythmMode", 5.0f);
    EXPECT_EQ (tiles->getSelectedIndex(), 5);
    tiles->tick();
    EXPECT_FLOAT_EQ (tiles->getHighlight (2), 0.8f * before);
    EXPECT_FLOAT_EQ (tiles->getHighlight (5), 0.2f);

    // Hovering lights a tile to 0.45; on the selected tile the selection wins.
    const auto hoverAt = [&tiles] (int index) {
        const auto at = tiles->tileBounds (index).getCentre();
        tiles->mouseMove (test::mouseEventFor (*tiles, at, at, {}));
    };
    hoverAt (0);
    EXPECT_EQ (tiles->getHoverIndex(), 0);
    for (int frame = 0; frame < 100; ++frame)
        tiles->tick();
    EXPECT_NEAR (tiles->getHighlight (0), 0.45f, 0.01f);
    EXPECT_LT (tiles->getHighlight (2), 0.01f);

    hoverAt (5);
    for (int frame = 0; frame < 100; ++frame)
        tiles->tick();
    EXPECT_GT (tiles->getHighlight (5), 0.99f);
    EXPECT_LT (tiles->getHighlight (0), 0.01f);

    tiles->mouseExit (test::mouseEventFor (*tiles, {}, {}, {}));
    EXPECT_EQ (tiles->getHoverIndex(), -1);
}

TEST_F (Tiles, MarkThePlayingChoiceWithAPulseOrADot)
{
    setReal ("rhythmMode", 0.0f);
    auto tiles = rhythmTiles ({ "board picks" });
    double now = 0.0;
    tiles->millisecondClock = [&now] { return now; };
    test::Stage stage (720, 170);
    stage.place (*tiles, { 10, 10, 700, 150 });
    const auto picture = [&stage] { return test::paintComponent (stage, 2.0f); };

    const auto unmarked = picture();
    tiles->playingIndex = 3;
    const auto marked = picture();
    EXPECT_TRUE (test::imagesDiffer (marked, unmarked));
    EXPECT_FALSE (test::imagesDiffer (marked, picture()));   // the same clock, the same picture

    // The pulse swings its outline between 0.3 and 0.7 of the accent over ~1 s.
    now = 0.5 * juce::MathConstants<double>::pi / 0.006;
    const auto brightest = picture();
    EXPECT_TRUE (test::imagesDiffer (brightest, marked));

    // The tile chosen and playing: no mark on tile 0, a white dot on any other.
    tiles->playingIndex = 0;
    EXPECT_FALSE (test::imagesDiffer (picture(), unmarked));
    setReal ("rhythmMode", 4.0f);
    const auto chosenFour = picture();
    tiles->playingIndex = 4;
    const auto dotted = picture();
    const auto dot = (tiles->getBoundsInParent().toFloat().getTopLeft() + tiles->tileBounds (4).getTopRight()
                      + juce::Point<float> (-13.0f, 12.0f)) * 2.0f;
    EXPECT_TRUE (test::imagesDiffer (dotted, chosenFour));
    EXPECT_EQ (dotted.getPixelAt (juce::roundToInt (dot.x), juce::roundToInt (dot.y)), juce::Colours::white);
}

// The three selectors as their pages use them: rhythm modes compact in one row of seven,
// the vibes tall with sub-captions of several lines, the clocks in five columns.
TEST_F (Tiles, Pictures)
{
    setReal ("rhythmMode", 0.0f);
    setReal ("vibe", 1.0f);
    setReal ("clock", 2.0f);
    auto rhythm = rhythmTiles ({ "the board picks", "chops the notes" });
    TileSelect vibe (parameter ("vibe"), { "Hard", "Mixed", "Smooth" },
                     { "Big jumps between moves: every sound a surprise", "A bit of both",
                       "Each move nudges the sound a little further, so a whole game drifts slowly" },
                     recordingPainter(), 3);
    TileSelect clocks (parameter ("clock"), { "Off", "8", "16", "32", "64" }, { "", "bars", "bars", "bars", "bars" },
                       recordingPainter(), 5);
    rhythm->playingIndex = 3;
    rhythm->millisecondClock = [] { return 0.0; };
    const auto hoverAt = [] (TileSelect& tiles, int index) {
        const auto at = tiles.tileBounds (index).getCentre();
        tiles.mouseMove (test::mouseEventFor (tiles, at, at, {}));
    };

    test::Stage stage (1300, 700);
    stage.place (*rhythm, { 10, 10, 1280, 150 });
    stage.place (vibe, { 10, 170, 900, 300 });
    stage.place (clocks, { 10, 480, 900, 120 });
    hoverAt (*rhythm, 5);
    hoverAt (vibe, 2);
    for (int frame = 0; frame < 40; ++frame)
        for (auto* tiles : { rhythm.get(), &vibe, &clocks })
            tiles->tick();
    EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "tile-select"), { rhythm->getBounds(), vibe.getBounds(), clocks.getBounds() }));
}


// A frame repaints the tiles whose highlight moves and the outline of the "Playing" mark,
// which pulses by the clock; a tile playing while selected carries a still dot, and a
// selector at rest with it repaints nothing. A screen that paints only those areas keeps
// the picture a whole paint draws.
TEST_F (Tiles, AFrameRepaintsOnlyMovingHighlightsAndThePlayingOutline)
{
    setReal ("rhythmMode", 2.0f);
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        auto tiles = rhythmTiles ({ "Board picks", "Stabs", "Ducking" });
        double clock = 1000.0;
        tiles->millisecondClock = [&clock] { return clock; };
        test::Stage stage (700, 200);   // whole pixels at both scales
        stage.place (*tiles, { 0, 0, 700, 200 });
        const auto tile = [&tiles] (int index, float around) { return tiles->tileBounds (index).expanded (around).getSmallestIntegerContainer(); };
        test::PartialScreen screen (stage, scale);
        const auto frame = [&] { return screen.step ([&] { clock += 1000.0 / 60.0; tiles->tick(); }); };
        const auto play = [&] (int index) { screen.step ([&] { tiles->playingIndex = index; tiles->repaint(); }); };

        // The selection fades in: its tile, with the glow around it, alone repaints.
        for (const auto& area : frame())
            EXPECT_TRUE (tile (2, 9.0f).contains (area)) << area.toString();
        while (tiles->isEasing())
            frame();

        // Off plays while Pump is chosen: the mark's outline band, never the tile's middle.
        play (6);
        for (int i = 0; i < 10; ++i)
        {
            const auto areas = frame();
            EXPECT_FALSE (areas.empty());
            for (const auto& area : areas)
            {
                EXPECT_TRUE (tile (6, 1.0f).contains (area)) << area.toString();
                EXPECT_FALSE (area.intersects (tile (6, -8.0f))) << area.toString();
            }
        }

        // Chosen and playing: a still dot; nothing moves.
        play (2);
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (frame().empty());
        EXPECT_TRUE (screen.showsWholePaint());
    }
}
} // namespace
} // namespace tavrel
