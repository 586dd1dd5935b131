// The sound list and the instrument chips on a real processor: the game's sounds newest
// first, loading, the morph target and the heart's preset, the chips' order, layout and
// the category mask they set.

#include "tests/support/editor/editor_harness.h"

#include "chess/notation.h"
#include "editor/overlays/sounds_panel.h"
#include "editor/panels/instrument_bar.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"
#include "sound/archetypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace tavrel
{
namespace
{

class PlayedGame : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    // Commits the moves from the game's position, as the board and the engine would,
    // under one hold of the lock so the engine finds no move of its own to answer.
    void play (std::initializer_list<const char*> sanMoves)
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        for (const auto* san : sanMoves)
        {
            auto after = processor->locked.position;
            ASSERT_TRUE (applySanMove (after, san)) << san;
            MoveList moves;
            generateLegalMoves (processor->locked.position, moves);
            for (const auto& move : moves)
                if (makeMove (processor->locked.position, move) == after)
                {
                    processor->commitMove (move, 0.8f, 0);
                    break;
                }
        }
    }

    // The message thread's duties: the processor's update and the calls posted to it.
    void settle()
    {
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
        test::pumpMessages (20);
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
    }

    float realValue (const char* id)
    {
        auto& p = *processor->parameters.getParameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // A click at an x of a row, as the list passes it on.
    static void clickRow (SoundsPanel& panel, int row, float x)
    {
        panel.listBoxItemClicked (row, test::mouseEventFor (panel.getList(), { x, 26.0f }, { x, 26.0f },
                                                            juce::ModifierKeys::leftButtonModifier));
    }

    static float heartX (SoundsPanel& panel) { return (float) panel.getList().getVisibleRowWidth() - 30.0f; }
    static float morphX (SoundsPanel& panel) { return (float) panel.getList().getVisibleRowWidth() - 144.0f; }
};

// ---------------------------------------------------------------- texts
TEST (SoundListTexts, BadgesAndCounts)
{
    // Each move's record holds the position after it; a game may start with Black to move.
    const auto badgesOf = [] (const char* fen, std::vector<const char*> moves)
    {
        ChessPosition position;
        EXPECT_TRUE (positionFromFen (position, fen));
        std::vector<juce::String> badges;
        SoundRecord start;
        start.position = position;
        badges.push_back (soundBadgeText (start));
        for (size_t i = 0; i < moves.size(); ++i)
        {
            EXPECT_TRUE (applySanMove (position, moves[i])) << moves[i];
            SoundRecord sound;
            sound.ply = (int) i + 1;
            sound.san = moves[i];
            sound.position = position;
            badges.push_back (soundBadgeText (sound));
        }
        return badges;
    };
    EXPECT_EQ (badgesOf ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", { "e4", "e5", "Nf3", "Nc6", "Bb5", "a6" }),
               (std::vector<juce::String> { "Start", "1. e4", "1... e5", "2. Nf3", "2... Nc6", "3. Bb5", "3... a6" }));
    EXPECT_EQ (badgesOf ("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", { "e5", "Nf3" }),
               (std::vector<juce::String> { "Start", "1... e5", "2. Nf3" }));
    EXPECT_EQ (soundCountText (1), "1 sound  /  newest first");
    EXPECT_EQ (soundCountText (0), "0 sounds  /  newest first");
    EXPECT_EQ (soundCountText (12), "12 sounds  /  newest first");
}

TEST (SoundListTexts, PresetNamesAreFileNamesWithoutFolderOrExtension)
{
    // Paths with this platform's separators: a name taken after a backslash would keep the folders.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Presets");
    const juce::Array<juce::File> files { folder.getChildFile ("My Bass.tavrelpreset"),
                                          folder.getChildFile ("Factory").getChildFile ("Air Pad - Neon.tavrelpreset"),
                                          folder.getChildFile ("v1.2 Lead.tavrelpreset"), folder.getChildFile ("Plain") };
    EXPECT_EQ (presetNamesOf (files), juce::StringArray ({ "My Bass", "Air Pad - Neon", "v1.2 Lead", "Plain" }));
}

// ---------------------------------------------------------------- the sound list
TEST_F (PlayedGame, TheListShowsBothGamesNewestFirst)
{
    test::Stage stage (900, 700);
    SoundsPanel panel (*processor);
    stage.place (panel, stage.getLocalBounds());
    panel.getTabs().setSelectedIndex (1);
    panel.getTabs().onSelect (1);
    EXPECT_TRUE (panel.getSounds().empty());
    test::paintLooks (stage, "sounds-panel-no-last-game");

    play ({ "e4", "e5", "Nf3" });
    processor->newGame();
    play ({ "d4", "d5" });
    panel.getTabs().setSelectedIndex (0);
    panel.getTabs().onSelect (0);
    const auto thisGame = processor->getGameSounds (false);
    ASSERT_EQ (thisGame.size(), 3u);
    ASSERT_EQ (panel.getSounds().size(), 3u);
    EXPECT_EQ (soundBadgeText (panel.getSounds()[0]), "1... d5");
    EXPECT_EQ (soundBadgeText (panel.getSounds()[2]), "Start");
    EXPECT_EQ (panel.getSounds()[0].name, thisGame.back().name);
    EXPECT_EQ (panel.getList().getModel()->getNumRows(), 3);

    panel.getTabs().setSelectedIndex (1);
    panel.getTabs().onSelect (1);
    ASSERT_EQ (panel.getSounds().size(), 4u);
    EXPECT_EQ (soundBadgeText (panel.getSounds()[0]), "2. Nf3");
    EXPECT_EQ (soundBadgeText (panel.getSounds()[3]), "Start");
    test::paintLooks (stage, "sounds-panel-last-game");

}

TEST_F (PlayedGame, ARowLoadsItsSoundPinnedAndBMakesItTheMorphTarget)
{
    play ({ "e4", "c5", "Nf3", "d6" });
    SoundsPanel panel (*processor);
    panel.setSize (900, 700);
    panel.refresh();
    const auto wanted = panel.getSounds()[2];   // newest first: d6, Nf3, c5
    EXPECT_EQ (soundBadgeText (wanted), "1... c5");
    auto& seed = *processor->parameters.getParameter ("seed");
    seed.setValueNotifyingHost (seed.convertTo0to1 (wanted.keyValues[0] < 5000.0f ? 9000.0f : 100.0f));

    clickRow (panel, 2, 200.0f);
    settle();
    EXPECT_EQ (panel.getLoadedRow(), 2);
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_TRUE (snapshot.soundPinned);
    EXPECT_EQ (snapshot.soundHash, wanted.soundHash);   // the same position and settings again
    EXPECT_EQ (realValue ("lock"), 1.0f);
    EXPECT_EQ (realValue ("seed"), wanted.keyValues[0]);   // the record's settings are back

    clickRow (panel, 0, morphX (panel));
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.morphTargetName, panel.getSounds()[0].name);
    EXPECT_EQ (panel.getLoadedRow(), 2);   // B loads nothing

    // Rows that are gone are ignored.
    clickRow (panel, 9, 200.0f);
    clickRow (panel, -1, 200.0f);
    EXPECT_EQ (panel.getLoadedRow(), 2);

    // New sounds arrive at the top; the loaded row stays on its sound.
    const auto rowsBefore = panel.getSounds().size();
    for (const auto* move : { "Bb5+", "Bd7", "Bxd7+" })
    {
        play ({ move });
        settle();
    }
    panel.refresh();
    ASSERT_GT (panel.getSounds().size(), rowsBefore);
    ASSERT_GE (panel.getLoadedRow(), 0);
    EXPECT_EQ (panel.getSounds()[(size_t) panel.getLoadedRow()].soundHash, wanted.soundHash);
    EXPECT_EQ (soundBadgeText (panel.getSounds()[(size_t) panel.getLoadedRow()]), "1... c5");

    // A tab change forgets it.
    panel.getTabs().onSelect (1);
    EXPECT_EQ (panel.getLoadedRow(), -1);
}

