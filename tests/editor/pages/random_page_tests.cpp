// The Randomize page off-screen: the instrument grid's cells, words and hit areas, the
// variation steps, the morph-target menu as its building function lays it out and what
// its choices do, the title and chips that describe the sound, and its pictures.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"

#include "chess/notation.h"
#include "editor/look/fitted_title.h"
#include "editor/look/fonts.h"
#include "editor/pages/category_grid.h"
#include "editor/pages/morph_target_menu.h"
#include "editor/pages/random_page.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace tavrel
{
namespace
{

// Whether the mark that `marked` adds to `plain` (one cell drawn without and with it, at
// `scale`) keeps a gap from all else the cell draws, its tile's edge included. The ring
// around the cell is told from the mark by its pulse (`pulsed` shows it at another
// phase). What else is drawn is told from the tile's fill by the fill's colour at the
// row's start, left of all the cell draws.
::testing::AssertionResult markStandsApart (const juce::Image& plain, const juce::Image& marked, const juce::Image& pulsed,
                                            float scale)
{
    const juce::Image::BitmapData before (plain, juce::Image::BitmapData::readOnly),
        after (marked, juce::Image::BitmapData::readOnly), otherPulse (pulsed, juce::Image::BitmapData::readOnly);
    // A channel must move by more than 24 of 255 to count, so a shift of 24 or less, such as faint
    // smoothing at an edge, reads as the same colour.
    const auto differ = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) > 24 || std::abs (a.getGreen() - b.getGreen()) > 24
            || std::abs (a.getBlue() - b.getBlue()) > 24;
    };
    // Searches the square of pixels up to `distance` away, the pixel itself included, so a gap of
    // 2 looks at 5 by 5 pixels. Points outside `area` are skipped before `test` runs, which keeps
    // the reads inside the image.
    const auto near = [] (int distance, const juce::Rectangle<int>& area, int x, int y, auto&& test)
    {
        for (int dy = -distance; dy <= distance; ++dy)
            for (int dx = -distance; dx <= distance; ++dx)
                if (area.contains (x + dx, y + dy) && test (x + dx, y + dy))
                    return true;
        return false;
    };
    const auto scaled = [scale] (float length) { return juce::roundToInt (length * scale); };
    const auto image = plain.getBounds();
    // Mark pixels are looked for inside the tile alone, 5 units in from the image's edge: 3 pixels
    // at scale 0.55, 14 at 2.8.
    const auto tile = image.reduced (scaled (5.0f));
    // The top and bottom 8 units are left out of what counts as drawn, because there the fill
    // column may not show the plain fill to compare with.
    const juce::Rectangle<int> rows { 0, scaled (8.0f), image.getWidth(), image.getHeight() - scaled (16.0f) };
    // Both distances stay at least one pixel however small the scale. At 0.55 two units round to 1
    // pixel, at 2.8 to 6; a distance of 0 would look at nothing but the pixel itself.
    const int fillColumn = scaled (13.5f), gap = juce::jmax (1, scaled (2.0f)), ringWidth = juce::jmax (1, scaled (2.0f));

    // A pixel that changes between the two pulse phases belongs to the ring. This works as long as
    // the mark itself looks alike in both phases.
    const auto ring = [&] (int x, int y) { return differ (after.getPixelColour (x, y), otherPulse.getPixelColour (x, y)); };
    // Comparing within one row keeps a fill that shades from top to bottom from being taken for
    // drawing.
    const auto drawnBefore = [&] (int x, int y)
    { return rows.contains (x, y) && differ (before.getPixelColour (x, y), before.getPixelColour (fillColumn, y)); };
    int markPixels = 0, touching = 0;
    for (int y = tile.getY(); y < tile.getBottom(); ++y)
        for (int x = tile.getX(); x < tile.getRight(); ++x)
        {
            // A pixel is the mark's when it changed between the plain and the marked picture and
            // no ring pixel lies within `ringWidth`. That margin also drops the ring's soft edges,
            // which can change too little between phases to pass `differ`.
            if (! differ (before.getPixelColour (x, y), after.getPixelColour (x, y)) || near (ringWidth, image, x, y, ring))
                continue;
            ++markPixels;
            touching += near (gap, tile, x, y, drawnBefore) ? 1 : 0;
        }
    // Without this check a cell that draws no mark at all would have no touching pixels and would
    // pass.
    if (markPixels == 0)
        return ::testing::AssertionFailure() << "no mark is drawn";
    if (touching > 0)
        return ::testing::AssertionFailure() << touching << " of the mark's " << markPixels << " pixels touch what the cell draws";
    return ::testing::AssertionSuccess();
}

