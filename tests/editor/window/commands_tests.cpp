// The full view's commands: what each menu offers (read from the functions that build
// the menus), what each choice and button does to the processor, and the refusals while
// a rated game holds the sounds.

#include "tests/support/editor/damaged_preset.h"
#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/folders_without_presets.h"
#include "tests/support/editor/repaint_recorder.h"
#include "tests/support/temporary_disk.h"

#include "editor/board/board_component.h"
#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/notice_line.h"
#include "editor/look/theme_menu.h"
#include "editor/overlays/preset_browser.h"
#include "editor/pages/morph_target_menu.h"
#include "editor/pages/random_page.h"
#include "editor/pages/sequence_page.h"
#include "editor/pages/settings_page.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/main_menu.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_view.h"
#include "processor/exports/export_names.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace tavrel
{
namespace
{

juce::StringArray linesOf (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (const auto& line : test::readMenu (menu))
        lines.add (line.isSeparator ? "-"
                                    : juce::String (line.itemId) + (line.isTicked ? " * " : " ") + line.text
                                          + (line.isEnabled ? "" : " (disabled)"));
    return lines;
}

TEST (CommandMenus, TheMainMenuHasItsItemsUnderTheirIdsAllEnabled)
{
    EXPECT_EQ (linesOf (buildMainMenu (false)),
               (juce::StringArray { "11 Play online...", "9 Compact view", "10 Theme...", "8 Hide sound panels", "-",
                                    "1 Load position (FEN)...", "2 Copy position (FEN)", "3 Export game as audio", "-",
                                    "4 Open presets folder", "5 Reset all sound edits" }));
    EXPECT_EQ (linesOf (buildMainMenu (true))[3], "8 Show sound panels");
    EXPECT_EQ (linesOf (buildAbMenu()), (juce::StringArray { "0 A / B", "1 Copy A to B", "2 Copy B to A" }));
}

TEST (CommandMenus, TheKeyAndScaleMenuTicksTheChoicesAndNamesTheBoardFirst)
{
    const auto lines = test::readMenu (buildKeyScaleMenu (false, 3, 2));
    ASSERT_EQ (lines.size(), 5u);
    EXPECT_TRUE (lines[0].isHeader);
    EXPECT_EQ (lines[0].text, "Lock to scale");
    EXPECT_EQ (lines[1].text, "Turn on: every note you play lands in the key");
    EXPECT_FALSE (lines[1].isTicked);
    EXPECT_EQ (lines[3].text, "Key (your project's key)");
    EXPECT_EQ (lines[4].text, "Scale");

    const auto on = test::readMenu (buildKeyScaleMenu (true, 0, 0));
    EXPECT_EQ (on[1].text, "On: every note you play lands in the key");
    EXPECT_TRUE (on[1].isTicked);

    const auto menu = buildKeyScaleMenu (false, 3, 2);
    juce::PopupMenu::MenuItemIterator items (menu);
    std::vector<juce::StringArray> submenus;
    while (items.next())
        if (items.getItem().subMenu != nullptr)
            submenus.push_back (linesOf (*items.getItem().subMenu));
    ASSERT_EQ (submenus.size(), 2u);
    EXPECT_EQ (submenus[0], (juce::StringArray { "100 Follow the board", "101 C", "102 C#", "103 * D", "104 D#", "105 E",
                                                 "106 F", "107 F#", "108 G", "109 G#", "110 A", "111 A#", "112 B" }));
    EXPECT_EQ (submenus[1], (juce::StringArray { "200 Follow the board", "201 Minor", "202 * Harmonic Minor", "203 Dorian",
                                                 "204 Phrygian", "205 Minor Pent.", "206 Major" }));

    EXPECT_EQ (scaleLockLabel (true, "A minor", true), "Scale locked");
    EXPECT_EQ (scaleLockLabel (true, "A minor", false), "Locked to A minor");
    EXPECT_EQ (scaleLockLabel (false, "A minor", true), "Lock to scale");
    EXPECT_EQ (scaleLockLabel (false, "A minor", false), "Lock to scale: A minor");
}

class Commands : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<MainView> view = std::make_unique<MainView> (*processor);
    juce::StringArray desktopCalls;

    void SetUp() override
    {
        view->desktopActions.revealFile = [this] (const juce::File& file) { desktopCalls.add ("reveal " + file.getFullPathName()); return juce::Result::ok(); };
        view->desktopActions.copyText = [this] (const juce::String& text) { desktopCalls.add ("copy " + text); };
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    float realValue (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    juce::Button& button (const char* id) { return dynamic_cast<juce::Button&> (*view->findChildWithID (id)); }
    NoticeLine& noticeLine() { return dynamic_cast<NoticeLine&> (*view->findChildWithID ("noticeLine")); }

    // The game's export chip of the Settings page (the Play page's is "exportChip").
    ExportChip* settingsExportChip()
    {
        for (auto* child : view->findChildWithID ("settingsPage")->getChildren())
            if (auto* chip = dynamic_cast<ExportChip*> (child))
                return chip;
        return nullptr;
    }
};

TEST_F (Commands, MenuChoicesReachTheProcessorAndTheDesktop)
{
    view->runMainMenuItem (copyPositionItem);
    view->runMainMenuItem (openPresetsFolderItem);
    EXPECT_EQ (desktopCalls, (juce::StringArray { "copy " + processor->getFen(), "reveal " + getPresetsFolder().getFullPathName() }));

    parameter ("fxReverb").setValueNotifyingHost (1.0f);
    parameter ("drive").setValueNotifyingHost (0.93f);
    parameter ("elo").setValueNotifyingHost (0.1f);   // not a sound edit
    view->runMainMenuItem (resetSoundEditsItem);
    EXPECT_FLOAT_EQ (parameter ("fxReverb").getValue(), parameter ("fxReverb").getDefaultValue());
    EXPECT_FLOAT_EQ (parameter ("drive").getValue(), parameter ("drive").getDefaultValue());
    EXPECT_FLOAT_EQ (parameter ("elo").getValue(), 0.1f);

    view->runMainMenuItem (togglePanelsItem);
    EXPECT_TRUE (view->arePanelsCollapsed());
    EXPECT_TRUE (processor->published.collapsedView.load());
    view->runMainMenuItem (togglePanelsItem);
    EXPECT_FALSE (view->arePanelsCollapsed());

    int compactAsked = 0;
    view->onCompactView = [&] { ++compactAsked; };
    view->runMainMenuItem (compactViewItem);
    view->runMainMenuItem (0);
    EXPECT_EQ (compactAsked, 1);

    applyKeyScaleChoice (*processor, firstScaleItem + 3);   // "Dorian"
    EXPECT_EQ ((int) realValue ("scale"), 3);
    EXPECT_GT (realValue ("snap"), 0.5f);
    applyKeyScaleChoice (*processor, scaleLockItem);
    EXPECT_LT (realValue ("snap"), 0.5f);
    applyKeyScaleChoice (*processor, firstKeyItem + 12);
    EXPECT_EQ ((int) realValue ("root"), 12);
    EXPECT_GT (realValue ("snap"), 0.5f);
}

TEST_F (Commands, ExportAndFavouriteAreRefusedWhileARatedGameHoldsTheSounds)
{
    auto& notice = noticeLine();
    for (const int lock : { ratedGameRunning, ratedGameLost })
    {
        SCOPED_TRACE (lock);
        processor->published.ratedLock = lock;
        const auto presetsBefore = processor->getPresetFiles().size();
        notice.show ({});
        button ("favourite").triggerClick();
        test::pumpMessages (20);
        EXPECT_EQ (notice.getText(), ratedLockMessage ((RatedLock) lock));
        notice.show ({});
        view->runMainMenuItem (exportGameItem);
        EXPECT_EQ (view->getCurrentPage(), MainView::playPage);
        EXPECT_EQ (processor->getPresetFiles().size(), presetsBefore);
        EXPECT_EQ (notice.getText(), ratedLockMessage ((RatedLock) lock));
        EXPECT_GT (notice.getLife(), 0.0f);
    }

    processor->published.ratedLock = noRatedLock;
    view->advanceFrame();
    const auto presetsBefore = processor->getPresetFiles().size();
    button ("favourite").triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (processor->getPresetFiles().size(), presetsBefore + 1);
    view->runMainMenuItem (exportGameItem);
    EXPECT_EQ (view->getCurrentPage(), MainView::settingsPage);
}

// ">" and the down key pass over a damaged preset to the next one that loads, "<" and
// the up key back over it, and the notice line says which file was passed over and why.
TEST_F (Commands, PresetSteppingPassesOverARefusedPresetAndSaysWhy)
{
    const test::ScopedHome home;
    ASSERT_NO_FATAL_FAILURE (test::loadABeforeADamagedPreset (*processor));
    const auto folder = getPresetsFolder();
    auto& notice = noticeLine();
    view->advanceFrame();

    const std::function<void()> steps[] {
        [this] { button ("nextPreset").triggerClick(); },
        [this] { button ("previousPreset").triggerClick(); },
        [this] { view->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); },
        [this] { view->keyPressed (juce::KeyPress (juce::KeyPress::upKey)); },
    };
    const char* landsOn[] { "c", "a", "c", "a" };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE (i);
        notice.show ({});
        steps[i]();
        test::pumpMessages (20);
        view->advanceFrame();
        EXPECT_EQ (processor->getLoadedPresetFile(), folder.getChildFile (juce::String (landsOn[i]) + presetExtension));
        EXPECT_TRUE (notice.getText().startsWith ("Skipped b: ")) << notice.getText();
    }
}

// With no preset to step to, "<", ">" and the up and down keys say why on the notice line,
// and the browser says it where its list would be: none there, or no folder for them.
TEST_F (Commands, WithNoPresetTheArrowsTheKeysAndTheBrowserSayWhy)
{
    const test::ScopedHome home;
    processor->getPresetFiles();   // the first listing of the process installs the factory set
    auto& notice = noticeLine();
    auto& browser = dynamic_cast<PresetBrowser&> (*view->findChildWithID ("presetBrowser"));
    view->advanceFrame();

    const auto folders = test::foldersWithoutPresets();
    const std::pair<const char*, std::function<void()>> controls[] {
        { "<", [this] { button ("previousPreset").triggerClick(); } },
        { ">", [this] { button ("nextPreset").triggerClick(); } },
        { "up", [this] { view->keyPressed (juce::KeyPress (juce::KeyPress::upKey)); } },
        { "down", [this] { view->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); } },
    };
    for (const auto& f : folders)
    {
        SCOPED_TRACE (f.label);
        f.make();
        for (const auto& [control, use] : controls)
        {
            SCOPED_TRACE (control);
            notice.show ({});
            use();
            test::pumpMessages (20);
            view->advanceFrame();
            EXPECT_EQ (notice.getText(), f.why);
        }
        button ("presetButton").triggerClick();
        test::pumpMessages (20);
        ASSERT_TRUE (browser.isVisible());
        EXPECT_TRUE (browser.getAllEntries().empty());
        EXPECT_EQ (browser.emptyListText(), f.why);
        browser.setVisible (false);
    }
    view->setBounds (0, 0, 1320, 990);
    browser.setVisible (true);
    test::savePicture (test::paintComponent (browser), "preset-browser-without-presets");
}

