// The compact view off-screen: its children at their places, the strength tiers, the
// frame timer's snapshots, the rules of a game against a person, the way to the full
// view, and pictures of the window's two views in every theme.

#include "tests/editor/harness/editor_harness.h"

#include "editor/board/eval_bar.h"
#include "editor/panels/instrument_bar.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/tavrel_editor.h"
#include "pages/compact_view.h"
#include "pages/piece_spinner.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "sound/archetypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

// Drives the compact view by hand: tests change parameters or published flags, step frames, then
// read the child components found by id. The view works from a snapshot of the processor which it
// renews on some frames only, so the number of frames stepped matters and the tests count them.
// Button and tab callbacks are mostly called directly and take effect at once, with no message
// loop. The last test instead builds the whole editor and saves pictures of both its views.
class Compact : public ::testing::Test
{
protected:
    // Declared before the view, which refers to it, so that the view is destroyed first.
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<CompactView> view = std::make_unique<CompactView> (*processor);

    juce::Component& child (const juce::String& id)
    {
        // A missing id is recorded as a failure, and the view itself is returned so that the
        // reference stays valid and the remaining checks can still run.
        auto* found = view->findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : *view;
    }

    juce::Button& button (const juce::String& id) { return dynamic_cast<juce::Button&> (child (id)); }

    // Frames are stepped by direct calls, so a test knows exactly how many have passed.
    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            view->advanceFrame();
    }

    void setReal (const char* id, float value)
    {
        // The host interface takes values from 0 to 1, so a real one, such as an elo of 1300, is
        // converted through the parameter's own range first.
        auto& parameter = *processor->parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }
};

TEST_F (Compact, EveryChildSitsAtItsPlaceOnTheCanvas)
{
    EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 980, 588));
    // Some places overlap on purpose. The melody panel, 464 to 958 across and 390 to 488 down,
    // covers the four knobs and the evolve control, which are hidden while it shows. The online
    // panel and the preset browser fill the whole canvas.
    const struct
    {
        const char* id;
        juce::Rectangle<int> bounds;
    } places[] { { "theme", { 410, 10, 32, 30 } },          { "playOnline", { 282, 10, 120, 30 } },
                 { "previousPreset", { 452, 10, 28, 30 } }, { "presetButton", { 484, 10, 336, 30 } },
                 { "nextPreset", { 824, 10, 28, 30 } },     { "fullView", { 860, 10, 110, 30 } },
                 { "evalBar", EvalBar::boundsAround ({ 34, 87, 12, 366 }) }, { "board", { 52, 87, 366, 366 } },
                 { "strengthPiece", { 458, 52, 64, 66 } },  { "strengthSlider", { 640, 70, 190, 30 } },
                 { "playAsSwitch", { 838, 70, 124, 30 } },  { "instrumentBar", { 452, 126, 518, 102 } },
                 { "scaleLock", { 772, 231, 194, 24 } },    { "newGame", { 452, 264, 167, 36 } },
                 { "takeBack", { 627, 264, 167, 36 } },     { "hint", { 802, 264, 167, 36 } },
                 { "flip", { 452, 306, 167, 36 } },         { "lock", { 627, 306, 167, 36 } },
                 { "reroll", { 802, 306, 167, 36 } },       { "soundTabs", { 464, 362, 150, 22 } },
                 { "playMode", { 720, 362, 238, 22 } },     { "tone", { 464, 390, 123, 64 } },
                 { "drive", { 587, 390, 123, 64 } },        { "space", { 710, 390, 123, 64 } },
                 { "morph", { 833, 390, 123, 64 } },        { "evolve", { 600, 456, 358, 28 } },
                 { "melodyPanel", { 464, 390, 494, 98 } },  { "keyboard", { 10, 498, 960, 82 } },
                 { "onlinePanel", { 0, 0, 980, 588 } },     { "presetBrowser", { 0, 0, 980, 588 } } };
    for (const auto& place : places)
        EXPECT_EQ (child (place.id).getBounds(), place.bounds) << place.id;

    auto& keys = dynamic_cast<juce::MidiKeyboardComponent&> (child ("keyboard"));
    // Notes 48 to 96 span four octaves and one more C: 4 * 7 + 1 = 29 white keys, which share the
    // keyboard's 960 pixels. Changing the range means changing the key width too, or the keys no
    // longer fill the width.
    EXPECT_FLOAT_EQ (keys.getKeyWidth(), 960.0f / 29.0f);
    EXPECT_EQ (keys.getRangeStart(), 48);
    EXPECT_EQ (keys.getRangeEnd(), 96);

    // The overlays lie over every control, the scale lock added last included.
    const auto& children = view->getChildren();
    // A child's index is its stacking order in JUCE: a higher index is painted later and gets the
    // mouse first. A control added after the overlays would show through them.
    EXPECT_GT (children.indexOf (&child ("presetBrowser")), children.indexOf (&child ("scaleLock")));
    EXPECT_GT (children.indexOf (&child ("onlinePanel")), children.indexOf (&child ("keyboard")));
}