TEST (CategoryGrid, EveryCellHasItsNameWordAndAPictureOfItsOwnKindForTheEPiano)
{
    // Cell 0 is "Auto", so instrument names start at cell 1. The last two rows are one past the
    // end and below the start, which must give empty texts.
    const struct
    {
        int cell;
        const char* name;
        const char* word;
    } cells[] { { 0, "Auto", "Board decides" }, { 1, "Rage Lead", "Hard" }, { 10, "Dark Pad", "Smooth" },
                { 15, "Plugg Bell", "Smooth" },  { 17, "Sub Bass", "Bass" }, { 22, "Fuzz Bass", "Bass" },
                { 6, "Guitar", "Hard / smooth" }, { 33, "E-Piano", "Smooth" }, { 34, "", "" }, { -1, "", "" } };
    for (const auto& c : cells)
    {
        EXPECT_EQ (categoryCellName (c.cell), c.name) << c.cell;
        EXPECT_EQ (categoryCellWord (c.cell), c.word) << c.cell;
    }
    // The cell marked for an instrument playing is the cell that names it.
    for (int archetype = 0; archetype < numArchetypes; ++archetype)
        EXPECT_EQ (categoryCellName (categoryCellOf (archetype)), archetypeNames[(size_t) archetype]);
    // Numbers just outside the archetypes map to no cell, so nothing is marked as playing for
    // them.
    EXPECT_EQ (categoryCellOf (-1), -1);
    EXPECT_EQ (categoryCellOf (numArchetypes), -1);

    // The last picture is the E-Piano's, and the loop stops one short of it so that it isn't
    // compared with itself. Writing `i + 1 < size` avoids subtracting from an unsigned size.
    const auto ePiano = categoryCellPictures.back();
    for (size_t i = 0; i + 1 < categoryCellPictures.size(); ++i)
        EXPECT_NE (categoryCellPictures[i].wave, ePiano.wave) << i;
    // The tine decays: loud at the strike, quiet at the end.
    juce::Random random (33);
    // The peaks of eleven points over the first ninth and the last ninth of the picture (k / 90
    // runs from 0 to 0.11). One point alone could fall where the wave crosses zero and say nothing
    // of its loudness.
    float early = 0.0f, late = 0.0f;
    for (int k = 0; k <= 10; ++k)
    {
        early = juce::jmax (early, std::abs (cellPictureValue (ePiano, (float) k / 90.0f, random)));
        late = juce::jmax (late, std::abs (cellPictureValue (ePiano, 1.0f - (float) k / 90.0f, random)));
    }
    EXPECT_GT (early, 4.0f * late);
}