// The heart loads its row's sound at once and, once the load's changes have gone
// through, has its owner save it under the row's name; the preset written lights the
// heart from the next refresh on.
TEST_F (PlayedGame, TheHeartSavesThePresetThatLightsItFromThenOn)
{
    play ({ "e4", "e5" });
    SoundsPanel panel (*processor);
    panel.setSize (900, 700);
    panel.refresh();
    const auto sound = panel.getSounds()[1];
    juce::StringArray saved;
    panel.onSaveAsPreset = [this, &saved, &panel] (const juce::String& name)
    {
        saved.add (name);
        EXPECT_TRUE (processor->savePresetFile (name));
        panel.refresh();
    };
    EXPECT_FALSE (panel.getPresetNames().contains (sound.name));

    const auto rowPicture = [&panel] (int row) {
        juce::Image image (juce::Image::ARGB, 688, 52, true);
        juce::Graphics g (image);
        panel.paintListBoxItem (row, g, 688, 52, false);
        return image.getClippedImage ({ 688 - 44, 10, 28, 32 });   // the heart
    };
    const auto accentInHeart = [&] { return test::countPixelsNear (rowPicture (1), uiColours().accent, 20); };
    EXPECT_LT (accentInHeart(), 5);

    clickRow (panel, 1, heartX (panel));
    EXPECT_EQ (panel.getLoadedRow(), 1);   // the sound is loaded at once, saved afterwards
    EXPECT_TRUE (saved.isEmpty());
    settle();
    EXPECT_EQ (saved, juce::StringArray ({ sound.name }));
    EXPECT_TRUE (panel.getPresetNames().contains (sound.name));
    EXPECT_GT (accentInHeart(), 40);

    // The preset file holds the loaded sound and keeps the heart lit in a new list.
    SoundRecord read;
    ASSERT_TRUE (readPresetSound (presetFileFor (getPresetsFolder(), sound.name), processor->values, read));
    EXPECT_EQ (read.name, sound.name);
    EXPECT_EQ (read.position, sound.position);
    SoundsPanel reopened (*processor);
    reopened.refresh();
    EXPECT_TRUE (reopened.getPresetNames().contains (sound.name));

    // A heart that is lit asks its owner again (who asks the user before replacing).
    clickRow (panel, 1, heartX (panel));
    settle();
    EXPECT_EQ (saved.size(), 2);
    EXPECT_GT (accentInHeart(), 40);

    test::Stage stage (900, 700);
    stage.place (panel, stage.getLocalBounds());
    test::paintLooks (stage, "sounds-panel-loaded");
}