// A preset loaded without the browser that cannot be read says why on the notice line,
// as the browser's own row does: picked as the morph target B in the Randomize page's
// menu, or loaded by a program change or a learned controller while the view is open.
// Nothing else changes.
TEST_F (Commands, PresetsLoadedWithoutTheBrowserSayWhyTheyFailed)
{
    const test::ScopedHome home;
    installFactoryPresets();
    ASSERT_TRUE (processor->savePresetFile ("a"));
    const auto damaged = getPresetsFolder().getChildFile (juce::String ("b") + presetExtension);
    ASSERT_TRUE (damaged.replaceWithText ("not a preset"));
    const auto files = processor->getPresetFiles();
    auto& page = dynamic_cast<RandomPage&> (*view->findChildWithID ("randomPage"));
    processor->armMidiLearn ("action:nextPreset");
    processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 0 });
    auto& notice = noticeLine();
    view->advanceFrame();

    const struct
    {
        const char* operation;
        std::function<void()> run;
        juce::String shows;
    } cases[] {
        { "the morph menu", [&] { page.applyMorphTargetChoice (firstPresetItem + files.indexOf (damaged), {}, files); },
          "b: This file is not a Tavrel preset." },
        { "a program change", [&] { processor->handleMidiCcEvent ({ ControllerEventKind::programChange, (std::uint8_t) files.indexOf (damaged), 127 }); },
          "b: This file is not a Tavrel preset." },
        { "a learned next preset", [&] {
              processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 127 });
              processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 0 });
          }, "Skipped b: This file is not a Tavrel preset." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        ASSERT_TRUE (processor->loadPresetFile (files[files.indexOf (damaged) - 1]));
        notice.show ({});
        c.run();
        view->advanceFrame();
        EXPECT_EQ (notice.getText(), c.shows);
        EXPECT_TRUE (notice.isVisible());
        EXPECT_FALSE (processor->morphTargetValid());
        EXPECT_NE (processor->getLoadedPresetFile(), damaged);
    }
}