// The grid is nine columns by four rows, 36 places for 34 cells, numbered along the rows. The
// points below sit on and beside cell borders, where a rounding slip would pick the neighbour.
TEST (CategoryGrid, HitAreasCoverThirtyFourCellsAndTheClickSetsTheParameter)
{
    TavrelAudioProcessor processor;
    CategoryGrid grid (processor.values.parameter (ParamIds::category));
    grid.setBounds (0, 0, 1252, 356);
    // 1252 / 9 gives 139.11, so the columns don't start on whole pixels; 356 / 4 gives rows of
    // exactly 89.
    const float cellWidth = 1252.0f / 9.0f, cellHeight = 89.0f;
    EXPECT_EQ (grid.cellAt ({ 0.0f, 0.0f }), 0);
    EXPECT_EQ (grid.cellAt ({ cellWidth, 0.0f }), 1);               // a left edge is inside
    // Just left of column 1 and exactly on the top of row 1: column 0, row 1, so cell 0 + 9 = 9.
    // Top edges are inside, as left edges are.
    EXPECT_EQ (grid.cellAt ({ cellWidth - 0.01f, cellHeight }), 9);
    // Column 6 of row 3 is 3 * 9 + 6 = 33, the last cell.
    EXPECT_EQ (grid.cellAt ({ 6.5f * cellWidth, 3.5f * cellHeight }), 33);
    EXPECT_EQ (grid.cellAt ({ 7.5f * cellWidth, 3.5f * cellHeight }), -1);   // the two free places
    EXPECT_EQ (grid.cellAt ({ 8.5f * cellWidth, 3.5f * cellHeight }), -1);
    // The grid's right edge is already outside. Were it let in, it would count as a tenth column
    // and wrap into the next row.
    EXPECT_EQ (grid.cellAt ({ 1252.0f, 10.0f }), -1);

    // The press lands in column 3 of row 1, so cell 9 + 3 = 12. The parameter and the grid's own
    // selection must both hold it as soon as the handler returns.
    grid.mouseDown (test::mouseEventFor (grid, { 3.5f * cellWidth, 1.5f * cellHeight }, { 3.5f * cellWidth, 1.5f * cellHeight },
                                         juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (processor.values.integer (ParamIds::category), 12);
    EXPECT_EQ (grid.selectedIndex, 12);
}

// Counts the gestures a parameter's changes come in.
// The "Playing" mark stands apart from all else its cell draws (the picture, the name and
// the word) for every instrument, at the window's smallest, default and largest scales
// and on a screen of double density, where the text is laid out afresh at each size.
TEST (CategoryGrid, ThePlayingMarkStandsApartFromTheCellsPictureNameAndWord)
{
    TavrelAudioProcessor processor;
    test::Stage stage (1252, 356);
    CategoryGrid grid (processor.values.parameter (ParamIds::category));
    stage.place (grid, { 0, 0, 1252, 356 });
    for (const float scale : { 0.55f, 0.86f, 1.4f, 2.8f })
    {
        // Starts at 1 because cell 0, "Auto", names no instrument and so is never the playing one.
        for (int cell = 1; cell < categoryCellCount; ++cell)
        {
            SCOPED_TRACE (categoryCellName (cell) + " at " + juce::String (scale));
            // Cell widths are fractional, so the area is widened to whole pixels to hold the full
            // cell. All three pictures use the same area and can be compared pixel by pixel.
            const auto area = grid.cellBounds (cell).getSmallestIntegerContainer();
            grid.playingIndex = -1;
            // Taken from the stage and not from the grid, so the picture includes what lies behind
            // the cell.
            const auto plain = stage.createComponentSnapshot (area, true, scale);
            grid.playingIndex = cell;
            grid.pulseFrames = 28;   // the ring at its faintest
            const auto marked = stage.createComponentSnapshot (area, true, scale);
            grid.pulseFrames = 9;    // and at its brightest
            const auto pulsed = stage.createComponentSnapshot (area, true, scale);
            EXPECT_TRUE (markStandsApart (plain, marked, pulsed, scale));
        }
    }
    grid.playingIndex = 9;   // "Horror Strings", the longest name
    test::paintLooks (stage, "category-grid-playing");
}

// The playing cell's ring pulses: each frame repaints the band it lies in and nothing else
// of the grid, and nothing while the playing cell is the chosen one (a still dot) or none
// plays. A screen that paints only those bands keeps the picture a whole paint draws.
TEST (CategoryGrid, ThePulseRepaintsOnlyThePlayingCellsRing)
{
    TavrelAudioProcessor processor;
    test::Stage stage (1252, 356);
    CategoryGrid grid (processor.values.parameter (ParamIds::category));
    stage.place (grid, { 0, 0, 1252, 356 });
    for (const float scale : { 1.0f, 2.0f })
    {
        test::PartialScreen screen (stage, scale);
        // The cases run in this order on one screen, so they also cover the pulse moving from a
        // cell that pulses to none and on to another.
        const struct
        {
            int playing;
            bool pulses;
        } cases[] { { 12, true }, { 0, false }, { -1, false }, { 33, true } };   // cell 0 is the chosen "Auto"
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.playing) + " at " + juce::String (scale));
            // The whole repaint goes into a step of its own. Otherwise its area would be counted
            // with the first pulse frame's and break the checks on the ring's band.
            screen.step ([&] { grid.playingIndex = c.playing; grid.repaint(); });
            // With nothing playing the cell is an empty rectangle; no area is expected then, so
            // the checks inside the loop don't run.
            const auto cell = c.playing >= 0 ? grid.cellBounds (c.playing).getSmallestIntegerContainer() : juce::Rectangle<int>();
            for (int frame = 0; frame < 8; ++frame)
            {
                const auto areas = screen.step ([&] { grid.advancePulse(); });
                EXPECT_EQ (! areas.empty(), c.pulses);
                for (const auto& area : areas)
                {
                    EXPECT_TRUE (cell.contains (area)) << area.toString();
                    // The repainted areas must stay within 14 pixels of the cell's edge. For cell
                    // 12, 140 by 89 pixels once widened, the 112 by 61 in the middle stays
                    // untouched, so the picture and texts aren't redrawn at each frame.
                    EXPECT_FALSE (area.intersects (cell.reduced (14))) << area.toString();
                }
            }
        }
        // Checked once after all four cases, so a ring left behind when the playing cell changed
        // would show up here as well.
        EXPECT_TRUE (screen.showsWholePaint()) << scale;
    }
}