TEST_F (PlayedGame, ThePanelClosesOnAPressOutsideItsCardOrOnClose)
{
    SoundsPanel panel (*processor);
    panel.setSize (900, 700);
    panel.setVisible (true);
    const auto press = [&panel] (juce::Point<float> at) {
        panel.mouseDown (test::mouseEventFor (panel, at, at, juce::ModifierKeys::leftButtonModifier));
    };
    press (panel.getCard().getCentre().toFloat());
    EXPECT_TRUE (panel.isVisible());
    press ({ 20.0f, 20.0f });
    EXPECT_FALSE (panel.isVisible());

    panel.setVisible (true);
    panel.getCloseButton().onClick();
    EXPECT_FALSE (panel.isVisible());
}

// ---------------------------------------------------------------- the instrument chips
TEST (InstrumentChips, RunAutoThenTheLabelsInCodePointOrderThenAllAndClear)
{
    juce::StringArray labels;
    for (const int id : instrumentChipOrder())
        labels.add (chipLabel (id));
    EXPECT_EQ (labels, juce::StringArray ({ "Auto", "808", "Air", "Bell", "Brass", "Choir", "E-Piano", "Flute", "Fuzz",
                                            "Ghost", "Growl", "Guitar", "Harp", "Kalimba", "Keys", "Music Box", "Orch Hit",
                                            "Organ", "Pad", "Piano", "Pluck", "Pluck Bass", "Plugg", "Rage", "Reese", "Saw",
                                            "Siren", "Sitar", "Stab", "Strings", "Sub", "Synth", "Vox", "Whistle", "All",
                                            "Clear" }));
}

TEST_F (PlayedGame, ChipsSetTheMaskAndTheSingleInstrument)
{
    InstrumentBar bar (*processor, 7);
    bar.setSize (376, 230);
    const auto chipOf = [&bar] (int id) {
        const auto& ids = bar.getChipIds();
        return (size_t) (std::find (ids.begin(), ids.end(), id) - ids.begin());
    };
    const auto clickChip = [&] (int id) {
        const auto at = bar.getChipBounds()[chipOf (id)].getCentre();
        bar.mouseUp (test::mouseEventFor (bar, at, at, juce::ModifierKeys::leftButtonModifier));
    };

    const struct
    {
        int chip;
        std::uint64_t mask;
        float category;   // "Auto", or the one instrument chosen
    } steps[] {
        { 17, 1ull << 17, 18.0f },                       // 808 alone
        { 0, (1ull << 17) | 1ull, 0.0f },                // and Rage: two, so "Auto"
        { 17, 1ull, 1.0f },                              // back to Rage alone
        { 0, 0, 0.0f },                                  // the only one chosen: back to Auto
        { allChip, allArchetypesMask, 0.0f },
        { 32, allArchetypesMask & ~(1ull << 32), 0.0f },
        { clearChip, 0, 0.0f },
        { 5, 1ull << 5, 6.0f },
        { autoChip, 0, 0.0f },
    };
    for (const auto& step : steps)
    {
        clickChip (step.chip);
        EXPECT_EQ (processor->published.categoryMask.load(), step.mask) << chipLabel (step.chip);
        EXPECT_EQ (bar.getShownMask(), step.mask);
        EXPECT_EQ (realValue ("category"), step.category) << chipLabel (step.chip);
    }

    // A mask set elsewhere reaches the chips at the next refresh.
    processor->setCategoryMask (1ull << 3);
    EXPECT_EQ (bar.getShownMask(), 0u);
    bar.refreshMask();
    EXPECT_EQ (bar.getShownMask(), 1ull << 3);
}