TEST_F (Compact, TheTierNamesAndPiecesFollowTheElo)
{
    // The pairs 699 and 700, 1299 and 1300, and 2099 and 2100 stand on either side of a tier's
    // edge: the lower bound belongs to the new tier.
    const struct
    {
        int elo;
        const char* name;
        int piece;
    } tiers[] { { 400, "Beginner", 1 }, { 699, "Beginner", 1 }, { 700, "Casual", 2 }, { 1299, "Club", 3 },
                { 1300, "Strong", 4 }, { 2099, "Expert", 5 },  { 2100, "Master", 6 }, { 2400, "Master", 6 } };
    auto& spinner = dynamic_cast<PieceSpinner&> (child ("strengthPiece"));
    for (const auto& tier : tiers)
    {
        setReal (ParamIds::elo, (float) tier.elo);
        // The word follows the parameter at once, but the spinner gets its piece on a frame, hence
        // the step before the second check.
        EXPECT_EQ (view->strengthWord(), tier.name) << tier.elo;
        frames (1);
        EXPECT_EQ (spinner.getPiece(), tier.piece) << tier.elo;
    }
}

TEST_F (Compact, TakesASnapshotOnANewVersionOrEveryFourthFrame)
{
    frames (1);   // a new view has none yet
    EXPECT_EQ (view->getSnapshotsTaken(), 1);
    const auto& chips = dynamic_cast<InstrumentBar&> (child ("instrumentBar"));
    // Asserted because the value is used as an index on the next line; a negative one cast to
    // size_t would read far outside the names.
    ASSERT_GE (chips.playingCategory, 0);
    EXPECT_EQ (view->getSnapshot().categoryText, archetypeNames[(size_t) chips.playingCategory]);
    frames (7);   // frames 2 to 8: the 4th and the 8th
    EXPECT_EQ (view->getSnapshotsTaken(), 3);

    // The next frame is the ninth, not a fourth one, so the extra snapshot can only come from the
    // new version.
    processor->newGame();
    frames (1);
    EXPECT_EQ (view->getSnapshotsTaken(), 4);
    EXPECT_EQ (view->getSnapshot().uiVersion, processor->published.uiVersion.load());

    // Shown again after hiding: a fresh snapshot on the first frame.
    view->setVisible (false);
    view->setVisible (true);
    // This is the tenth frame, again not a fourth one, so it is being shown again that brings the
    // fifth snapshot.
    frames (1);
    EXPECT_EQ (view->getSnapshotsTaken(), 5);
}

TEST_F (Compact, AGameAgainstAPersonHidesTheEvaluationAndRefusesTakeBackAndHint)
{
    frames (1);
    EXPECT_TRUE (child ("evalBar").isVisible());
    EXPECT_TRUE (button ("takeBack").isEnabled());
    EXPECT_EQ (button ("takeBack").getTooltip(), "Undo your last move");
    EXPECT_EQ (button ("playOnline").getButtonText(), "Play online");

    // The flag is set directly, so no connection or opponent is needed; the view picks it up on
    // the next frame.
    processor->published.onlineGame = true;
    frames (1);
    EXPECT_FALSE (child ("evalBar").isVisible());
    EXPECT_FALSE (button ("takeBack").isEnabled());
    EXPECT_FALSE (button ("hint").isEnabled());
    EXPECT_EQ (button ("takeBack").getTooltip(), "No take backs against a person");
    EXPECT_EQ (button ("hint").getTooltip(), "No engine help against a person");
    EXPECT_EQ (button ("playOnline").getButtonText(), "Online: in game");
    EXPECT_TRUE ((bool) button ("playOnline").getProperties()["primary"]);

    // "New game" opens the online panel instead of ending the game.
    const int games = processor->published.gameVersion.load();
    // onClick is called directly and runs before the line returns, so no messages are pumped. An
    // unchanged gameVersion shows that no new game was started.
    button ("newGame").onClick();
    EXPECT_TRUE (child ("onlinePanel").isVisible());
    EXPECT_EQ (processor->published.gameVersion.load(), games);

    // The online flag is cleared first, so the refusals below come from the lost rated game alone.
    // The evaluation returns, since only a game against a person hides it here.
    processor->published.onlineGame = false;
    processor->published.ratedLock = ratedGameLost;
    frames (1);
    EXPECT_TRUE (child ("evalBar").isVisible());
    EXPECT_FALSE (button ("takeBack").isEnabled());
    EXPECT_EQ (button ("takeBack").getTooltip(), "No take backs after losing a rated game");
    EXPECT_FALSE (button ("lock").isEnabled());
    processor->published.ratedLock = noRatedLock;
}

