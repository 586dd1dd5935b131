// The compact view off-screen: its keyboard and overlays, the strength tiers, the
// frame timer's snapshots, the rules of a game against a person, the way to the full
// view, each of its own controls against the processor, its crowded player strips, and
// pictures of the window's two views in every theme.

#include "tests/support/editor/damaged_preset.h"
#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/folders_without_presets.h"
#include "tests/support/editor/repaint_recorder.h"
#include "tests/support/editor/strip_layout_checks.h"
#include "tests/support/editor/view_places.h"
#include "tests/support/temporary_disk.h"

#include "editor/art/piece_spinner.h"
#include "editor/board/board_component.h"
#include "editor/board/eval_bar.h"
#include "editor/look/fonts.h"
#include "editor/look/notice_line.h"
#include "editor/overlays/preset_browser.h"
#include "editor/panels/instrument_bar.h"
#include "editor/player_strips/player_strip.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_menu.h"
#include "editor/window/tavrel_editor.h"
#include "processor/exports/export_names.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"
#include "sound/archetypes.h"
#include "sound/scales.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace tavrel
{
namespace
{

class Compact : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<CompactView> view = std::make_unique<CompactView> (*processor);

    juce::Component& child (const juce::String& id)
    {
        auto* found = view->findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : *view;
    }

    juce::Button& button (const juce::String& id) { return dynamic_cast<juce::Button&> (child (id)); }

    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            view->advanceFrame();
    }

    void setReal (const char* id, float value)
    {
        auto& parameter = *processor->parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    BoardComponent& board() { return dynamic_cast<BoardComponent&> (child ("board")); }
    NoticeLine& noticeLine() { return dynamic_cast<NoticeLine&> (child ("noticeLine")); }

    // Frames, with the messages the processor posts in between, until the condition holds.
    bool framesUntil (const std::function<bool()>& condition, int milliseconds = 3000)
    {
        return test::pumpUntil ([&] { frames (1); return condition(); }, milliseconds);
    }

    // A click as the user makes it: the button's action runs from the message loop.
    void click (const juce::String& id)
    {
        button (id).triggerClick();
        test::pumpMessages (20);
    }
};

// (Where each child sits, and that the layout stays tidy at every scale, the window's
// tests check for both views.) The keyboard's keys share its width, and the overlays lie
// over every control.
TEST_F (Compact, TheKeyboardSharesItsWidthAndTheOverlaysLieOverEveryControl)
{
    auto& keys = dynamic_cast<juce::MidiKeyboardComponent&> (child ("keyboard"));
    EXPECT_FLOAT_EQ (keys.getKeyWidth(), (float) keys.getWidth() / 29.0f);   // white keys from note 48 to 96
    EXPECT_EQ (keys.getRangeStart(), 48);
    EXPECT_EQ (keys.getRangeEnd(), 96);

    // The overlays lie over every control, the scale lock added last included.
    const auto& children = view->getChildren();
    EXPECT_GT (children.indexOf (&child ("presetBrowser")), children.indexOf (&child ("scaleLock")));
    EXPECT_GT (children.indexOf (&child ("onlinePanel")), children.indexOf (&child ("keyboard")));
}

TEST_F (Compact, TheTierNamesAndPiecesFollowTheElo)
{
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
        EXPECT_EQ (view->strengthWord(), tier.name) << tier.elo;
        frames (1);
        EXPECT_EQ (spinner.getPiece(), tier.piece) << tier.elo;
    }
}

TEST_F (Compact, TakesASnapshotOnANewVersionOrEveryFourthFrame)
{
    frames (1);   // a new view has none yet
    EXPECT_EQ (view->getFrames().getSnapshotsTaken(), 1);
    const auto& chips = dynamic_cast<InstrumentBar&> (child ("instrumentBar"));
    ASSERT_GE (chips.playingCategory, 0);
    EXPECT_EQ (view->getSnapshot().categoryText, archetypeNames[(size_t) chips.playingCategory]);
    frames (7);   // frames 2 to 8: the 4th and the 8th
    EXPECT_EQ (view->getFrames().getSnapshotsTaken(), 3);

    processor->newGame();
    frames (1);
    EXPECT_EQ (view->getFrames().getSnapshotsTaken(), 4);
    EXPECT_EQ (view->getSnapshot().uiVersion, processor->published.uiVersion.load());

    // Shown again after hiding: a fresh snapshot on the first frame.
    view->setVisible (false);
    view->setVisible (true);
    frames (1);
    EXPECT_EQ (view->getFrames().getSnapshotsTaken(), 5);
}