TEST_F (PlayedGame, ChipRowsFillTheWidthAndShrinkTheirLabelsToFit)
{
    const struct
    {
        int rows, width, height;
        float fontHeight;
    } cases[] {
        { 7, 376, 230, -1.0f },   // the full view's: whatever fits
        { 4, 560, 120, -1.0f },   // the compact view's
        { 7, 60, 230, 7.5f },     // far too narrow: the smallest label
        { 7, 2000, 149, 11.5f },  // low rows: 0.62 of a chip's height at most
    };
    for (const auto& c : cases)
    {
        InstrumentBar bar (*processor, c.rows);
        bar.setSize (c.width, c.height);
        const auto& chips = bar.getChipBounds();
        ASSERT_EQ (chips.size(), 36u);
        if (c.fontHeight > 0.0f)
        {
            EXPECT_FLOAT_EQ (bar.getChipFontHeight(), c.fontHeight) << c.width;
        }
        const float gap = c.rows < 6 ? 4.0f : 3.0f, chipHeight = ((float) c.height - (float) (c.rows - 1) * gap) / (float) c.rows;
        EXPECT_LE (bar.getChipFontHeight(), 0.62f * chipHeight + 1.0e-4f);

        // Every row starts at 0, keeps 4 between chips and ends at the right edge when the labels fit.
        int rowsSeen = 0;
        for (size_t i = 0; i < chips.size(); ++i)
        {
            const bool rowStart = i == 0 || chips[i].getY() != chips[i - 1].getY();
            if (rowStart)
            {
                ++rowsSeen;
                EXPECT_FLOAT_EQ (chips[i].getX(), 0.0f);
            }
            else
            {
                EXPECT_NEAR (chips[i].getX(), chips[i - 1].getRight() + 4.0f, 1.0e-3f);
            }
            const bool rowEnd = i + 1 == chips.size() || chips[i + 1].getY() != chips[i].getY();
            if (rowEnd && c.fontHeight != 7.5f)
            {
                EXPECT_NEAR (chips[i].getRight(), (float) c.width, 0.01f) << c.width << " row " << rowsSeen;
            }
            EXPECT_NEAR (chips[i].getHeight(), chipHeight, 1.0e-4f);
        }
        EXPECT_EQ (rowsSeen, c.rows);
        // 36 chips dealt in order: the first rows take one more.
        EXPECT_EQ (chips[36 / c.rows + (36 % c.rows > 0 ? 1 : 0)].getX(), 0.0f);
    }
}

TEST_F (PlayedGame, ThePlayingDotShowsOnlyWhileTheBoardChooses)
{
    test::Stage stage (400, 250);
    InstrumentBar bar (*processor, 7);
    stage.place (bar, { 12, 10, 376, 230 });
    const size_t pianoChip = 19;
    ASSERT_EQ (chipLabel (bar.getChipIds()[pianoChip]), "Piano");
    const auto pianoArea = (bar.getChipBounds()[pianoChip].getSmallestIntegerContainer() + bar.getPosition()) * 2;
    const auto paintPiano = [&] (int playing) {
        bar.playingCategory = playing;
        return test::paintComponent (stage, 2.0f).getClippedImage (pianoArea);
    };

    EXPECT_TRUE (test::imagesDiffer (paintPiano (27), paintPiano (-1), 20));   // "Auto": the board's pick is marked

    processor->setCategoryMask ((1ull << 27) | (1ull << 25));
    bar.refreshMask();
    EXPECT_TRUE (test::imagesDiffer (paintPiano (27), paintPiano (-1), 20));   // a lit chip gets a white dot

    processor->setCategoryMask (1ull << 27);
    bar.refreshMask();
    EXPECT_FALSE (test::imagesDiffer (paintPiano (27), paintPiano (-1), 2));   // one chosen: no dot

    processor->setCategoryMask ((1ull << 27) | (1ull << 17) | (1ull << 9));
    bar.refreshMask();
    bar.playingCategory = 17;
    test::paintLooks (stage, "instrument-chips");

    InstrumentBar compact (*processor, 4);
    test::Stage compactStage (580, 130);
    compactStage.place (compact, { 10, 5, 560, 120 });
    test::paintLooks (compactStage, "instrument-chips-compact");
}

} // namespace
} // namespace tavrel