// The two buttons step through eight variations held as 0 to 7, and the host must not see a
// gesture from them.
TEST (RandomPage, VariationStepsWrapWithoutAGestureAndShowAsNOfEight)
{
    TavrelAudioProcessor processor;
    RandomPage page (processor);
    auto& variation = processor.values.parameter (ParamIds::variation);
    test::GestureWatch counter (variation);
    auto& previous = dynamic_cast<juce::Button&> (*page.findChildWithID ("previousVariation"));
    auto& next = dynamic_cast<juce::Button&> (*page.findChildWithID ("nextVariation"));

    // The first two rows wrap at the ends, 7 to 0 and 0 to 7; the other two are plain steps in the
    // middle.
    const struct
    {
        int from;
        juce::Button* button;
        int to;
    } steps[] { { 7, &next, 0 }, { 0, &previous, 7 }, { 2, &next, 3 }, { 3, &previous, 2 } };
    for (const auto& step : steps)
    {
        variation.setValueNotifyingHost (variation.convertTo0to1 ((float) step.from));
        // Calling the handler directly makes the step happen at once; a triggered click would need
        // the message loop to run first.
        step.button->onClick();
        EXPECT_EQ (processor.values.integer (ParamIds::variation), step.to) << step.from;
    }
    EXPECT_EQ (counter.begun, 0);
    EXPECT_GT (counter.changesOutside, 0);

    // The text counts from one while the parameter counts from zero, so 2 reads as "3 / 8".
    EXPECT_EQ (variationText (2), "3 / 8");
    EXPECT_EQ (variationText (7), "8 / 8");
}

// Builds a record as it stands after `ply` moves from the start, with `position` the board once
// that move has been made. Fields not set here keep their defaults.
SoundRecord soundAfter (const ChessPosition& position, int ply, const juce::String& san, const juce::String& name)
{
    SoundRecord sound;
    sound.ply = ply;
    sound.position = position;
    sound.san = san;
    sound.name = name;
    return sound;
}

