// The settings page: its texts, the window-size tabs following the processor, the
// spectrum's easing, the CPU figure, the learned MIDI rows and their forget marks, the
// folder buttons, and pictures of the whole page.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"

#include "editor/theme/colour_themes.h"
#include "editor/window/main_view.h"
#include "editor/player_strips/player_strip.h"
#include "editor/pages/settings_page.h"
#include "editor/pages/spectrum_bars.h"
#include "processor/game/engine_thread.h"
#include "processor/exports/export_names.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace tavrel
{
namespace
{

TEST (SettingsTexts, DialsGuardLineAndBuildLine)
{
    struct DialCase
    {
        bool on;
        double beats;
        const char* text;
    };
    for (const auto& c : { DialCase { true, 62.0, "15:3" }, DialCase { true, 0.0, "0:1" }, DialCase { true, 3.99, "0:4" },
                           DialCase { true, 256.0, "64:1" }, DialCase { true, -2.0, "0:1" }, DialCase { false, 62.0, "--" } })
        EXPECT_EQ (clockDialText (c.on, c.beats), c.text) << c.beats;

    EXPECT_EQ (guardTripsText (0), "No incidents this session");
    EXPECT_EQ (guardTripsText (1), "Guard stepped in 1 time this session");
    EXPECT_EQ (guardTripsText (3), "Guard stepped in 3 times this session");

    EXPECT_TRUE (buildLineText().startsWith ("Build "));
    EXPECT_TRUE (buildLineText().endsWith ("  /  VST3  Standalone"));
}

// A size is marked only when the window has its width; a size that did not fit is said
// in the tabs' own percentages, where 100% is the default size.
TEST (SettingsTexts, ASizeIsMarkedOnlyAtItsOwnWidthAndOneThatDidNotFitIsSaid)
{
    struct Case
    {
        float scale;
        int index;
    };
    for (const auto& c : { Case { 0.86f, 1 }, Case { 0.645f, 0 }, Case { 1.29f, 3 }, Case { 1702.0f / 1320.0f, 3 },
                           Case { 1703.0f / 1320.0f, -1 }, Case { 0.55f, -1 }, Case { 1.4f, -1 }, Case { 1.0f, -1 },
                           Case { (0.86f + 1.075f) / 2.0f, -1 } })
        EXPECT_EQ (windowScaleIndexOf (c.scale), c.index) << c.scale;

    EXPECT_EQ (windowSizeNoticeText (1.29f, 1.18f), "150% does not fit this screen: 137% is the largest that does");
    EXPECT_EQ (windowSizeNoticeText (1.29f, 1.29f), "");
    EXPECT_EQ (windowSizeNoticeText (0.645f, 1.0f), "");
}

TEST (SpectrumBarsTest, RiseFastFallSlowlyAndKeepASinkingPeak)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    SpectrumBars bars (*processor);
    SpectrumBars::Bands loud;
    loud.fill (1.0f);
    bars.ease (loud);
    EXPECT_FLOAT_EQ (bars.getBar (0), 0.5f);
    bars.ease (loud);
    EXPECT_FLOAT_EQ (bars.getBar (47), 0.75f);
    EXPECT_FLOAT_EQ (bars.getPeak (47), 0.75f);

    bars.ease ({});
    EXPECT_FLOAT_EQ (bars.getBar (10), 0.75f * 0.88f);
    EXPECT_FLOAT_EQ (bars.getPeak (10), 0.75f - 0.006f);

    // Bar i follows band i * 64 / 48: band 63 alone moves no bar, band 62 moves the last.
    SpectrumBars fresh (*processor);
    SpectrumBars::Bands one {};
    one[63] = 1.0f;
    fresh.ease (one);
    EXPECT_FLOAT_EQ (fresh.getBar (47), 0.0f);
    one[62] = 1.0f;
    fresh.ease (one);
    EXPECT_FLOAT_EQ (fresh.getBar (47), 0.5f);
    EXPECT_FLOAT_EQ (fresh.getBar (46), 0.0f);
}

// The processes whose parent is this one, zombies included.
int countChildProcesses()
{
    int children = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // The parent's pid is the fourth field, after the name in parentheses.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
        if (fields.size() > 2 && fields[2].getIntValue() == (int) getpid())
            ++children;
    }
    return children;
}