// The theme and the folders a user asks for say why they failed, where the user is
// looking: a theme that cannot be remembered is used all the same; a folder that cannot
// be made is not shown. Here a file stands where the instrument's folder should be.
TEST_F (Commands, TheThemeAndTheFoldersSayWhyTheyFailed)
{
    const test::ScopedHome home;
    const test::ScopedTheme theme (defaultThemeIndex);
    const auto userFolder = getPresetsFolder().getParentDirectory();
    ASSERT_TRUE (userFolder.deleteRecursively());
    ASSERT_TRUE (userFolder.replaceWithText ("in the way"));
    auto& settings = dynamic_cast<SettingsPage&> (*view->findChildWithID ("settingsPage"));
    settings.desktop.revealFile = view->desktopActions.revealFile;
    auto& notice = noticeLine();

    const struct
    {
        const char* control;
        std::function<void()> use;
        const char* shows;
    } cases[] {
        { "Theme", [&] { applyThemeMenuResult (5, &settings.themeButton); },
          "The theme is used now but not remembered. Could not write theme.txt: the folder is not writable" },
        { "Presets folder", [&] { settings.presetsFolderButton.triggerClick(); },
          "Could not make the folder Presets: the file Tavrel is in the way" },
        { "Exports folder", [&] { settings.exportsFolderButton.triggerClick(); },
          "Could not make the folder Exports: the file Tavrel is in the way" },
        { "Open presets folder", [&] { view->runMainMenuItem (openPresetsFolderItem); },
          "Could not make the folder Presets: the file Tavrel is in the way" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        notice.show ({});
        c.use();
        test::pumpMessages (20);
        EXPECT_EQ (notice.getText(), c.shows);
    }
    EXPECT_EQ (getCurrentThemeIndex(), 4);
    EXPECT_TRUE (desktopCalls.isEmpty()) << desktopCalls.joinIntoString (", ");
    EXPECT_EQ (userFolder.loadFileAsString(), "in the way");
}

// PATH holding only a folder of its own while it lives, with a file opener in it named
// xdg-open that writes the path it was given beside itself, or none: a system without one.
class ScopedOpener
{
public:
    explicit ScopedOpener (bool present)
    {
        if (present)
        {
            const auto opener = bin.folder.getChildFile ("xdg-open");
            EXPECT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + written().getFullPathName() + "'\n", false, false, "\n"));
            EXPECT_TRUE (opener.setExecutePermission (true));
        }
        setenv ("PATH", bin.folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedOpener() { setenv ("PATH", previous.c_str(), 1); }

    // The path the opener was given last, once it wrote it.
    juce::String opened() const
    {
        test::pumpUntil ([this] { return written().existsAsFile() && written().getSize() > 0; }, 5000);
        const auto path = written().loadFileAsString();
        written().deleteFile();
        return path;
    }

private:
    juce::File written() const { return bin.folder.getChildFile ("opened.txt"); }

    const test::TemporaryFolder bin;
    const std::string previous = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
};

// Every control that shows the user a folder or a file, in both views, opens it with the
// system's file opener; on a system without one (no xdg-open) the notice line of the view
// says that no file manager could be opened and where the folder is, with the file's name
// when it was a file. The files are there first: an export of each kind finished.
TEST_F (Commands, EveryControlThatShowsAFolderSaysWhereItIsWithoutAFileManager)
{
    const test::ScopedHome home;
    view->desktopActions = systemDesktopActions();
    CompactView compact (*processor);
    auto& compactNotice = dynamic_cast<NoticeLine&> (*compact.findChildWithID ("noticeLine"));
    auto& settings = dynamic_cast<SettingsPage&> (*view->findChildWithID ("settingsPage"));
    auto* settingsChip = settingsExportChip();
    ASSERT_NE (settingsChip, nullptr);
    auto& playChip = dynamic_cast<ExportChip&> (*view->findChildWithID ("exportChip"));
    auto& melody = dynamic_cast<MelodyPanel&> (*view->findChildWithID ("melodyPanel"));
    auto& sequence = dynamic_cast<SequencePage&> (*view->findChildWithID ("sequencePage"));
    auto& compactMelody = dynamic_cast<MelodyPanel&> (*compact.findChildWithID ("melodyPanel"));

    ASSERT_TRUE (processor->tryUserMove (12, 28));
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.plyCountAtomic.load() == 2; }, 30000));
    for (int i = 0; i < 4; ++i)
    {
        processor->fromAudio.capture.write ({ 0.5 * i, 60 + i, 0.8f, true });
        processor->fromAudio.capture.write ({ 0.5 * i + 0.25, 60 + i, 0.0f, false });
    }
    ASSERT_TRUE (processor->exportGameAsWav());
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->renders.game.status.load() == renderFinished; }, 60000));
    const juce::File gameWav (processor->getExportedGameFile());

    // A press and a release on a chip, as the chip gets them.
    const auto clickOn = [] (juce::Component& chip, juce::ModifierKeys::Flags button)
    {
        const juce::Point<float> at { 20.0f, 10.0f };
        chip.mouseDown (test::mouseEventFor (chip, at, at, button));
        chip.mouseUp (test::mouseEventFor (chip, at, at, button));
    };
    const auto renderLoop = [&] (int source)
    {
        ASSERT_TRUE (processor->startLoopRender (source));
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->renders.loop.status.load() == renderFinished; }, 60000));
    };
    const auto right = juce::ModifierKeys::rightButtonModifier, left = juce::ModifierKeys::leftButtonModifier;
    const auto presets = getPresetsFolder(), exports = exportsFolder();

    const struct
    {
        const char* control;
        std::function<void()> prepare;
        std::function<void()> use;
        std::function<juce::File()> shows;   // the folder or the file
        NoticeLine& notice;
    } cases[] {
        { "Presets folder", {}, [&] { settings.presetsFolderButton.triggerClick(); }, [&] { return presets; }, noticeLine() },
        { "Exports folder", {}, [&] { settings.exportsFolderButton.triggerClick(); }, [&] { return exports; }, noticeLine() },
        { "Open presets folder", {}, [&] { view->runMainMenuItem (openPresetsFolderItem); }, [&] { return presets; }, noticeLine() },
        { "the game's Drag WAV, right-clicked", {}, [&] { clickOn (playChip, right); }, [&] { return gameWav; }, noticeLine() },
        { "the Settings page's Drag WAV, right-clicked", {}, [&] { clickOn (*settingsChip, right); }, [&] { return gameWav; }, noticeLine() },
        { "the capture's Drag WAV, right-clicked", [&] { renderLoop (1); }, [&] { clickOn (melody.getWavChip(), right); },
          [&] { return juce::File (processor->getRenderedLoopFile()); }, noticeLine() },
        { "the loop's Drag WAV, right-clicked", [&] { renderLoop (0); }, [&] { clickOn (sequence.getWavChip(), right); },
          [&] { return juce::File (processor->getRenderedLoopFile()); }, noticeLine() },
        { "the capture's Drag MIDI", {}, [&] { clickOn (melody.getMidiChip(), left); },
          [&] { return juce::File (processor->exportMidiFile (1)); }, noticeLine() },
        { "the loop's Drag MIDI", {}, [&] { clickOn (sequence.getMidiChip(), left); },
          [&] { return juce::File (processor->exportMidiFile (0)); }, noticeLine() },
        { "the compact view's Drag MIDI", {}, [&] { clickOn (compactMelody.getMidiChip(), left); },
          [&] { return juce::File (processor->exportMidiFile (1)); }, compactNotice },
    };
    for (const bool openerThere : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.control) + (openerThere ? ", with an opener" : ", without an opener"));
            if (c.prepare)
                c.prepare();
            const ScopedOpener opener (openerThere);
            c.notice.show ({});
            c.use();
            test::pumpMessages (20);   // a button's click comes as a message
            const auto shown = c.shows();
            ASSERT_TRUE (shown.exists()) << shown.getFullPathName();
            const auto folder = shown.isDirectory() ? shown : shown.getParentDirectory();
            if (openerThere)
            {
                EXPECT_EQ (opener.opened(), folder.getFullPathName());
                EXPECT_EQ (c.notice.getText(), "");
                continue;
            }
            const auto where = shown.isDirectory() ? "The folder is " + folder.getFullPathName()
                                                   : shown.getFileName() + " is in " + folder.getFullPathName();
            EXPECT_EQ (c.notice.getText(), "No file manager could be opened (xdg-open was not found). " + where);
            EXPECT_TRUE (c.notice.isVisible());
        }
}