TEST_F (Compact, AGameAgainstAPersonHidesTheEvaluationAndRefusesTakeBackAndHint)
{
    frames (1);
    EXPECT_TRUE (child ("evalBar").isVisible());
    EXPECT_TRUE (button ("takeBack").isEnabled());
    EXPECT_EQ (button ("takeBack").getTooltip(), "Undo your last move");
    EXPECT_EQ (button ("playOnline").getButtonText(), "Play online");

    processor->published.onlineGame = true;
    processor->published.onlineGameOnBoard = true;
    frames (1);
    EXPECT_FALSE (child ("evalBar").isVisible());
    EXPECT_FALSE (button ("takeBack").isEnabled());
    EXPECT_FALSE (button ("hint").isEnabled());
    EXPECT_EQ (button ("takeBack").getTooltip(), "No take backs against a person");
    EXPECT_EQ (button ("hint").getTooltip(), "No engine help against a person");
    EXPECT_EQ (button ("playOnline").getButtonText(), "Online: in game");
    EXPECT_TRUE ((bool) button ("playOnline").getProperties()["primary"]);

    // "New game" rests: the game against a person goes on.
    const int games = processor->published.gameVersion.load();
    EXPECT_FALSE (button ("newGame").isEnabled());
    button ("newGame").onClick();
    EXPECT_EQ (processor->published.gameVersion.load(), games);

    // Back with the computer after a rated game left and lost.
    processor->published.onlineGame = false;
    processor->published.onlineGameOnBoard = false;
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
    const auto key = view->getSnapshot().keyText;
    EXPECT_EQ (button ("scaleLock").getButtonText(), "Lock to scale: " + key);
    EXPECT_FALSE ((bool) button ("scaleLock").getProperties()["primary"]);
    setReal (ParamIds::snap, 1.0f);
    frames (4);
    EXPECT_EQ (button ("scaleLock").getButtonText(), "Locked to " + key);
    EXPECT_TRUE ((bool) button ("scaleLock").getProperties()["primary"]);
}

TEST_F (Compact, TheSoundAndMelodyTabsSwapTheKnobsForTheMelodyPanel)
{
    EXPECT_TRUE (child ("tone").isVisible());
    EXPECT_FALSE (child ("melodyPanel").isVisible());
    auto& tabs = dynamic_cast<TabStrip&> (child ("soundTabs"));
    tabs.onSelect (1);
    EXPECT_FALSE (child ("tone").isVisible());
    EXPECT_FALSE (child ("evolve").isVisible());
    EXPECT_TRUE (child ("melodyPanel").isVisible());
}

// "<" and ">" step through the presets in their order, wrapping round, and the preset's
// name shows on the name button; a click on the name opens the browser over everything.
TEST_F (Compact, TheArrowsStepThroughThePresetsAndTheNameOpensTheBrowser)
{
    // A presets folder of its own, holding the factory set alone: other tests of this
    // program save, remove and favour presets in the shared one.
    const test::ScopedHome home;
    installFactoryPresets();
    const auto presets = processor->getPresetFiles();
    ASSERT_GE (presets.size(), 3);
    const auto nameOf = [&] (int index)
    {
        SoundRecord record;
        EXPECT_TRUE (readPresetSound (presets[index], processor->values, record));
        return record.name;
    };
    const auto shows = [this] (const juce::String& name)
    {
        return framesUntil ([&] { return button ("presetButton").getButtonText() == name; });
    };

    click ("nextPreset");
    EXPECT_TRUE (shows (nameOf (0)));
    click ("nextPreset");
    EXPECT_TRUE (shows (nameOf (1)));
    click ("previousPreset");
    EXPECT_TRUE (shows (nameOf (0)));
    click ("previousPreset");
    EXPECT_TRUE (shows (nameOf (presets.size() - 1)));

    click ("presetButton");
    EXPECT_TRUE (child ("presetBrowser").isVisible());
    const auto& children = view->getChildren();
    for (const auto* control : { "scaleLock", "keyboard", "presetButton", "board", "onlinePanel" })
        EXPECT_GT (children.indexOf (&child ("presetBrowser")), children.indexOf (&child (control))) << control;
}