TEST (FolderOpener, GetsThePathAsOneArgumentWithoutAShellAndIsReaped)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto opener = home.getChildFile ("opener.sh");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    const auto folder = home.getChildFile ("Exports; touch pwned $(touch pwned2)");
    ASSERT_TRUE (folder.createDirectory());

    openFolderWith (folder.getChildFile ("game.wav"), opener.getFullPathName());
    const auto opened = home.getChildFile ("opened.txt");
    ASSERT_TRUE (test::pumpUntil ([&opened] { return opened.existsAsFile() && opened.getSize() > 0; }, 5000));
    EXPECT_EQ (opened.loadFileAsString(), folder.getFullPathName());
    for (const auto* planted : { "pwned", "pwned2" })
    {
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (planted).exists());
        EXPECT_FALSE (home.getChildFile (planted).exists());
    }
    EXPECT_TRUE (test::pumpUntil ([] { return countChildProcesses() == 0; }, 5000));

    openFolderWith (home.getChildFile ("no such folder").getChildFile ("x"), opener.getFullPathName());
    EXPECT_EQ (countChildProcesses(), 0);

    // An opener that is not there, or cannot be started, says so; nothing is left running.
    EXPECT_TRUE (openFolderWith (folder, opener.getFullPathName()).wasOk());
    EXPECT_EQ (openFolderWith (folder, home.getChildFile ("no-opener").getFullPathName()).getErrorMessage(),
               home.getChildFile ("no-opener").getFullPathName() + " was not found");
    ASSERT_TRUE (opener.setExecutePermission (false));
    EXPECT_EQ (openFolderWith (folder, opener.getFullPathName()).getErrorMessage(), opener.getFullPathName() + " could not be started");
    EXPECT_EQ (openFolderWith (home.getChildFile ("no such folder").getChildFile ("x"), opener.getFullPathName()).getErrorMessage(),
               "the folder is not there");
    EXPECT_TRUE (test::pumpUntil ([] { return countChildProcesses() == 0; }, 5000));
}

class Settings : public ::testing::Test
{
protected:
    Settings()
    {
        page->setBounds (0, 0, 1280, 808);
        page->setVisible (true);
        page->desktop.revealFile = [this] (const juce::File& file) { revealed.add (file.getFullPathName()); return juce::Result::ok(); };
        page->onScaleChange = [this] (float scale) { scales.push_back (scale); };
    }

    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<SettingsPage> page = std::make_unique<SettingsPage> (*processor);
    juce::StringArray revealed;
    std::vector<float> scales;

    void learn (std::initializer_list<std::pair<int, const char*>> mappings)
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        for (const auto& [number, target] : mappings)
            processor->locked.midiMap[number] = target;
    }

    std::map<int, juce::String> midiMap()
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.midiMap;
    }

    void refresh()
    {
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        page->update (snapshot);
    }

    void releaseAt (juce::Point<int> at)
    {
        page->mouseUp (test::mouseEventFor (*page, at.toFloat(), at.toFloat(), juce::ModifierKeys::rightButtonModifier));
    }
};

TEST_F (Settings, NineMappingsShowEightRowsAndAForgetMarkRemovesEveryMappingOfItsTarget)
{
    learn ({ { 1, ParamIds::volume }, { 2, ParamIds::tone }, { 3, ParamIds::reverb }, { 4, ParamIds::delay },
             { 5, ParamIds::drive }, { 6, ParamIds::width }, { 7, "action:reroll" }, { 8, ParamIds::attack },
             { 90, ParamIds::volume } });
    refresh();
    const auto zones = page->getMidiRowZones();
    ASSERT_EQ (zones.size(), 8u);
    EXPECT_EQ (zones[0].target, ParamIds::volume);
    EXPECT_EQ (zones[7].area, juce::Rectangle<int> (807, 717, 20, 20));
    test::savePicture (test::paintComponent (*page), "settings-page-nine-mappings");

    // The mark is the page's own: no card or control lies over it to take the click.
    for (const auto& zone : zones)
        EXPECT_EQ (page->getComponentAt (zone.area.getCentre()), page.get());

    const auto versionBefore = processor->published.uiVersion.load();
    releaseAt (zones[0].area.getCentre());
    EXPECT_EQ (midiMap().count (1), 0u);
    EXPECT_EQ (midiMap().count (90), 0u);   // the ninth, not shown, goes too
    EXPECT_EQ (midiMap().size(), 7u);
    EXPECT_GT (processor->published.uiVersion.load(), versionBefore);
    EXPECT_EQ (page->getMidiRowZones().size(), 7u);

    releaseAt ({ 806, 507 });   // beside the first mark
    EXPECT_EQ (midiMap().size(), 7u);
}

TEST_F (Settings, ClearAllForgetsEveryMappingAndMovesTheVersionOnEvenWhenEmpty)
{
    learn ({ { 20, ParamIds::volume }, { 21, ParamIds::volume } });
    refresh();
    EXPECT_EQ (page->getMidiRowZones().size(), 2u);
    for (int round = 0; round < 2; ++round)
    {
        const auto versionBefore = processor->published.uiVersion.load();
        page->clearMidiButton.onClick();
        EXPECT_TRUE (midiMap().empty());
        EXPECT_TRUE (page->getMidiRowZones().empty());
        EXPECT_EQ (processor->published.uiVersion.load(), versionBefore + 1);
    }
}