TEST_F (Commands, GameButtonsActOnTheGameAndTheBoard)
{
    auto& board = dynamic_cast<BoardComponent&> (*view->findChildWithID ("board"));
    const bool flipped = board.flipped;
    button ("flip").triggerClick();
    test::pumpMessages (20);
    EXPECT_NE (board.flipped, flipped);

    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    button ("newGame").triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (processor->getFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    // "Hint" searches off the message thread; the arrow comes with the answer.
    view->advanceFrame();
    button ("hint").onClick();
    EXPECT_TRUE (board.isHintOnItsWay());
    EXPECT_TRUE (board.hintMove.isNone());
    ASSERT_TRUE (test::pumpUntil ([&board] { return ! board.isHintOnItsWay(); }));
    EXPECT_FALSE (board.hintMove.isNone());

    // The snap button only locks to the scale: its tooltip promises nothing else.
    EXPECT_EQ (button ("snap").getTooltip(), "Lock to scale: every note you play lands in this key");

    processor->published.ratedLock = ratedGameRunning;
    view->advanceFrame();
    EXPECT_FALSE (button ("lock").isEnabled());
    EXPECT_FALSE (button ("takeBack").isEnabled());
}

// The captions of the keyboard row read as separate captions at every scale the window
// offers: drawn each alone in its box, the blank between two neighbours is wider than
// any blank inside one of them (the space between its words).
TEST_F (Commands, TheKeyboardRowCaptionsDoNotRunIntoEachOther)
{
    struct Ink
    {
        int start = 0, end = 0, widestGap = 0;
    };
    for (const float scale : { 0.645f, 0.75f, 0.86f, 1.0f, 1.29f })
    {
        SCOPED_TRACE (scale);
        std::vector<Ink> inks;
        for (const auto& caption : keyboardRowCaptions())
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (1320 * scale), juce::roundToInt (14 * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                drawCaption (g, caption.text, { caption.x, 1, caption.width, 12 }, juce::Justification::centred, juce::Colours::white, 7.5f);
            }
            Ink ink { -1, -1, 0 };
            for (int x = 0; x < image.getWidth(); ++x)
            {
                bool inked = false;
                for (int y = 0; y < image.getHeight() && ! inked; ++y)
                    inked = image.getPixelAt (x, y).getAlpha() > 40;
                if (! inked)
                    continue;
                if (ink.start < 0)
                    ink.start = x;
                else
                    ink.widestGap = std::max (ink.widestGap, x - ink.end - 1);
                ink.end = x;
            }
            ASSERT_GE (ink.start, 0) << caption.text;
            inks.push_back (ink);
        }
        std::sort (inks.begin(), inks.end(), [] (const Ink& a, const Ink& b) { return a.start < b.start; });
        for (size_t i = 1; i < inks.size(); ++i)
        {
            const int between = inks[i].start - inks[i - 1].end - 1;
            EXPECT_GT (between, std::max (inks[i - 1].widestGap, inks[i].widestGap)) << "before the caption at " << inks[i].start;
        }
    }

    view->showPage (MainView::settingsPage);
    view->advanceFrame();
    const auto row = (juce::Rectangle<float> (1120.0f, 940.0f, 200.0f, 50.0f) * 0.75f).toNearestInt();
    test::savePicture (test::paintComponent (*view, 0.75f).getClippedImage (row), "keyboard-row-captions-x0.75");
}