// The game's sounds from a start position: the start, then one per SAN move.
std::vector<SoundRecord> gameSounds (const char* fen, const juce::StringArray& moves)
{
    ChessPosition position;
    EXPECT_TRUE (positionFromFen (position, fen));
    std::vector<SoundRecord> sounds { soundAfter (position, 0, "Start", "First Light") };
    for (const auto& san : moves)
    {
        EXPECT_TRUE (applySanMove (position, san.toStdString())) << san;
        // The size is read before the record is added, so it is the move's ply: with just the
        // start held it is 1. The move must have been applied first, since the record keeps the
        // position that follows it.
        sounds.push_back (soundAfter (position, (int) sounds.size(), san, "Sound " + juce::String ((int) sounds.size())));
    }
    return sounds;
}

TEST (MorphTargetMenu, MoveNumbersCountFromTheGamesOwnStartAndSide)
{
    const auto fromStart = gameSounds ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", { "e4", "e5", "Nf3" });
    // Ply 0 has no move number; its "Start" stands alone before the name.
    EXPECT_EQ (morphSoundLabel (fromStart[0]), "Start   First Light");
    EXPECT_EQ (morphSoundLabel (fromStart[1]), "1. e4   Sound 1");
    EXPECT_EQ (morphSoundLabel (fromStart[2]), "1... e5   Sound 2");
    EXPECT_EQ (morphSoundLabel (fromStart[3]), "2. Nf3   Sound 3");

    // A game that starts with Black to move: its first ply is Black's first move.
    const auto blackFirst = gameSounds ("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", { "c5", "Nf3" });
    // Here ply 1 is Black's, so it takes the three dots, and ply 2 is White's move 2. Counting
    // plies as if White had begun would label them "1." and "1..." instead.
    EXPECT_EQ (morphSoundLabel (blackFirst[1]), "1... c5   Sound 1");
    EXPECT_EQ (morphSoundLabel (blackFirst[2]), "2. Nf3   Sound 2");
}

// The items of a submenu found by its text.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& text, bool* enabled = nullptr)
{
    // Gives the first item that has both this text and a submenu. The pointer belongs to `menu`
    // and is good as long as that menu lives.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        if (items.getItem().text == text && items.getItem().subMenu != nullptr)
        {
            if (enabled != nullptr)
                *enabled = items.getItem().isEnabled;
            return items.getItem().subMenu.get();
        }
    // With no match `enabled` is left as the caller had it, so a caller that reuses the variable
    // still holds the earlier answer.
    return nullptr;
}

juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    // A separator has no text of its own, so it is written as "-" to let a test check its place in
    // the list.
    juce::StringArray texts;
    for (const auto& line : test::readMenu (menu))
        texts.add (line.isSeparator ? "-" : line.text);
    return texts;
}