TEST_F (Settings, WindowTabsFollowTheProcessorWithoutCallingBackAndReportAClick)
{
    processor->published.uiScale = 1.29f;
    refresh();
    EXPECT_EQ (page->windowSizeTabs.getSelectedIndex(), 3);
    processor->published.uiScale = 0.86f;
    refresh();
    EXPECT_EQ (page->windowSizeTabs.getSelectedIndex(), 1);
    EXPECT_TRUE (scales.empty());

    page->windowSizeTabs.onSelect (2);
    ASSERT_EQ (scales.size(), 1u);
    EXPECT_FLOAT_EQ (scales[0], 1.075f);
}

TEST_F (Settings, TheCpuFigureEasesAndTheFolderButtonsShowTheirFolders)
{
    processor->fromAudio.cpuLoad = 0.5f;
    page->tick();
    EXPECT_FLOAT_EQ (page->getShownCpuLoad(), 0.15f);
    for (int frame = 0; frame < 60; ++frame)
        page->tick();
    EXPECT_NEAR (page->getShownCpuLoad(), 0.5f, 0.01f);
    EXPECT_TRUE (page->themeButton.getButtonText().startsWith ("Theme:  "));

    exportsFolder().deleteRecursively();
    page->presetsFolderButton.triggerClick();
    page->exportsFolderButton.triggerClick();
    ASSERT_TRUE (test::pumpUntil ([this] { return revealed.size() == 2; }));
    EXPECT_EQ (revealed[0], getPresetsFolder().getFullPathName());
    EXPECT_EQ (revealed[1], exportsFolder().getFullPathName());
    EXPECT_TRUE (exportsFolder().isDirectory());

    bool reset = false;
    page->onResetSoundEdits = [&reset] { reset = true; };
    page->resetEditsButton.onClick();
    EXPECT_TRUE (reset);
}

// A burst of sound lifts the meter's bars and peaks; in the silence after it they fall to
// the floor and stay, and from then on a frame repaints nothing. What each frame repainted
// kept the screen as a whole paint draws it.
TEST (SpectrumMeterOnScreen, FallsToRestAfterASoundAndThenRepaintsNothing)
{
    TavrelAudioProcessor processor;
    test::Stage stage (400, 220);
    SpectrumBars bars (processor);
    stage.place (bars, { 7, 6, 386, 208 });
    test::PartialScreen screen (stage, 1.0f);
    SpectrumBars::Bands loud {};
    loud.fill (0.6f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (screen.step ([&] { bars.ease (loud); bars.tick(); }).empty());

    int frames = 0;
    while (bars.isEasing() && frames < 600)
    {
        screen.step ([&] { bars.tick(); });   // the processor is silent
        ++frames;
    }
    EXPECT_LT (frames, 300);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (screen.step ([&] { bars.tick(); }).empty()) << i;
    EXPECT_TRUE (screen.showsWholePaint());
}

// The bar's right end: where the fill, of the gradient's end colour, stops.
TEST_F (Settings, TheCpuBarIsNeverNarrowerThanFourPixelsAndFullAtAQuarter)
{
    const juce::Rectangle<int> start { 878, 614, 3, 4 }, middle { 1000, 614, 20, 4 }, end { 1254, 614, 8, 4 };
    const auto paintAtLoad = [this] (float load) {
        processor->fromAudio.cpuLoad = load;
        for (int frame = 0; frame < 80; ++frame)
            page->tick();
        return test::paintComponent (*page);
    };
    const auto& colours = uiColours();

    const auto idle = paintAtLoad (0.0f);
    EXPECT_GT (test::countPixelsNear (idle, start, colours.accent2, 24), 0);
    EXPECT_EQ (test::countPixelsNear (idle, middle, colours.accent2, 60), 0);

    const auto quarter = paintAtLoad (0.3f);
    EXPECT_GT (test::countPixelsNear (quarter, end, colours.accent3, 24), 0);
    EXPECT_EQ (test::countPixelsNear (quarter, end, colours.accent, 24), 0);

    const auto busy = paintAtLoad (0.6f);
    EXPECT_GT (test::countPixelsNear (busy, end, colours.accent, 24), 0);
}

TEST_F (Settings, TheClockTilesAndKnobsAreBoundToTheirParameters)
{
    const auto tile = page->clockTiles.tileBounds (2).getCentre();
    page->clockTiles.mouseDown (test::mouseEventFor (page->clockTiles, tile, tile, juce::ModifierKeys::leftButtonModifier));
    auto& clock = *processor->parameters.getParameter (ParamIds::clock);
    EXPECT_EQ (juce::roundToInt (clock.convertFrom0to1 (clock.getValue())), 2);
    EXPECT_EQ (page->volumeKnob.getParameterId(), ParamIds::volume);
    EXPECT_EQ (page->movesKnob.getLabel(), "Move sounds");
    EXPECT_EQ (page->octaveKnob.valueText(), "0");
}

// In the full view, the clock's dials read the processor's clock on every frame: a newly
// chosen length at once, and a running clock as it runs, the time the player strips
// show. Pictured at two moments of the clock, in two themes and at two scales.
TEST (SettingsClock, TheDialsFollowTheClockEveryFrame)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    processor->engineThread->signalThreadShouldExit();   // the moves here are the test's
    processor->engineThread->notify();
    processor->engineThread->stopThread (4000);
    processor->prepareToPlay (48000.0, 512);
    auto view = std::make_unique<MainView> (*processor);
    auto& page = dynamic_cast<SettingsPage&> (*view->findChildWithID ("settingsPage"));
    view->showPage (MainView::settingsPage);
    for (int frame = 0; frame < 4; ++frame)
        view->advanceFrame();
    EXPECT_EQ (page.getDialText (0), "--");

    auto& clock = *processor->parameters.getParameter (ParamIds::clock);
    clock.setValueNotifyingHost (clock.convertTo0to1 (2.0f));   // 16 bars a side
    processor->passOnUpdateRequests();                            // the processor's own timer, then its update
    processor->handleUpdateNowIfNeeded();
    view->advanceFrame();
    EXPECT_EQ (page.getDialText (0), "16:1");
    EXPECT_EQ (page.getDialText (1), "16:1");

    ASSERT_TRUE (processor->tryUserMove (12, 28));   // e2-e4: Black's clock runs
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto tray = (juce::Rectangle<int> (40, 46, 338, 142) + page.getPosition());
    std::vector<juce::Image> dials;
    for (const int blocks : { 200, 300 })
    {
        for (int block = 0; block < blocks; ++block)
            processor->processBlock (buffer, midi);
        view->advanceFrame();
        UiSnapshot now;
        processor->getUiSnapshot (now);
        EXPECT_EQ (page.getDialText (1), barsClockText (now.clockLeftBlack));
        EXPECT_NE (page.getDialText (1), "16:1");
        EXPECT_EQ (page.getDialText (0), "16:1");
        const auto pictures = test::paintLooks (*view, "settings-clock-running-" + juce::String (dials.size() + 1));
        dials.push_back (pictures[0].getClippedImage ((tray.toFloat() * test::looksToCheck()[0].scale).toNearestInt()));
    }
    EXPECT_TRUE (test::imagesDiffer (dials[0], dials[1]));
}