// ---------------------------------------------------------------- pictures
// The whole view in every theme, in a game with pieces taken and a MIDI learn running, so
// that the strips, their captures and lead, and the banner all show.
TEST_F (Commands, TheWholeViewIsPicturedInEveryTheme)
{
    ASSERT_TRUE (processor->loadFen ("r1b1k2r/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/R3KB1R b KQkq - 0 1"));
    processor->armMidiLearn ("reverb");
    for (int i = 0; i < 30; ++i)
        view->advanceFrame();

    std::vector<juce::Image> pictures;
    for (int theme = 0; theme < themeCount; ++theme)
    {
        const test::ScopedTheme scoped (theme);
        view->advanceFrame();
        pictures.push_back (test::paintComponent (*view, 1.0f));
        test::savePicture (pictures.back(), "full-view-theme" + juce::String (theme));
    }
    // Each theme draws its own background (the top-left corner, clear of any child).
    for (int theme = 1; theme < themeCount; ++theme)
        EXPECT_TRUE (test::imagesDiffer (pictures[(size_t) theme - 1].getClippedImage ({ 0, 70, 12, 400 }),
                                         pictures[(size_t) theme].getClippedImage ({ 0, 70, 12, 400 }), 3))
            << theme;
    // The banner goes with the learning.
    processor->cancelMidiLearn();
    const test::ScopedTheme scoped (1);
    for (int i = 0; i < 2; ++i)
        view->advanceFrame();
    const juce::Rectangle<int> banner { 432, 52, 388, 14 };
    EXPECT_TRUE (test::imagesDiffer (pictures[1].getClippedImage (banner), test::paintComponent (*view, 1.0f).getClippedImage (banner), 24));
}

// Undo and redo name the keys of this platform's keyboards.
TEST_F (Commands, UndoAndRedoNameTheControlKey)
{
    EXPECT_EQ (button ("undo").getTooltip(), "Undo the last sound edit (Ctrl+Z)");
    EXPECT_EQ (button ("redo").getTooltip(), "Redo (Ctrl+Shift+Z)");
}

