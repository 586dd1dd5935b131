// What an open window repaints while nothing happens: nothing at all in a frame where
// nothing moved, only the outline of the strip whose turn it is for the turn pulse, only
// the squares whose glow changed for the board's shimmer; and that a move, a host's
// parameter change and a new sound still show within two frames. With pictures of both
// views, their turning pieces on a fixed clock, to compare from one build to the next.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"
#include "tests/support/editor/repaint_recorder.h"
#include "tests/support/editor/view_places.h"

#include "editor/art/patch_art.h"
#include "editor/art/piece_spinner.h"
#include "editor/board/board_component.h"
#include "editor/board/eval_bar.h"
#include "editor/keyboard/keys.h"
#include "editor/pages/random_page.h"
#include "editor/pages/sequence_page.h"
#include "editor/sound_tabs/fx_glyph.h"
#include "editor/sound_tabs/lfo_view.h"
#include "editor/widgets/tab_strip.h"
#include "editor/window/tavrel_editor.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace tavrel
{
namespace
{

// A window on one of its views, stepped by the test, with the turning pieces on a clock of
// the test's.
class OpenWindow : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<TavrelEditor> editor;
    juce::Component* view = nullptr;
    BoardComponent* board = nullptr;
    double clockMs = 1000.0;   // the turning pieces' clock, a frame of 1/60 s a step
    bool compactView = false;

    bool compact() const { return compactView; }

    void openWindow (bool compactShown)
    {
        compactView = compactShown;
        processor->published.uiScale = 1.0f;
        processor->published.compactView = compact();
        editor.reset (dynamic_cast<TavrelEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        view = compact() ? static_cast<juce::Component*> (&editor->getCompactView()) : &editor->getMainView();
        board = dynamic_cast<BoardComponent*> (view->findChildWithID ("board"));
        ASSERT_NE (board, nullptr);
        dynamic_cast<PieceSpinner&> (child ("strengthPiece")).millisecondClock = [this] { return clockMs; };
        if (! compact())
            dynamic_cast<PatchArt&> (child ("patchArt")).millisecondClock = [this] { return clockMs; };
    }

    juce::Component& child (const juce::String& id)
    {
        auto* found = view->findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : *view;
    }

    juce::Rectangle<int> boundsInView (const juce::String& id) { return child (id).getBoundsInParent(); }

    // A frame of the view's timer; `boardToo` adds the board's own animation frame.
    void frame (bool boardToo = true)
    {
        clockMs += 1000.0 / 60.0;
        if (compact())
            editor->getCompactView().advanceFrame();
        else
            editor->getMainView().advanceFrame();
        if (boardToo)
            board->tick (1.0f / 60.0f);
    }

    void frames (int count, bool boardToo = true)
    {
        for (int i = 0; i < count; ++i)
            frame (boardToo);
    }

    // The evaluation has come back, the bar and the page have come to rest, the view has
    // been painted once (the pieces know the screen's pixel density) and took its theme.
    // The message loop is left alone meanwhile: the views' own timers would step them
    // by the real clock.
    // Waits until nothing runs behind the views: the engine has answered, and both views'
    // evaluation bars have the score of the position (it comes from a thread of their own,
    // late on a loaded machine, and a bar then eases towards it for a while).
    void settle()
    {
        const auto evalBarSettled = [this] (juce::Component& in)
        {
            auto* bar = dynamic_cast<EvalBar*> (in.findChildWithID ("evalBar"));
            return bar == nullptr || bar->isSettled();
        };
        EXPECT_TRUE (test::pumpUntil ([&]
        {
            return ! processor->published.engineThinking.load() && evalBarSettled (editor->getCompactView())
                && evalBarSettled (editor->getMainView());
        }, 10000));
        frames (240);
        test::paintComponent (*editor, 1.0f);
        frames (8);
    }

    void setReal (const char* id, float value)
    {
        auto& parameter = *processor->parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    // The strips above and below the board, in the view's coordinates.
    test::StripAreas strips() const { return compact() ? test::compactViewStrips : test::fullViewStrips; }

    // A game that has ended (no turn pulse), in silence.
    void endTheGame()
    {
        ASSERT_TRUE (processor->loadFen ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"));
        ASSERT_TRUE (test::pumpUntil ([this] { return ! processor->published.engineThinking.load(); }, 5000));
        ASSERT_TRUE (processor->tryUserMove (0, 56));   // Ra8#
    }

    const ViewFrames& viewFrames() const
    {
        return compact() ? editor->getCompactView().getFrames() : editor->getMainView().getFrames();
    }

    // One wake of the view, as the screen's refreshes give it: a frame, or two at rest.
    void tick()
    {
        clockMs += 1000.0 / 60.0 * viewFrames().getFramesPerTick();
        if (compact())
            editor->getCompactView().advanceTick();
        else
            editor->getMainView().advanceTick();
    }

    // Wakes the view until it wakes every second frame; false when it never comes to rest.
    bool comeToRest()
    {
        for (int i = 0; i < 300 && viewFrames().getFramesPerTick() != 2; ++i)
            tick();
        return viewFrames().getFramesPerTick() == 2;
    }
};

class IdleWindow : public OpenWindow, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { openWindow (GetParam()); }
};

// A finished game (no turn pulse), silence, the view just painted, and the turning
// pieces' clock standing still: their smallest steps stay below a pixel for a few frames,
// and no frame of the view repaints anything.
TEST_P (IdleWindow, AFrameWhereNothingMovesRepaintsNothing)
{
    endTheGame();
    settle();
    test::paintComponent (*editor, 1.0f);

    auto& recorder = test::RepaintRecorder::attach (*editor);
    for (int i = 0; i < 6; ++i)
    {
        clockMs -= 1000.0 / 60.0;   // the pieces' clock stands still
        frame (false);
        EXPECT_TRUE (recorder.areas.empty()) << "frame " << i << ": " << recorder.areas.front().toString();
        recorder.areas.clear();
    }
    test::RepaintRecorder::detach (*editor);
}

// A game on and the user to move: the turn pulse repaints only the outline of the user's
// strip, never the strips' contents and never the opponent's strip.
TEST_P (IdleWindow, TheTurnPulseRepaintsOnlyTheOutlineOfTheStripToMove)
{
    settle();
    const auto [top, bottom] = strips();
    auto& recorder = test::RepaintRecorder::attach (*editor);
    frames (16, false);
    const auto areas = recorder.areas;
    test::RepaintRecorder::detach (*editor);

    int outlineAreas = 0;
    for (const auto& area : areas)
    {
        const auto inView = view->getLocalArea (editor.get(), area);
        EXPECT_FALSE (inView.intersects (top)) << inView.toString();
        if (! inView.intersects (bottom))
            continue;
        EXPECT_FALSE (inView.intersects (bottom.reduced (3))) << inView.toString();
        ++outlineAreas;
    }
    EXPECT_GE (outlineAreas, 4);   // at least once all the way round
}

// In silence the board's shimmer repaints the squares whose glow changed, each alone, a
// few times a second: never the whole board.
TEST_P (IdleWindow, TheBoardsShimmerRepaintsSquaresNotTheBoard)
{
    settle();
    const auto boardArea = boundsInView ("board");
    const int cell = boardArea.getWidth() / 8;
    auto& recorder = test::RepaintRecorder::attach (*board);
    for (int i = 0; i < 60; ++i)
        board->tick (1.0f / 60.0f);
    const auto areas = recorder.areas;
    test::RepaintRecorder::detach (*board);

    ASSERT_FALSE (areas.empty());
    for (const auto& area : areas)
        EXPECT_TRUE (area.getWidth() <= cell + 4 && area.getHeight() <= cell + 4) << area.toString();
}

// A move shown on the board: its slide, trail, ring and caption repaint the squares they
// pass and their band, frame by frame, never the whole board again after it first shows.
TEST_P (IdleWindow, AMovesAnimationRepaintsWhereItMovesNotTheWholeBoard)
{
    settle();
    ASSERT_TRUE (processor->tryUserMove (12, 28));   // e2-e4
    frames (2);
    ASSERT_EQ (board->getShownSnapshot().plyCount, 1);

    auto& recorder = test::RepaintRecorder::attach (*board);
    for (int i = 0; i < 30; ++i)
        board->tick (1.0f / 60.0f);
    const auto areas = recorder.areas;
    test::RepaintRecorder::detach (*board);

    const auto whole = board->getLocalBounds();
    const auto e4 = juce::Rectangle<int> (whole.getWidth() / 8, whole.getHeight() / 8)
                        .withPosition (4 * whole.getWidth() / 8, 4 * whole.getHeight() / 8);
    bool targetRepainted = false;
    for (const auto& area : areas)
    {
        EXPECT_FALSE (area.contains (whole)) << area.toString();
        targetRepainted = targetRepainted || area.intersects (e4);
    }
    EXPECT_TRUE (targetRepainted);
}

// After a quiet stretch, a host's parameter change, a move and a new sound each repaint
// what shows them within two frames of the view's timer.
TEST_P (IdleWindow, AMoveAHostChangeAndANewSoundShowWithinTwoFrames)
{
    settle();
    auto& recorder = test::RepaintRecorder::attach (*editor);
    // The message loop runs between frames, as in a window.
    const auto shownWithinTwoFrames = [&] (const std::function<void()>& change, juce::Rectangle<int> areaInView)
    {
        recorder.areas.clear();
        change();
        for (int i = 0; i < 2; ++i)
        {
            test::pumpMessages (5);
            frame();
        }
        return recorder.covered (editor->getLocalArea (view, areaInView).reduced (1));
    };

    // The compact view's Tone knob; the full view's Clock button.
    EXPECT_TRUE (shownWithinTwoFrames ([this] { setReal (compact() ? ParamIds::tone : ParamIds::clock, compact() ? 300.0f : 2.0f); },
                                       boundsInView (compact() ? "tone" : "clock")));

    EXPECT_TRUE (shownWithinTwoFrames ([this] { ASSERT_TRUE (processor->tryUserMove (12, 28)); },   // e2-e4
                                       boundsInView ("board")));

    const auto before = processor->getCurrentSound().name;
    EXPECT_TRUE (shownWithinTwoFrames (
        [&]
        {
            processor->rerollSeed();
            ASSERT_TRUE (test::pumpUntil ([&] { return processor->getCurrentSound().name != before; }, 3000));
        },
        compact() ? test::compactSoundNameBox : boundsInView ("patchView")));
    test::RepaintRecorder::detach (*editor);
}

// A view at rest wakes every second frame and steps two frames a wake, so its rhythms keep
// their rates and a move, a host's change and a new sound still show within two frames;
// something that glides (a switch, the tier's flash) brings back a wake a frame until it
// has come to rest.
TEST_P (IdleWindow, AViewAtRestWakesEverySecondFrame)
{
    settle();
    auto& compactView = editor->getCompactView();
    auto& mainView = editor->getMainView();
    const auto& viewFrames = compact() ? compactView.getFrames() : mainView.getFrames();
    const auto framesPerTick = [&] { return viewFrames.getFramesPerTick(); };
    const auto tick = [&]
    {
        const int frameCount = framesPerTick();
        clockMs += 1000.0 / 60.0 * frameCount;
        if (compact())
            compactView.advanceTick();
        else
            mainView.advanceTick();
        board->tick (1.0f / 60.0f * (float) frameCount);
    };
    const auto framesShown = [&] { return viewFrames.getFramesShown(); };
    const auto snapshotsTaken = [&] { return viewFrames.getSnapshotsTaken(); };
    const auto comeToRest = [&]
    {
        for (int i = 0; i < 200 && framesPerTick() != 2; ++i)
            tick();
        return framesPerTick() == 2;
    };

    ASSERT_TRUE (comeToRest());
    EXPECT_EQ (viewFrames.getTickMilliseconds(), 32);
    const int framesBefore = framesShown();
    const int snapshotsBefore = snapshotsTaken();
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_EQ (framesShown() - framesBefore, 16);
    // A snapshot every fourth frame in the compact view and every second in the full one, as ever.
    EXPECT_EQ (snapshotsTaken() - snapshotsBefore, compact() ? 4 : 8);

    auto& recorder = test::RepaintRecorder::attach (*editor);
    const auto shownWithinOneTick = [&] (const std::function<void()>& change, juce::Rectangle<int> areaInView)
    {
        recorder.areas.clear();
        change();
        test::pumpMessages (5);
        tick();
        return recorder.covered (editor->getLocalArea (view, areaInView).reduced (1));
    };
    EXPECT_TRUE (shownWithinOneTick ([this] { setReal (compact() ? ParamIds::tone : ParamIds::clock, compact() ? 300.0f : 2.0f); },
                                     boundsInView (compact() ? "tone" : "clock")));
    EXPECT_TRUE (shownWithinOneTick ([this] { ASSERT_TRUE (processor->tryUserMove (12, 28)); }, boundsInView ("board")));
    const auto before = processor->getCurrentSound().name;
    EXPECT_TRUE (shownWithinOneTick (
        [&]
        {
            processor->rerollSeed();
            ASSERT_TRUE (test::pumpUntil ([&] { return processor->getCurrentSound().name != before; }, 3000));
        },
        compact() ? juce::Rectangle<int> { 456, 232, 310, 26 } : boundsInView ("patchView")));
    test::RepaintRecorder::detach (*editor);

    ASSERT_TRUE (comeToRest());
    // The compact view's "Evolve" switch glides; the full view's tier word flashes.
    if (compact())
        setReal (ParamIds::evolve, 2.0f);
    else
        setReal (ParamIds::elo, processor->values.integer (ParamIds::elo) < 1700 ? 2200.0f : 800.0f);
    test::pumpMessages (5);
    tick();
    tick();
    EXPECT_EQ (framesPerTick(), 1);
    EXPECT_EQ (viewFrames.getTickMilliseconds(), 16);
    EXPECT_TRUE (comeToRest());
}

// A key turned on or off elsewhere (by MIDI, by the other view's keyboard) shows on the
// shown view's keyboard within a frame, without the message loop: the views ask their
// keyboards in their frames, and neither view's keyboard keeps a timer of its own.
TEST_P (IdleWindow, AKeyPlayedElsewhereShowsWithinAFrameAndNoKeyboardKeepsATimer)
{
    settle();
    auto& keys = dynamic_cast<Keys&> (child ("keyboard"));
    for (auto* each : { editor->getCompactView().findChildWithID ("keyboard"), editor->getMainView().findChildWithID ("keyboard") })
    {
        ASSERT_NE (dynamic_cast<Keys*> (each), nullptr);
        // The framework keeps the keyboard's timer a private base.
        EXPECT_FALSE (((juce::Timer&) *dynamic_cast<Keys*> (each)).isTimerRunning());
    }

    const auto middleC = editor->getLocalArea (&keys, keys.getRectangleForKey (60).getSmallestIntegerContainer()).reduced (2);
    auto& recorder = test::RepaintRecorder::attach (*editor);
    for (const bool on : { true, false })
    {
        recorder.areas.clear();
        if (on)
            processor->keyboardState.noteOn (1, 60, 1.0f);
        else
            processor->keyboardState.noteOff (1, 60, 0.0f);
        frame (false);
        EXPECT_TRUE (recorder.touched (middleC)) << (on ? "on" : "off");
    }
    test::RepaintRecorder::detach (*editor);
}

// Both views at two scales in two themes, the turning pieces at a fixed moment: to hold
// against the same pictures of another build.
TEST_P (IdleWindow, IsPicturedInTwoThemesAtTwoScales)
{
    settle();
    const auto images = test::paintLooks (*view, compact() ? "idle-compact" : "idle-full");
    EXPECT_TRUE (test::imagesDiffer (images[0], images[2], 24));
}

INSTANTIATE_TEST_SUITE_P (Views, IdleWindow, ::testing::Values (true, false),
                          [] (const auto& info) { return info.param ? "Compact" : "Full"; });

// ---------------------------------------------------------------- every page and tab at rest
// Where a window can rest: each panel of the compact view, each sound panel of the full
// view's Play page and the Play page without them, and each other page.
struct RestStop
{
    const char* name;
    bool compact;
    int page = MainView::playPage;
    int soundTab = 0;   // the compact view's Sound or Melody panel, or the full view's sound panel
    bool panelsCollapsed = false;
};

void PrintTo (const RestStop& stop, std::ostream* out) { *out << stop.name; }

const RestStop restStops[] {
    { "CompactSound", true },
    { "CompactMelody", true, MainView::playPage, 1 },
    { "PlaySynth", false, MainView::playPage, MainView::synthTab },
    { "PlayFx", false, MainView::playPage, MainView::fxTab },
    { "PlayModulation", false, MainView::playPage, MainView::modulationTab },
    { "PlayMacros", false, MainView::playPage, MainView::macrosTab },
    { "PlayMelody", false, MainView::playPage, MainView::melodyTab },
    { "PlayWithoutPanels", false, MainView::playPage, MainView::melodyTab, true },
    { "Edit", false, MainView::editPage },
    { "Sequence", false, MainView::sequencePage },
    { "Randomize", false, MainView::randomizePage },
    { "Settings", false, MainView::settingsPage },
};

class WindowAtRest : public OpenWindow, public ::testing::WithParamInterface<RestStop>
{
protected:
    void SetUp() override
    {
        openWindow (GetParam().compact);
        if (compact())
            return;
        // What pulses by the clock pulses by the test's.
        dynamic_cast<RandomPage&> (child ("randomPage")).getPatchArt().millisecondClock = [this] { return clockMs; };
        dynamic_cast<SequencePage&> (child ("sequencePage")).getTiles().millisecondClock = [this] { return clockMs; };
    }

    void goToStop()
    {
        const auto& stop = GetParam();
        if (compact())
        {
            auto& tabs = dynamic_cast<TabStrip&> (child ("soundTabs"));
            tabs.setSelectedIndex (stop.soundTab);
            tabs.onSelect (stop.soundTab);
            return;
        }
        auto& main = editor->getMainView();
        main.selectSoundTab (stop.soundTab);
        main.setPanelsCollapsed (stop.panelsCollapsed);
        main.showPage (stop.page);
    }

    // The parts of a kind that show within a parent (the test's window is on no screen).
    template <typename Part>
    static std::vector<Part*> partsOf (juce::Component& parent)
    {
        std::vector<Part*> found;
        for (auto* each : parent.getChildren())
        {
            if (! each->isVisible())
                continue;
            if (auto* part = dynamic_cast<Part*> (each))
                found.push_back (part);
            const auto deeper = partsOf<Part> (*each);
            found.insert (found.end(), deeper.begin(), deeper.end());
        }
        return found;
    }

    juce::Rectangle<int> inEditor (juce::Component& part, juce::Rectangle<float> area)
    {
        return editor->getLocalArea (&part, area).getSmallestIntegerContainer();
    }

    // What moves by the clock alone where the window rests, in the editor's coordinates:
    // the turning pieces, a scrolling LFO, the effects' glyphs, a tile or cell that pulses
    // "Playing". Nothing else may repaint.
    std::vector<juce::Rectangle<int>> clockDriven()
    {
        std::vector<juce::Rectangle<int>> areas;
        const auto add = [&] (juce::Component& part) { areas.push_back (inEditor (part, part.getLocalBounds().toFloat())); };
        add (child ("strengthPiece"));
        if (compact())
            return areas;
        const auto& stop = GetParam();
        if (stop.page == MainView::playPage)
            add (child ("patchArt"));
        for (auto* glyph : partsOf<FxGlyph> (*view))
            add (*glyph);
        for (auto* lfo : partsOf<LfoView> (*view))
            add (*lfo);
        if (stop.page == MainView::sequencePage)
        {
            auto& tiles = dynamic_cast<SequencePage&> (child ("sequencePage")).getTiles();
            areas.push_back (inEditor (tiles, tiles.tileBounds (tiles.playingIndex)));
        }
        if (stop.page == MainView::randomizePage)
        {
            auto& page = dynamic_cast<RandomPage&> (child ("randomPage"));
            add (page.getPatchArt());
            areas.push_back (inEditor (page.getGrid(), page.getGrid().cellBounds (page.getGrid().playingIndex)));
        }
        return areas;
    }
};

// On every page and tab of both views, a game over and silence: the view comes to rest,
// waking every second frame, and its frames repaint nothing but what the clock moves;
// a screen that paints only what they asked for keeps the picture a whole paint draws.
TEST_P (WindowAtRest, WakesEverySecondFrameAndRepaintsOnlyWhatTheClockMoves)
{
    endTheGame();
    goToStop();
    settle();
    ASSERT_TRUE (comeToRest());

    const auto moving = clockDriven();
    test::PartialScreen screen (*editor, 1.0f);
    for (int wake = 0; wake < 8; ++wake)
    {
        for (const auto& area : screen.step ([this] { tick(); }))
        {
            const bool clockMoved = std::any_of (moving.begin(), moving.end(),
                                                 [&area] (const auto& part) { return part.expanded (2).contains (area); });
            EXPECT_TRUE (clockMoved) << "wake " << wake << " repainted " << area.toString();
        }
        EXPECT_EQ (viewFrames().getFramesPerTick(), 2) << "wake " << wake;
    }
    EXPECT_TRUE (screen.showsWholePaint());
}

INSTANTIATE_TEST_SUITE_P (PagesAndTabs, WindowAtRest, ::testing::ValuesIn (restStops),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
} // namespace tavrel