// The CPU bar is full at a quarter of the time and never narrower than 4 pixels; the
// clock's dials and the guard's line follow the snapshot.
TEST_F (Settings, IsLookedAtInTwoThemesAndScales)
{
    processor->parameters.getParameter (ParamIds::clock)->setValueNotifyingHost (1.0f);
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    snapshot.clockOn = true;
    snapshot.clockLength = 256.0;
    snapshot.clockLeftWhite = 62.0;
    snapshot.clockLeftBlack = 40.0;
    snapshot.plyCount = 30;
    for (int i = 0; i < 30; ++i)
        snapshot.moveQuality[(size_t) i] = (std::uint8_t) (i % 6);
    snapshot.guardTrips = 1;
    learn ({ { 1, ParamIds::volume }, { 2, ParamIds::tone }, { 3, ParamIds::reverb }, { 4, ParamIds::delay },
             { 5, ParamIds::drive }, { 6, ParamIds::width }, { 7, "action:reroll" }, { 8, ParamIds::attack },
             { 90, ParamIds::volume } });
    page->update (snapshot);

    processor->fromAudio.cpuLoad = 0.6f;
    for (int frame = 0; frame < 40; ++frame)
        page->tick();
    // A falling spectrum after a louder one: the peaks hang above the bars.
    SpectrumBars::Bands bands;
    for (size_t j = 0; j < bands.size(); ++j)
        bands[j] = 0.7f * std::exp (-(float) j / 20.0f);
    for (int frame = 0; frame < 10; ++frame)
        page->spectrumBars.ease (bands);
    for (auto& band : bands)
        band *= 0.5f;
    for (int frame = 0; frame < 6; ++frame)
        page->spectrumBars.ease (bands);

    test::Stage stage (1300, 828);
    stage.place (*page, { 10, 10, 1280, 808 });
    EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "settings-page"), { page->getBounds() }));

    // A fresh game: no moves, no clock, no incidents.
    page->update (UiSnapshot {});
    test::savePicture (test::paintComponent (stage), "settings-page-fresh");
}

} // namespace
} // namespace tavrel