// Both export chips follow the game's export by themselves: repainted on every frame
// while it runs, and once when it ends, so that none stays at "0%" or "Export" until the
// mouse passes over it.
TEST_F (Commands, TheExportChipsFollowTheExportWhileItRunsAndOnceWhenItEnds)
{
    juce::Component* settingsChip = nullptr;
    for (auto* child : view->findChildWithID ("settingsPage")->getChildren())
        if (dynamic_cast<ExportChip*> (child) != nullptr)
            settingsChip = child;
    ASSERT_NE (settingsChip, nullptr);
    const struct
    {
        int page;
        juce::Component& chip;
    } chips[] { { MainView::playPage, *view->findChildWithID ("exportChip") }, { MainView::settingsPage, *settingsChip } };
    auto& game = processor->renders.game;
    // The export played out here is of the game on the board, as a real one is.
    processor->renders.exportedGameVersion = processor->published.gameVersion.load();
    processor->renders.exportedPlies = processor->published.plyCountAtomic.load();
    for (const auto& c : chips)
    {
        SCOPED_TRACE (c.page);
        game.status = renderNeverRun;
        view->showPage (c.page);
        for (int frame = 0; frame < 30; ++frame)   // the page has faded in
            view->advanceFrame();
        auto& recorder = test::RepaintRecorder::attach (c.chip);
        const auto repaintedInAFrame = [&]
        {
            recorder.areas.clear();
            view->advanceFrame();
            return recorder.touched (c.chip.getLocalBounds());
        };
        EXPECT_FALSE (repaintedInAFrame());

        game.status = renderRunning;
        game.progress = 0.0f;
        EXPECT_TRUE (repaintedInAFrame());
        game.progress = 0.5f;
        EXPECT_TRUE (repaintedInAFrame());
        game.status = renderFinished;
        EXPECT_TRUE (repaintedInAFrame());
        EXPECT_FALSE (repaintedInAFrame());
        game.status = renderFailed;
        EXPECT_TRUE (repaintedInAFrame());
        test::RepaintRecorder::detach (c.chip);
    }
}

// "Drag WAV" offers the game on the board only, and a file only while it is there: a new
// game with two moves turns both game chips back to "Export" (the file written stays), and
// so does a file deleted by hand, as it turns the loop's and the capture's WAV chips back
// to "Render WAV".
TEST_F (Commands, TheWavChipsStopOfferingAGameOrAFileThatIsGone)
{
    const test::ScopedHome home;
    ExportChip* settingsChip = nullptr;
    for (auto* child : view->findChildWithID ("settingsPage")->getChildren())
        if (auto* chip = dynamic_cast<ExportChip*> (child))
            settingsChip = chip;
    ASSERT_NE (settingsChip, nullptr);
    auto& playChip = dynamic_cast<ExportChip&> (*view->findChildWithID ("exportChip"));
    auto& melody = dynamic_cast<MelodyPanel&> (*view->findChildWithID ("melodyPanel"));
    auto& sequence = dynamic_cast<SequencePage&> (*view->findChildWithID ("sequencePage"));

    struct Chip
    {
        const char* label;
        int page;
        std::function<juce::String()> text;
    };
    const Chip gameChips[] {
        { "the game's chip", MainView::playPage, [&] { return playChip.chipText(); } },
        { "the game's chip on the Settings page", MainView::settingsPage, [&] { return settingsChip->chipText(); } },
    };
    // Frames of the chip's page until it reads `text`.
    const auto reads = [&] (const Chip& chip, const juce::String& text)
    {
        view->showPage (chip.page);
        view->selectSoundTab (MainView::melodyTab);
        return test::pumpUntil ([&] { view->advanceFrame(); return chip.text() == text; }, 30000);
    };
    // The user's e2-e4 and the engine's reply.
    const auto playTwoMoves = [&]
    {
        ASSERT_TRUE (processor->tryUserMove (12, 28));
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.plyCountAtomic.load() == 2; }, 30000));
    };

    playTwoMoves();
    ASSERT_TRUE (processor->exportGameAsWav());
    for (const auto& chip : gameChips)
        EXPECT_TRUE (reads (chip, "Drag WAV")) << chip.label;
    const juce::File firstGame (processor->getExportedGameFile());

    processor->newGame();
    playTwoMoves();
    for (const auto& chip : gameChips)
        EXPECT_TRUE (reads (chip, "Export")) << chip.label << " still offers the game before";
    EXPECT_TRUE (firstGame.existsAsFile());

    for (int i = 0; i < 4; ++i)
    {
        processor->fromAudio.capture.write ({ 0.5 * i, 60 + i, 0.8f, true });
        processor->fromAudio.capture.write ({ 0.5 * i + 0.25, 60 + i, 0.0f, false });
    }
    const auto exportGame = [&] { ASSERT_TRUE (processor->exportGameAsWav()); };
    const auto gameFile = [&] { return processor->getExportedGameFile(); };
    const auto loopFile = [&] { return processor->getRenderedLoopFile(); };
    const struct
    {
        Chip chip;
        std::function<void()> render;
        std::function<juce::String()> file;
        const char* offerAgain;
    } files[] {
        { gameChips[0], exportGame, gameFile, "Export" },
        { gameChips[1], exportGame, gameFile, "Export" },
        { { "the loop's WAV chip", MainView::sequencePage, [&] { return sequence.getWavChip().chipText(); } },
          [&] { ASSERT_TRUE (processor->startLoopRender (0)); }, loopFile, "Render WAV" },
        { { "the capture's WAV chip", MainView::playPage, [&] { return melody.getWavChip().chipText(); } },
          [&] { ASSERT_TRUE (processor->startLoopRender (1)); }, loopFile, "Render WAV" },
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.chip.label);
        file.render();
        ASSERT_TRUE (reads (file.chip, "Drag WAV"));
        ASSERT_TRUE (juce::File (file.file()).deleteFile());
        EXPECT_TRUE (reads (file.chip, file.offerAgain));
    }
    EXPECT_TRUE (firstGame.existsAsFile());

    // The loop or the notes a render was made from are no longer the user's: "New loop",
    // another length or key rewrites the loop, a note played since changes the capture.
    // A change of the sound that leaves the loop as it was keeps offering its file.
    const auto setAndWait = [&] (const char* id, float value)
    {
        const int before = processor->published.uiVersion.load();
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.uiVersion.load() != before; }, 30000));
    };
    const struct
    {
        const char* change;
        int source;
        Chip chip;
        std::function<void()> make;
        const char* offer;
    } changes[] {
        { "New loop", 0, files[2].chip, [&] { sequence.getNewLoopButton().triggerClick(); }, "Render WAV" },
        { "8 bars", 0, files[2].chip, [&] { setAndWait ("loopBars", 1.0f); }, "Render WAV" },
        { "another key", 0, files[2].chip, [&] { setAndWait ("root", (float) ((processor->published.keyRoot.load() + 1) % 12 + 1)); }, "Render WAV" },
        { "a note played", 1, files[3].chip,
          [&] {
              processor->fromAudio.capture.write ({ 3.0, 72, 0.8f, true });
              processor->fromAudio.capture.write ({ 3.5, 72, 0.0f, false });
          },
          "Render WAV" },
        { "the Pump rhythm", 0, files[2].chip, [&] { setAndWait ("rhythmMode", 2.0f); }, "Drag WAV" },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.change);
        ASSERT_TRUE (processor->startLoopRender (c.source));
        ASSERT_TRUE (reads (c.chip, "Drag WAV"));
        const juce::File rendered (processor->getRenderedLoopFile());
        c.make();
        EXPECT_TRUE (reads (c.chip, c.offer));
        EXPECT_TRUE (rendered.existsAsFile());
    }
}