TEST (MorphTargetMenu, OffersThisSoundTheNewestFortyTheGroupedPresetsAndClearOnlyWithATarget)
{
    // Fifty sounds against a limit of forty, so the ten oldest, S0 to S9, must drop out.
    std::vector<SoundRecord> sounds;
    for (int ply = 0; ply < 50; ++ply)
        sounds.push_back (soundAfter ({}, ply, "e4", "S" + juce::String (ply)));

    // Neither the folder nor the files are made on disk; the menu gets its groups and names from
    // the paths.
    const auto folder = juce::File::createTempFile ("presets");
    const auto factory = folder.getChildFile ("Factory");
    // The names cover the ways of grouping: two factory names split at " - ", one outside
    // "Factory" that goes whole under "Yours", one with no separator, which becomes a group with
    // an empty entry, and one with nothing before the separator, which falls in a group with no
    // name.
    const juce::Array<juce::File> files { factory.getChildFile ("Brass - Distant Stalemate.tavrelpreset"),
                                          folder.getChildFile ("My - Own Thing.tavrelpreset"),
                                          factory.getChildFile ("Air Pad - Glass Castle.tavrelpreset"),
                                          factory.getChildFile ("Zither.tavrelpreset"),
                                          factory.getChildFile (" - Nameless.tavrelpreset") };

    const auto menu = buildMorphTargetMenu (sounds, files, false);
    EXPECT_EQ (textsOf (menu), (juce::StringArray { "Morph target (B)", "This sound, as it is now", "From this game", "From presets" }));
    EXPECT_EQ (test::readMenu (menu)[1].itemId, morphCurrentSoundItem);

    bool enabled = false;
    const auto* fromGame = subMenuOf (menu, "From this game", &enabled);
    ASSERT_NE (fromGame, nullptr);
    EXPECT_TRUE (enabled);
    const auto gameLines = test::readMenu (*fromGame);
    ASSERT_EQ (gameLines.size(), 40u);
    // Newest first, each id being 1000 plus the sound's index in the full list. The first line is
    // sound 49 and the fortieth sound 10, so ids stay tied to the list and not to the line.
    EXPECT_EQ (gameLines.front().itemId, 1049);
    EXPECT_EQ (gameLines.back().itemId, 1010);
    EXPECT_TRUE (gameLines.back().text.endsWith ("   S10"));

    const auto* fromPresets = subMenuOf (menu, "From presets", &enabled);
    ASSERT_NE (fromPresets, nullptr);
    EXPECT_TRUE (enabled);
    EXPECT_EQ (textsOf (*fromPresets), (juce::StringArray { "", "Air Pad", "Brass", "Yours", "Zither" }));
    const auto brass = test::readMenu (*subMenuOf (*fromPresets, "Brass"));
    ASSERT_EQ (brass.size(), 1u);
    EXPECT_EQ (brass[0].text, "Distant Stalemate");
    // The groups are sorted, but the id still counts from the file's place in `files`: Brass is
    // the third group shown and the first file given, so it gets 5000 + 0.
    EXPECT_EQ (brass[0].itemId, 5000);
    EXPECT_EQ (test::readMenu (*subMenuOf (*fromPresets, "Yours"))[0].text, "My - Own Thing");
    EXPECT_EQ (test::readMenu (*subMenuOf (*fromPresets, "Zither"))[0].text, "");
    EXPECT_EQ (test::readMenu (*subMenuOf (*fromPresets, ""))[0].text, "Nameless");

    // With both lists empty the submenus stay in the menu but can't be opened. The last argument
    // says a target is set, which adds the separator and "Clear B".
    const auto empty = buildMorphTargetMenu ({}, {}, true);
    EXPECT_EQ (textsOf (empty), (juce::StringArray { "Morph target (B)", "This sound, as it is now", "From this game", "From presets",
                                                     "-", "Clear B" }));
    // `enabled` is still true from the check on the full menu, so a submenu that wasn't found
    // would fail the next line.
    subMenuOf (empty, "From this game", &enabled);
    EXPECT_FALSE (enabled);
    subMenuOf (empty, "From presets", &enabled);
    EXPECT_FALSE (enabled);
    EXPECT_EQ (test::readMenu (empty).back().itemId, morphClearItem);
}