// A damaged preset does not stop "<" and ">": they pass over it to the next preset that
// loads, and the notice line says which file was passed over and why.
TEST_F (Compact, TheArrowsPassOverARefusedPresetAndSayWhy)
{
    const test::ScopedHome home;
    ASSERT_NO_FATAL_FAILURE (test::loadABeforeADamagedPreset (*processor));
    const auto shows = [this] (const juce::String& name)
    {
        return framesUntil ([&] { return button ("presetButton").getButtonText() == name; });
    };
    ASSERT_TRUE (shows ("a"));

    for (const auto& [arrow, next] : { std::pair { "nextPreset", "c" }, std::pair { "previousPreset", "a" } })
    {
        SCOPED_TRACE (arrow);
        click (arrow);
        EXPECT_TRUE (shows (next));
        EXPECT_TRUE (framesUntil ([this] { return noticeLine().getText().startsWith ("Skipped b: "); })) << noticeLine().getText();
        EXPECT_GT (noticeLine().getLife(), 0.0f);
        noticeLine().show ({});
    }
}

// With no preset to step to, "<" and ">" say why on the notice line, and the browser
// says it where its list would be: none there, or no folder for them.
TEST_F (Compact, WithNoPresetTheArrowsAndTheBrowserSayWhy)
{
    const test::ScopedHome home;
    processor->getPresetFiles();   // the first listing of the process installs the factory set
    auto& browser = dynamic_cast<PresetBrowser&> (child ("presetBrowser"));
    frames (4);   // the view's first snapshot counts the notices posted before it

    const auto folders = test::foldersWithoutPresets();
    for (const auto& f : folders)
    {
        SCOPED_TRACE (f.label);
        f.make();
        for (const auto* arrow : { "previousPreset", "nextPreset" })
        {
            SCOPED_TRACE (arrow);
            noticeLine().show ({});
            click (arrow);
            EXPECT_TRUE (framesUntil ([&] { return noticeLine().getText() == f.why; })) << noticeLine().getText();
        }
        click ("presetButton");
        ASSERT_TRUE (browser.isVisible());
        EXPECT_TRUE (browser.getAllEntries().empty());
        EXPECT_EQ (browser.emptyListText(), f.why);
        browser.setVisible (false);
    }
}

// The melody strip's "Drag MIDI", clicked or dragged, says on the notice line why it
// exported nothing: first with nothing played, then with an Exports folder no file can be
// made in.
TEST_F (Compact, TheMidiChipSaysOnTheNoticeLineWhyItExportedNothing)
{
    const test::ScopedHome home;
    auto& chip = dynamic_cast<MelodyPanel&> (child ("melodyPanel")).getMidiChip();
    chip.desktop = {};   // no file manager, no drag out of the test
    const juce::Point<float> inChip { 20.0f, 12.0f };
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const std::pair<const char*, std::function<void()>> gestures[] {
        { "a click", [&] {
             chip.mouseDown (test::mouseEventFor (chip, inChip, inChip, left));
             chip.mouseUp (test::mouseEventFor (chip, inChip, inChip, left));
         } },
        { "a drag", [&] {
             const auto away = inChip + juce::Point<float> (30.0f, 0.0f);
             chip.mouseDown (test::mouseEventFor (chip, inChip, inChip, left));
             chip.mouseDrag (test::mouseEventFor (chip, away, inChip, left));
             chip.mouseUp (test::mouseEventFor (chip, away, inChip, left));
         } },
    };
    frames (4);   // the view's first snapshot (every fourth frame) counts the notices posted before it
    const auto expectEachSays = [&] (const juce::String& why)
    {
        for (const auto& [label, gesture] : gestures)
        {
            SCOPED_TRACE (label);
            noticeLine().show ({});
            gesture();
            EXPECT_TRUE (framesUntil ([this] { return noticeLine().isVisible(); }));
            EXPECT_TRUE (noticeLine().getText().endsWith (why)) << noticeLine().getText();
        }
    };

    expectEachSays ("Nothing to export yet: play some notes first.");

    processor->fromAudio.capture.write ({ 0.0, 60, 0.8f, true });
    processor->fromAudio.capture.write ({ 0.5, 60, 0.0f, false });
    ASSERT_TRUE (exportsFolder().createDirectory());
    const test::ReadOnlyFolder readOnly (exportsFolder());
    if (! readOnly.active)
        GTEST_SKIP() << "no folder can be made read-only here";
    expectEachSays (": the folder is not writable");
}