// A failed export offers "Retry" for its own game only: on both game chips, "New game" or
// the game played on turn it back to "Export", as they do after a success. Here no file
// can be made where the Exports folder should be.
TEST_F (Commands, AFailedExportOffersRetryForItsOwnGameOnly)
{
    const test::ScopedHome home;
    ASSERT_TRUE (exportsFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (exportsFolder().replaceWithText ("in the way"));
    auto* settingsChip = settingsExportChip();
    ASSERT_NE (settingsChip, nullptr);
    auto& playChip = dynamic_cast<ExportChip&> (*view->findChildWithID ("exportChip"));
    const std::pair<int, ExportChip*> chips[] { { MainView::playPage, &playChip }, { MainView::settingsPage, settingsChip } };
    const auto bothRead = [&] (const juce::String& text)
    {
        for (const auto& [page, chip] : chips)
        {
            view->showPage (page);
            if (! test::pumpUntil ([&] { view->advanceFrame(); return chip->chipText() == text; }, 30000))
                return ::testing::AssertionFailure() << "page " << page << " reads " << chip->chipText();
        }
        return ::testing::AssertionSuccess();
    };
    // The user's move and the engine's reply.
    const auto play = [&] (int from, int to)
    {
        const int plies = processor->published.plyCountAtomic.load();
        ASSERT_TRUE (processor->tryUserMove (from, to));
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.plyCountAtomic.load() == plies + 2; }, 30000));
    };

    const struct
    {
        const char* then;
        std::function<void()> change;
        const char* offers;
    } cases[] {
        { "the same game", [] {}, "Retry" },
        { "New game", [&] { button ("newGame").triggerClick(); }, "Export" },
        { "the game played on", [&] { play (11, 27); }, "Export" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.then);
        if (processor->published.plyCountAtomic.load() == 0)
            play (12, 28);
        ASSERT_TRUE (processor->exportGameAsWav());
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->renders.game.status.load() == renderFailed; }, 30000));
        EXPECT_TRUE (bothRead ("Retry"));
        c.change();
        test::pumpMessages (20);
        EXPECT_TRUE (bothRead (c.offers));
    }
}

// Why a render failed while the window was closed is said on the notice line of the view
// opened next, once: not again in a view opened after it. A failure said while a view was
// open is not said again either.
TEST_F (Commands, ARenderFailedWhileTheWindowWasClosedSaysWhyWhenItOpens)
{
    const test::ScopedHome home;
    ASSERT_TRUE (exportsFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (exportsFolder().replaceWithText ("in the way"));
    ASSERT_TRUE (processor->tryUserMove (12, 28));
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.plyCountAtomic.load() == 2; }, 30000));
    const auto failedRender = [&]
    {
        ASSERT_TRUE (processor->exportGameAsWav());
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->renders.game.status.load() == renderFailed; }, 30000));
    };
    const auto noticeOf = [] (juce::Component& opened)
    {
        return dynamic_cast<NoticeLine&> (*opened.findChildWithID ("noticeLine")).getText();
    };

    view.reset();   // the window closed
    ASSERT_NO_FATAL_FAILURE (failedRender());
    auto compact = std::make_unique<CompactView> (*processor);
    for (int frame = 0; frame < 8; ++frame)
        compact->advanceFrame();
    const auto why = noticeOf (*compact);
    EXPECT_TRUE (why.startsWith ("Could not write Tavrel - ")) << why;

    view = std::make_unique<MainView> (*processor);
    view->advanceFrame();
    EXPECT_EQ (noticeOf (*view), "") << "said twice";

    // Said in the open view as it failed: not kept for the next.
    ASSERT_NO_FATAL_FAILURE (failedRender());
    ASSERT_TRUE (test::pumpUntil ([&] { view->advanceFrame(); return noticeOf (*view) == why; }, 30000));
    compact = std::make_unique<CompactView> (*processor);
    for (int frame = 0; frame < 8; ++frame)
        compact->advanceFrame();
    EXPECT_EQ (noticeOf (*compact), "");
}