TEST (RandomPage, MorphChoicesSetAndClearBAndIgnoreWhatTheListsDoNotHold)
{
    TavrelAudioProcessor processor;
    RandomPage page (processor);
    const auto sounds = processor.getGameSounds (false);
    ASSERT_FALSE (sounds.empty());
    // A real file whose content is no preset: its id is in the list, yet loading it has to fail
    // and leave B unset.
    const auto notAPreset = juce::File::createTempFile ("notapreset");
    notAPreset.replaceWithText ("nothing here");
    const juce::Array<juce::File> files { notAPreset };

    page.applyMorphTargetChoice (firstPresetItem, sounds, files);
    EXPECT_FALSE (processor.morphTargetValid());
    // One past the end of the sounds, then one past the end of the files, then 0, which a popup
    // menu gives when it is closed without a choice.
    page.applyMorphTargetChoice (firstGameSoundItem + (int) sounds.size(), sounds, files);
    page.applyMorphTargetChoice (firstPresetItem + 1, sounds, files);
    page.applyMorphTargetChoice (0, sounds, files);
    EXPECT_FALSE (processor.morphTargetValid());

    page.applyMorphTargetChoice (firstGameSoundItem, sounds, files);
    EXPECT_TRUE (processor.morphTargetValid());
    // Moved off zero first, so that clearing B can be seen to bring the morph back to 0 as well.
    processor.values.parameter (ParamIds::morph).setValueNotifyingHost (0.5f);
    page.applyMorphTargetChoice (morphClearItem, sounds, files);
    EXPECT_FALSE (processor.morphTargetValid());
    EXPECT_EQ (processor.values[ParamIds::morph], 0.0f);

    // Works from the cleared state, so the target's name can come from nothing but this choice.
    page.applyMorphTargetChoice (morphCurrentSoundItem, sounds, files);
    UiSnapshot snapshot;
    processor.getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.morphTargetName, snapshot.soundName);
    notAPreset.deleteFile();
}

TEST (RandomPage, TitlesFitTheirWidthAndChipsListTheInstrumentThenTheTags)
{
    // The Randomize page's title (26 down to 14 in 410) and the compact view's sound name
    // (19 down to 11 in 300).
    const struct
    {
        float largest, smallest, width;
    } titles[] { { 26.0f, 14.0f, 410.0f }, { 19.0f, 11.0f, 300.0f } };
    for (const auto& t : titles)
    {
        // A short title keeps the largest height, and sixty wide letters stop at the smallest even
        // where they still don't fit.
        EXPECT_EQ (fittedTitleHeight ("SHORT", t.largest, t.smallest, t.width), t.largest);
        EXPECT_EQ (fittedTitleHeight (juce::String::repeatedString ("W", 60), t.largest, t.smallest, t.width), t.smallest);
        const juce::String medium = "DESPERATE ZWISCHENZUG GAMBIT";
        const float height = fittedTitleHeight (medium, t.largest, t.smallest, t.width);
        EXPECT_LT (height, t.largest);
        // The height found fits and one unit more would not, so it is within one unit of the
        // largest that fits, and the title isn't shrunk more than it needs.
        EXPECT_LE (titleFont (height).getStringWidthFloat (medium), t.width);
        EXPECT_GT (titleFont (height + 1.0f).getStringWidthFloat (medium), t.width);
    }

    // Words are split where a slash has two spaces on both sides. "Plucky /  Warm" has one space
    // before its slash and stays one chip, and the empty pieces at the end give none.
    EXPECT_EQ (soundChipWords ("Brass", "Stereo  /  Plucky /  Warm  /    /  "),
               (juce::StringArray { "Brass", "Stereo", "Plucky /  Warm" }));
    EXPECT_EQ (soundChipWords ("", ""), juce::StringArray());
    EXPECT_EQ (morphTargetLine (""), "B   not chosen");
    EXPECT_EQ (morphTargetLine ("Glass Castle"), "B   Glass Castle");
    // The share is shown as a whole percentage, 0.254 as 25%, and the hint goes away once a target
    // is chosen.
    EXPECT_EQ (morphCaption (0.254f, false), "25% B   /   choose B to morph");
    EXPECT_EQ (morphCaption (1.0f, true), "100% B");
}