TEST_F (Compact, FullViewCallsItsCallbackOnlyWhenSetAndTheScaleLockNamesTheKey)
{
    button ("fullView").onClick();   // nothing set: nothing happens
    int calls = 0;
    view->onFullView = [&calls] { ++calls; };
    button ("fullView").onClick();
    EXPECT_EQ (calls, 1);

    frames (1);
    // The key is read from the snapshot, not written out, so the test does not depend on which key
    // the board gives. It is a copy, as later frames renew the snapshot.
    const auto key = view->getSnapshot().keyText;
    EXPECT_EQ (button ("scaleLock").getButtonText(), "Lock to scale: " + key);
    EXPECT_FALSE ((bool) button ("scaleLock").getProperties()["primary"]);
    setReal (ParamIds::snap, 1.0f);
    // Any four frames in a row include a fourth one, so a fresh snapshot is certain even if the
    // parameter change brings no new version.
    frames (4);
    EXPECT_EQ (button ("scaleLock").getButtonText(), "Locked to " + key);
    EXPECT_TRUE ((bool) button ("scaleLock").getProperties()["primary"]);
}

TEST_F (Compact, TheSoundAndMelodyTabsSwapTheKnobsForTheMelodyPanel)
{
    EXPECT_TRUE (child ("tone").isVisible());
    EXPECT_FALSE (child ("melodyPanel").isVisible());
    auto& tabs = dynamic_cast<TabStrip&> (child ("soundTabs"));
    // Tab 1 is the melody. Calling the callback directly swaps the controls at once, without a
    // frame.
    tabs.onSelect (1);
    EXPECT_FALSE (child ("tone").isVisible());
    EXPECT_FALSE (child ("evolve").isVisible());
    EXPECT_TRUE (child ("melodyPanel").isVisible());
}

// Both views of the window in every theme; the compact one also at two scales.
TEST (CompactPictures, BothViewsAreLookedAtInEveryTheme)
{
    // The processor must outlive its editor, so it is declared first. The scale is set before
    // createEditor so that the window is built with it.
    auto processor = std::make_unique<TavrelAudioProcessor>();
    processor->published.uiScale = 1.0f;
    std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto& compact = editor->getCompactView();
    ASSERT_TRUE (compact.isVisible());
    for (int i = 0; i < 8; ++i)
        compact.advanceFrame();
    const auto looks = test::paintLooks (compact, "compact-view");
    EXPECT_TRUE (test::imagesDiffer (looks[0], looks[2], 24));

    for (int theme = 0; theme < getThemeCount(); ++theme)
    {
        // The theme is held by a named object inside the loop; an unnamed one would be gone before
        // the picture is painted. The frame after it lets the view update under that theme.
        const test::ScopedTheme scoped (theme);
        compact.advanceFrame();
        test::savePicture (test::paintComponent (*editor), "compact-window-theme" + juce::String (theme));
    }
    // The melody panel in the sound card's place.
    dynamic_cast<TabStrip&> (*compact.findChildWithID ("soundTabs")).onSelect (1);
    for (int i = 0; i < 20; ++i)   // the tab's pill glides over
        compact.advanceFrame();
    test::paintLooks (compact, "compact-view-melody");

    // The editor has set this callback to switch its views, so calling it stands in for a click on
    // "Full view".
    editor->getCompactView().onFullView();
    ASSERT_TRUE (editor->getMainView().isVisible());
    for (int theme = 0; theme < getThemeCount(); ++theme)
    {
        const test::ScopedTheme scoped (theme);
        editor->getMainView().advanceFrame();
        // These pictures are painted at half scale and only saved to be looked at; no check
        // compares them.
        test::savePicture (test::paintComponent (*editor, 0.5f), "full-window-theme" + juce::String (theme));
    }
}

} // namespace
} // namespace tavrel