// A tooltip window within the view, as the view keeps one while the pointer is over it,
// wraps a tooltip longer than a line onto more lines: every word is drawn (the lines of
// ink add up to the whole text's width), none cut off. A short one stays on one line.
TEST_F (Commands, ALongTooltipWrapsOntoMoreLinesInsteadOfLosingItsEnd)
{
    view->setVisible (true);
    juce::TooltipWindow window (view.get());
    auto* tooltip = &window;

    // The lines of text: bands of rows holding the text's colour, each as wide as its ink.
    const auto inkLines = [] (const juce::Image& image)
    {
        const auto text = getCurrentTheme().text;
        std::vector<int> widths;
        bool inBand = false;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            int left = image.getWidth(), right = -1;
            for (int x = 6; x < image.getWidth() - 6; ++x)
                if (test::countPixelsNear (image, { x, y, 1, 1 }, text, 90) > 0)
                {
                    left = juce::jmin (left, x);
                    right = x;
                }
            if (right < 0)
            {
                inBand = false;
                continue;
            }
            if (! inBand)
                widths.push_back (0);
            inBand = true;
            widths.back() = juce::jmax (widths.back(), right - left + 1);
        }
        return widths;
    };

    const struct
    {
        const char* id;
        bool wraps;
    } cases[] { { "instrumentBar", true }, { "flip", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& owner = *view->findChildWithID (c.id);
        const auto text = dynamic_cast<juce::TooltipClient&> (owner).getTooltip();
        tooltip->displayTip (owner.getScreenBounds().getCentre(), text);
        ASSERT_TRUE (tooltip->isVisible());
        EXPECT_LE (tooltip->getWidth(), 320);
        EXPECT_TRUE (view->getLocalBounds().contains (tooltip->getBounds()));

        const auto image = test::paintComponent (*tooltip);
        test::savePicture (image, juce::String ("tooltip-") + c.id);
        const auto lines = inkLines (image);
        ASSERT_FALSE (lines.empty());
        EXPECT_EQ (lines.size() > 1, c.wraps) << lines.size() << " lines";
        int inked = 0;
        for (const int width : lines)
            inked += width;
        EXPECT_GT ((float) inked, 0.9f * uiFont (12.0f, true).getStringWidthFloat (text));
        tooltip->hideTip();
    }
}

TEST_F (Commands, TheBackgroundIsDrawnAgainOnlyForANewThemeOrScreenScale)
{
    view->setBounds (0, 0, 1320, 990);
    test::paintComponent (*view, 1.0f);
    const int first = view->getBackgroundRenders();
    test::paintComponent (*view, 1.0f);
    EXPECT_EQ (view->getBackgroundRenders(), first);
    test::paintComponent (*view, 2.0f);
    EXPECT_EQ (view->getBackgroundRenders(), first + 1);
    {
        const test::ScopedTheme other ((getCurrentThemeIndex() + 1) % themeCount);
        test::paintComponent (*view, 2.0f);
        EXPECT_EQ (view->getBackgroundRenders(), first + 2);
    }
}

// The title and every caption of the view fit their boxes at their sizes.
TEST (ViewCaptions, TheTitleAndEveryCaptionFitTheirBoxes)
{
    const juce::Rectangle<float> titleBox { 70.0f, 6.0f, 210.0f, 52.0f };
    const auto title = titleTextPath (titleFont (36.0f), "TAVREL", titleBox, juce::Justification::centredLeft).getBounds();
    EXPECT_TRUE (titleBox.contains (title)) << title.toString();

    struct Caption
    {
        juce::String text;
        float width, height;
    };
    std::vector<Caption> captions { { "Positional synthesizer", 180, 8.5f }, { "Pitch", 38, 7.5f }, { "Mod", 38, 7.5f },
                                    { "Scale lock", 84, 7.5f }, { "Tail off", 72, 7.5f },
                                    { "MIDI learn: move a control for Reverb   (esc cancels)", 388, 7.5f },
                                    { "G# harmonic minor  /  board", 228, 8.0f } };
    for (const char* tier : { "Beginner", "Casual", "Club", "Strong", "Expert", "Master" })
        captions.push_back ({ tier, 120, 9.5f });
    for (const char* subtitle : { "Rated", "Casual", "Beginner", "Master" })
        captions.push_back ({ subtitle, 7.2f * (float) juce::String (subtitle).length() + 4.0f, 7.5f });
    for (const auto& caption : captions)
        EXPECT_LE (fittedCaptionFont (caption.text, caption.height, caption.width)
                       .getStringWidthFloat (caption.text.toUpperCase()),
                   caption.width)
            << caption.text;

    // The build line at its widest.
    EXPECT_LE (uiFont (9.0f).getStringWidthFloat ("build 28 Sep 23:59  /  CPU 100.0%"), 180.0f);
}

} // namespace
} // namespace tavrel