// "Hint" asks the engine off the message thread: the click returns before the search, the
// arrow shows a legal move of the position when the answer comes, and an answer for a
// position the board no longer shows is dropped.
TEST_F (Compact, HintShowsTheEnginesMoveWhenItComesAndOnlyOnItsPosition)
{
    frames (1);
    button ("hint").onClick();
    EXPECT_TRUE (board().hintMove.isNone());
    EXPECT_TRUE (board().isHintOnItsWay());
    ASSERT_TRUE (test::pumpUntil ([this] { return ! board().isHintOnItsWay(); }));
    MoveList legal;
    generateLegalMoves (view->getSnapshot().position, legal);
    const auto hint = board().hintMove;
    EXPECT_TRUE (std::any_of (legal.begin(), legal.end(), [&hint] (const ChessMove& m) { return m.sameMoveAs (hint); }));

    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    frames (1);   // the board shows the new position, without the old arrow
    EXPECT_TRUE (board().hintMove.isNone());
    button ("hint").onClick();
    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1"));
    frames (1);
    ASSERT_TRUE (test::pumpUntil ([this] { return ! board().isHintOnItsWay(); }));
    EXPECT_TRUE (board().hintMove.isNone());
}

// The engine mates the user: the bar announced the mate ("M1") and shows it given ("#"),
// its share all Black's before and after, so only the score says that it must be drawn
// again. (A mate set up from a FEN moves the share and showed at once.)
TEST_F (Compact, TheEvaluationShowsTheMateTheEngineGives)
{
    setReal (ParamIds::elo, 2400.0f);
    // Whatever White plays, Rh8 mates.
    ASSERT_TRUE (processor->loadFen ("1r6/8/8/8/8/8/P4k2/7K w - - 0 1"));
    auto& bar = dynamic_cast<EvalBar&> (child ("evalBar"));
    ASSERT_TRUE (framesUntil ([&] { return bar.isSettled() && ! bar.isEasing(); }, 20000));
    ASSERT_EQ (evalScoreText (bar.getScore()), "M1");

    // The repaints of the frame that brings the mate.
    auto& repaints = test::RepaintRecorder::attach (bar);
    ASSERT_TRUE (processor->tryUserMove (squareAt (0, 1), squareAt (0, 2)));
    ASSERT_TRUE (framesUntil ([&]
    {
        if (view->getSnapshot().status == checkmate)
            return true;
        repaints.areas.clear();
        return false;
    }, 20000));
    EXPECT_EQ (evalScoreText (bar.getScore()), "#");
    EXPECT_LT (bar.getShownShare(), 0.01f);
    EXPECT_TRUE (repaints.covered (bar.getLocalBounds()));
    test::RepaintRecorder::detach (bar);
}