// Each word shows once among the chips: a sound of the tape character, whose wobble is
// named as well, and an instrument whose name is one of its sound's words.
TEST (RandomPage, EachChipShowsOnce)
{
    TavrelAudioProcessor processor;
    auto& seed = *processor.parameters.getParameter (ParamIds::seed);
    UiSnapshot snapshot;
    bool tape = false;
    // Tries up to 400 seeds until one gives the tape character in either slot, so the test doesn't
    // hang on what a particular seed sounds like.
    for (int value = 0; value < 400 && ! tape; ++value)
    {
        seed.setValueNotifyingHost (seed.convertTo0to1 ((float) value));
        // The order matters: the first call hands on the pending request, the second carries it
        // out now instead of on the message loop. Without them the snapshot could still describe
        // the previous seed's sound.
        processor.passOnUpdateRequests();
        processor.handleUpdateNowIfNeeded();
        processor.getUiSnapshot (snapshot);
        tape = snapshot.patch.characterA == 5 || snapshot.patch.characterB == 5;
    }
    ASSERT_TRUE (tape);
    const auto words = soundChipWords (snapshot.categoryText, snapshot.fxText);
    // Duplicates are removed in place, so the copy leaves `words` as it was for the comparison.
    // The match is case-sensitive.
    auto once = words;
    once.removeDuplicates (false);
    EXPECT_EQ (words, once) << words.joinIntoString (" | ");
    EXPECT_TRUE (words.contains ("Tape")) << words.joinIntoString (" | ");
    // The instrument comes first and later repeats are dropped, so the rest keep their order.
    EXPECT_EQ (soundChipWords ("Stab", "Stab  /  Tape  /  Tape  /  Chorus"), (juce::StringArray { "Stab", "Tape", "Chorus" }));

    test::Stage stage (1280, 808);
    RandomPage page (processor);
    stage.place (page, { 0, 0, 1280, 808 });
    // A fixed clock holds the art's animation still, so its pictures don't depend on when the test
    // runs.
    page.getPatchArt().millisecondClock = [] { return 1000.0; };
    page.update (snapshot);
    test::paintLooks (stage, "random-page-tape");
}

TEST (RandomPage, ThePlayingInstrumentIsMarkedAndThePageIsLookedAt)
{
    TavrelAudioProcessor processor;
    test::Stage stage (1280, 808);
    RandomPage page (processor);
    stage.place (page, { 0, 0, 1280, 808 });
    page.getPatchArt().millisecondClock = [] { return 1000.0; };

    UiSnapshot snapshot;
    processor.getUiSnapshot (snapshot);
    // Archetype 25 is cell 26, since "Auto" takes cell 0. One past the last archetype must take
    // the mark away again.
    snapshot.patch.archetype = 25;
    page.update (snapshot);
    EXPECT_EQ (page.getGrid().playingIndex, 26);
    EXPECT_EQ (categoryCellName (page.getGrid().playingIndex), "Kalimba");
    snapshot.patch.archetype = numArchetypes;
    page.update (snapshot);
    EXPECT_EQ (page.getGrid().playingIndex, -1);

    snapshot.patch.archetype = 3;
    snapshot.categoryText = "Brass";
    snapshot.fxText = "Bright  /  Wide  /  Punchy";
    snapshot.lastMove.from = 100;   // no square: no piece for the art
    snapshot.lastMove.piece = 3;
    page.update (snapshot);
    for (int i = 0; i < 4; ++i)
        page.tick();
    auto& morph = dynamic_cast<juce::Slider&> (*page.findChildWithID ("morph"));
    // The synchronous notification runs the slider's listeners before the call returns, so the
    // parameter can be read a few lines below without pumping messages.
    morph.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (morph.getTextFromValue (0.5), "50%");
    EXPECT_DOUBLE_EQ (morph.getValueFromText ("25%"), 0.25);
    EXPECT_FLOAT_EQ (processor.values[ParamIds::morph], 0.5f);
    // Put back to zero so the pictures show the page with no morph.
    morph.setValue (0.0, juce::sendNotificationSync);

    const auto images = test::paintLooks (stage, "random-page");
    // Pictures from two of the looks must differ, so a page that ignored the look it is painted in
    // would fail.
    EXPECT_TRUE (test::imagesDiffer (images[0], images[2], 24));
}

} // namespace
} // namespace tavrel