// "Flip" turns the board over and back; playing Black turns it to Black's side by itself,
// and "Flip" turns it back until the side changes again.
TEST_F (Compact, FlipAndPlayAsTurnTheBoard)
{
    frames (1);
    EXPECT_FALSE (board().flipped);
    click ("flip");
    EXPECT_TRUE (board().flipped);
    click ("flip");
    EXPECT_FALSE (board().flipped);

    auto& playAs = child ("playAsSwitch");
    const juce::Point<float> blackSegment { 0.75f * (float) playAs.getWidth(), 0.5f * (float) playAs.getHeight() };
    playAs.mouseDown (test::mouseEventFor (playAs, blackSegment, blackSegment, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (processor->values.integer (ParamIds::playAs), 1);
    EXPECT_TRUE (framesUntil ([this] { return view->getSnapshot().humanSide == black && board().flipped; }));
    click ("flip");
    EXPECT_FALSE (board().flipped);
    frames (8);
    EXPECT_FALSE (board().flipped);
}

// "Reroll" makes a new sound for the same position, and "Lock sound" holds it, both
// through the processor's parameters.
TEST_F (Compact, RerollMakesANewSoundAndLockHoldsIt)
{
    frames (1);
    const auto seed = processor->values.integer (ParamIds::seed);
    const auto sound = view->getSnapshot().soundHash;
    const auto position = view->getSnapshot().position;
    click ("reroll");
    EXPECT_NE (processor->values.integer (ParamIds::seed), seed);
    EXPECT_TRUE (framesUntil ([&] { return view->getSnapshot().soundHash != sound; }));
    EXPECT_EQ (view->getSnapshot().position, position);
    EXPECT_EQ (button ("presetButton").getButtonText(), processor->getCurrentSound().name);

    EXPECT_FALSE (processor->values.isOn (ParamIds::lock));
    click ("lock");
    EXPECT_TRUE (processor->values.isOn (ParamIds::lock));
    EXPECT_TRUE (button ("lock").getToggleState());
    click ("lock");
    EXPECT_FALSE (processor->values.isOn (ParamIds::lock));
}

// The four knobs move their parameters and follow them; each is a knob a user can see
// and grab, its body drawn inside its arc, with its caption and value beside it, the widest
// values whole at their font.
TEST_F (Compact, TheFourKnobsAreLargeEnoughToGrabAndTheirValuesFit)
{
    const struct
    {
        const char* id;
        const char* parameter;
        double setTo;
        const char* reads;
    } knobs[] { { "tone", ParamIds::tone, 440.0, "440 Hz" }, { "drive", ParamIds::drive, 0.25, "25%" },
                { "space", ParamIds::reverb, 0.75, "75%" },    { "morph", ParamIds::morph, 0.5, "50%" } };
    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        auto& knob = dynamic_cast<LabeledKnob&> (child (k.id));
        EXPECT_EQ (knob.getParameterId(), k.parameter);
        knob.getSlider().setValue (k.setTo, juce::sendNotificationSync);
        EXPECT_NEAR (processor->values.valueOf (k.parameter), k.setTo, 0.01 * k.setTo);
        EXPECT_EQ (knob.valueText(), k.reads);

        const auto& range = processor->parameters.getParameter (k.parameter)->getNormalisableRange();
        setReal (k.parameter, range.end);
        EXPECT_NEAR (knob.getSlider().getValue(), range.end, 1.0e-3);

        // The look-and-feel's knob body has a radius of half the knob less 18 pixels.
        const auto slider = knob.getSlider().getBounds();
        EXPECT_GE (juce::jmin (slider.getWidth(), slider.getHeight()), 48);
        EXPECT_TRUE (knob.getLocalBounds().contains (slider));
        const auto valueFont = uiFont (12.0f, true);
        for (const double value : { (double) range.start, (double) range.end })
        {
            knob.getSlider().setValue (value, juce::sendNotificationSync);
            EXPECT_LE (valueFont.getStringWidthFloat (knob.valueText()), (float) knob.valueArea().getWidth()) << knob.valueText();
        }
        for (const auto& area : { knob.captionArea(), knob.valueArea() })
        {
            EXPECT_TRUE (knob.getLocalBounds().contains (area));
            EXPECT_FALSE (area.intersects (slider));
        }
        EXPECT_FALSE (knob.captionArea().intersects (knob.valueArea()));
    }
    test::savePicture (test::paintComponent (*view, 2.0f).getClippedImage ({ 904, 712, 1036, 268 }), "compact-knobs");
}

// Every key and scale names itself on the compact "Lock to scale" button without being
// cut: the long form where it fits, else a shorter name of the scale.
TEST (CompactScaleLock, TheLabelFitsItsButtonForEveryKeyAndScale)
{
    const auto font = uiFont (12.5f, true);
    const float width = 194.0f - 12.0f;
    for (const bool snap : { false, true })
        for (int key = 0; key < 12; ++key)
            for (int scale = 0; scale < numScales; ++scale)
            {
                const auto label = fittedScaleLockLabel (snap, key, scale, font, width);
                SCOPED_TRACE (label);
                EXPECT_LE (font.getStringWidthFloat (label), width);
                EXPECT_TRUE (label.contains (juce::String (KeyChoices[(size_t) key + 1]) + " "));
                const auto longForm = scaleLockLabel (snap, keyText (key, scale), false);
                if (font.getStringWidthFloat (longForm) <= width)
                {
                    EXPECT_EQ (label, longForm);
                }
            }
}

// The issue's key: A# harmonic minor, on the compact view's own button.
TEST_F (Compact, TheScaleLockButtonNamesALongKeyWithoutCuttingIt)
{
    setReal (ParamIds::root, 11.0f);    // A#
    setReal (ParamIds::scale, 2.0f);    // Harmonic Minor
    ASSERT_TRUE (framesUntil ([this] { return view->getSnapshot().keyText == "A# harmonic minor"; }));
    frames (1);
    auto& lock = button ("scaleLock");
    EXPECT_TRUE (lock.getButtonText().contains ("A# harm"));
    EXPECT_LE (uiFont (12.5f, true).getStringWidthFloat (lock.getButtonText()), (float) (lock.getWidth() - lock.getHeight() / 2));
    test::savePicture (test::paintComponent (*view, 2.0f).getClippedImage ({ 1500, 440, 440, 100 }), "compact-scale-lock");
}

// White has four queens and nothing else, Black nothing but the king: a strip full of
// captured pieces and a lead, beside the opening and the state of the game.
TEST_F (Compact, StripsFullOfCapturedPiecesOverlapNothing)
{
    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/8/QQQQK3 w - - 0 1"));
    frames (1);
    const auto [top, bottom] = test::compactViewStrips;
    for (const auto& [strip, user] : { std::pair { top, false }, std::pair { bottom, true } })
    {
        SCOPED_TRACE (user ? "the user's strip" : "the computer's strip");
        test::expectNothingInTheStripOverlaps (playerStripLayout (strip, *processor, view->getSnapshot(), user), strip);
    }
    const auto mine = currentStripContents (*processor, view->getSnapshot(), true);
    EXPECT_EQ (mine.captured.size(), 15u);
    EXPECT_EQ (mine.lead, "+36");
    const auto theirs = currentStripContents (*processor, view->getSnapshot(), false);
    EXPECT_EQ (theirs.captured.size(), 14u);

    const auto picture = test::paintComponent (*view, 2.0f);
    test::savePicture (picture.getClippedImage ({ 0, 100, 880, 80 }), "compact-strip-captures-top");
    test::savePicture (picture.getClippedImage ({ 0, 904, 880, 80 }), "compact-strip-captures-bottom");
}

// Both views of the window in every theme; the compact one also at two scales.
TEST (CompactPictures, BothViewsAreLookedAtInEveryTheme)
{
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
        const test::ScopedTheme scoped (theme);
        compact.advanceFrame();
        test::savePicture (test::paintComponent (*editor), "compact-window-theme" + juce::String (theme));
    }
    // The melody panel in the sound card's place.
    dynamic_cast<TabStrip&> (*compact.findChildWithID ("soundTabs")).onSelect (1);
    for (int i = 0; i < 20; ++i)   // the tab's pill glides over
        compact.advanceFrame();
    test::paintLooks (compact, "compact-view-melody");

    editor->getCompactView().onFullView();
    ASSERT_TRUE (editor->getMainView().isVisible());
    for (int theme = 0; theme < getThemeCount(); ++theme)
    {
        const test::ScopedTheme scoped (theme);
        editor->getMainView().advanceFrame();
        test::savePicture (test::paintComponent (*editor, 0.5f), "full-window-theme" + juce::String (theme));
    }
}

} // namespace
} // namespace tavrel
