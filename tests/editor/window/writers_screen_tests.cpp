// Every writer of a user's file, through the control that starts it, against each way a
// write fails: a folder that is not writable, a full disk, a name another program takes at
// the moment the file is put in place, and a file system with neither a rename that
// refuses a taken name nor hard links. Whatever happens, no file the user had is replaced
// by a worse one or made unreachable (no file changes but into a whole one, none goes, and
// no half-written or hidden file is left); a write that fails says why where the user is
// looking: the notice line of the view, the dialog of the save or the online panel's
// footer.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/write_obstacles.h"
#include "tests/support/online/online_fixture.h"
#include "tests/support/temporary_disk.h"

#include "editor/look/notice_line.h"
#include "editor/look/theme_menu.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/preset_browser.h"
#include "editor/overlays/sounds_panel.h"
#include "editor/pages/sequence_page.h"
#include "editor/pages/settings_page.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_menu.h"
#include "editor/window/main_view.h"
#include "editor/window/window_dialog.h"
#include "online/game_record.h"
#include "online/online_client.h"
#include "platform/platform.h"
#include "processor/exports/export_names.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/favourites.h"
#include "processor/user_files/preset_files.h"
#include "server/stand_in_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrel
{
namespace
{

// A writer of the user's files: the control that starts it, how long it takes, where it
// says why it failed, what it says when the name was taken meanwhile, and whether it
// replaces its file by design (the user's settings, or a preset the user agreed to replace).
struct Writer
{
    const char* label;
    std::function<void()> use;
    std::function<bool()> done;
    std::function<juce::String()> said;
    juce::String saysWhenTaken;
    bool replacesByDesign;
};

class EveryWriter : public ::testing::TestWithParam<test::WriteObstacle>
{
protected:
    juce::File opener;   // an xdg-open that opens nothing
    std::string previousPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    test::TemporaryFolder bin;

    void SetUp() override
    {
        opener = bin.folder.getChildFile ("xdg-open");
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nexit 0\n", false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));
        setenv ("PATH", (bin.folder.getFullPathName() + ":" + juce::String (previousPath)).toRawUTF8(), 1);
        // The factory presets are installed once per program, into another home.
        const test::ScopedHome elsewhere;
        TavrelAudioProcessor().getPresetFiles();
    }

    void TearDown() override { setenv ("PATH", previousPath.c_str(), 1); }

    // The user's files before the write: a preset that is a favourite and one that is
    // not, a theme, a safety log of one whole page (a line more needs room on the disk)
    // and a display name. (The record of an online game is written when one is joined.)
    static void makeTheUsersFiles (TavrelAudioProcessor& processor)
    {
        ASSERT_TRUE (processor.savePresetFile ("Kept"));
        ASSERT_TRUE (processor.savePresetFile ("Other"));
        ASSERT_TRUE (toggleFavourite (getPresetsFolder().getChildFile (juce::String ("Kept") + presetExtension)));
        ASSERT_TRUE (writeTextFileChecked (tavrelUserFolder().getChildFile ("theme.txt"), "Midnight"));
        const auto oldLine = juce::String::repeatedString ("x", 4094);
        ASSERT_TRUE (writeTextFileChecked (tavrelUserFolder().getChildFile ("Logs").getChildFile ("safety.log"), oldLine + "\n"));
        ASSERT_TRUE (OnlineClient::setDisplayName ("Ann"));
    }
};

TEST_P (EveryWriter, KeepsTheUsersFilesWholeAndSaysWhyItFailed)
{
    const auto obstacle = GetParam();
    {
        // Each writer, in a home of its own that meets the obstacle.
        for (size_t row = 0;; ++row)
        {
            const test::ScopedHome home;
            test::WriteObstacleScene scene (obstacle, { tavrelUserFolder(), tavrelApplicationDataFolder() });
            if (! scene.ready)
                GTEST_SKIP() << "no small disk can be mounted here";
            server::StandInServer server;
            server.setLongPollHoldMs (300);
            auto processor = std::make_unique<TavrelAudioProcessor>();
            processor->getOnlineClient().setTimeoutLimit (4000);
            auto view = std::make_unique<MainView> (*processor);
            test::ScreenWindow window (*view);
            auto compact = std::make_unique<CompactView> (*processor);

            const auto child = [&] (juce::Component& in, const char* id) -> juce::Component& { return *in.findChildWithID (id); };
            const auto noticeOf = [&] (juce::Component& in) { return dynamic_cast<NoticeLine&> (child (in, "noticeLine")).getText(); };
            auto& settings = dynamic_cast<SettingsPage&> (child (*view, "settingsPage"));
            ExportChip* settingsChip = nullptr;
            for (auto* c : settings.getChildren())
                if (auto* chip = dynamic_cast<ExportChip*> (c))
                    settingsChip = chip;
            auto& browser = dynamic_cast<PresetBrowser&> (child (*view, "presetBrowser"));
            auto& compactBrowser = dynamic_cast<PresetBrowser&> (child (*compact, "presetBrowser"));
            auto& soundsPanel = dynamic_cast<SoundsPanel&> (child (*view, "soundsPanel"));
            auto& melody = dynamic_cast<MelodyPanel&> (child (*view, "melodyPanel"));
            auto& sequence = dynamic_cast<SequencePage&> (child (*view, "sequencePage"));
            auto& compactMelody = dynamic_cast<MelodyPanel&> (child (*compact, "melodyPanel"));
            auto& onlinePanel = dynamic_cast<OnlinePanel&> (child (*view, "onlinePanel"));
            const auto dialogText = [&]
            {
                test::pumpMessages (20);
                auto* dialog = dynamic_cast<WindowDialog*> (juce::Component::getCurrentlyModalComponent());
                return dialog != nullptr ? dialog->getMessage() : juce::String();
            };
            const auto press = [] (juce::Component& chip, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
            {
                const juce::Point<float> at { 20.0f, 10.0f };
                chip.mouseDown (test::mouseEventFor (chip, at, at, button));
                chip.mouseUp (test::mouseEventFor (chip, at, at, button));
            };
            const auto clickButton = [] (juce::Component& button)
            {
                dynamic_cast<juce::Button&> (button).triggerClick();
                test::pumpMessages (20);
            };
            // The "Save" dialog with a name typed and its "Save" pressed; a question to replace
            // a preset of that name answered "Replace".
            const auto saveAs = [&] (const juce::String& name)
            {
                clickButton (child (*view, "save"));
                auto* dialog = dynamic_cast<WindowDialog*> (juce::Component::getCurrentlyModalComponent());
                ASSERT_NE (dialog, nullptr);
                dialog->getTextEditor ("name")->setText (name);
                for (auto* c : dialog->getChildren())
                    if (auto* b = dynamic_cast<juce::TextButton*> (c); b != nullptr && b->getButtonText() == "Save")
                        b->triggerClick();
                test::pumpMessages (20);
            };
            const auto replaceWhenAsked = [&]
            {
                auto* question = dynamic_cast<WindowDialog*> (juce::Component::getCurrentlyModalComponent());
                if (question == nullptr || ! question->getMessage().endsWith ("Replace it?"))
                    return;
                for (auto* c : question->getChildren())
                    if (auto* b = dynamic_cast<juce::TextButton*> (c); b != nullptr && b->getButtonText() == "Replace")
                        b->triggerClick();
                test::pumpMessages (20);
            };
            const auto starOther = [&] (PresetBrowser& which)
            {
                which.rescan();
                const auto& shown = which.getShownEntries();
                for (size_t i = 0; i < shown.size(); ++i)
                    if (shown[i].file.getFileNameWithoutExtension() == "Other")
                        which.listBoxItemClicked ((int) i, test::mouseEventFor (which, { 10.0f, 20.0f }, { 10.0f, 20.0f },
                                                                              juce::ModifierKeys::leftButtonModifier));
            };
            const auto rendered = [&] (const RenderStates::Progress& state) { return state.status.load() != renderRunning; };
            const auto framesOf = [&] (bool inCompact)
            {
                test::pumpMessages (10);
                if (inCompact)
                    compact->advanceFrame();
                else
                    view->advanceFrame();
                return true;
            };
            const auto notice = [&] { return noticeOf (*view); };
            const auto compactNotice = [&] { return noticeOf (*compact); };

            const juce::String replaceKept = "A preset named Kept exists. Replace it?";
            const Writer writers[] {
                { "the Save dialog, a new name", [&] { saveAs ("Brand New"); }, [] { return true; }, dialogText,
                  "A preset named Brand New exists. Replace it?", false },
                { "the Save dialog, over a preset", [&] { saveAs ("Kept"); replaceWhenAsked(); }, [] { return true; }, dialogText, "", true },
                { "the heart", [&] { clickButton (child (*view, "favourite")); }, [] { return true; }, dialogText, "*", false },
                { "the second heart", [&] { clickButton (child (*view, "secondFavourite")); }, [] { return true; }, dialogText, "*", false },
                { "the sound list's heart", [&]
                  {
                      soundsPanel.refresh();
                      const auto x = (float) soundsPanel.getList().getVisibleRowWidth() - 30.0f;
                      soundsPanel.listBoxItemClicked (0, test::mouseEventFor (soundsPanel, { x, 20.0f }, { x, 20.0f },
                                                                             juce::ModifierKeys::leftButtonModifier));
                      test::pumpMessages (20);
                  }, [] { return true; }, dialogText, "*", false },
                { "the browser's star", [&] { starOther (browser); }, [] { return true; }, notice, "", true },
                { "the compact view's browser's star", [&] { starOther (compactBrowser); }, [] { return true; }, compactNotice, "", true },
                { "the theme", [&] { applyThemeMenuResult (3, &settings.themeButton); }, [] { return true; }, notice, "", true },
                { "the game's chip", [&] { press (child (*view, "exportChip")); },
                  [&] { return rendered (processor->renders.game) && framesOf (false); }, notice, "", false },
                { "the Settings page's chip", [&] { press (*settingsChip); },
                  [&] { return rendered (processor->renders.game) && framesOf (false); }, notice, "", false },
                { "Export game as audio", [&] { view->runMainMenuItem (exportGameItem); },
                  [&] { return rendered (processor->renders.game) && framesOf (false); }, notice, "", false },
                { "the loop's Render WAV", [&] { press (sequence.getWavChip()); },
                  [&] { return rendered (processor->renders.loop) && framesOf (false); }, notice, "", false },
                { "the capture's Render WAV", [&] { press (melody.getWavChip()); },
                  [&] { return rendered (processor->renders.loop) && framesOf (false); }, notice, "", false },
                { "the capture's Drag MIDI", [&] { press (melody.getMidiChip()); }, [&] { return framesOf (false); }, notice, "", false },
                { "the loop's Drag MIDI", [&] { press (sequence.getMidiChip()); }, [&] { return framesOf (false); }, notice, "", false },
                { "the compact view's Drag MIDI", [&] { press (compactMelody.getMidiChip()); }, [&] { return framesOf (true); },
                  compactNotice, "", false },
                { "the safety log, at a guard trip", [&]
                  {
                      ++processor->fromAudio.guardTrips;
                      processor->handleAsyncUpdate();
                  }, [&] { return framesOf (false); }, notice, "", false },
                { "the online display name", [&]
                  {
                      onlinePanel.open();
                      clickButton (child (onlinePanel, "nameButton"));
                      auto& name = dynamic_cast<juce::TextEditor&> (child (onlinePanel, "nameEditor"));
                      name.setText ("Zoe");
                      name.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                      test::pumpMessages (20);
                  }, [] { return true; }, [&] { return onlinePanel.getNotice(); }, "", true },
                { "the record of the online game joined", [&]
                  {
                      const auto code = server.createRoom ("Bob", false);
                      processor->getOnlineClient().setServerAddress (server.baseUrl());
                      onlinePanel.open();
                      dynamic_cast<juce::TextEditor&> (child (onlinePanel, "codeEditor")).setText (juce::String (code));
                      clickButton (child (onlinePanel, "joinButton"));
                  }, [&] { return processor->isOnlineGameRunning() && framesOf (false); }, notice, "", true },
                // The standalone program's "Save current state...", which only its own window
                // offers, has its rows beside that window's tests (StandaloneStateAgainst).
            };
            if (row >= std::size (writers))
                break;
            const auto& writer = writers[row];
            SCOPED_TRACE (juce::String (test::nameOf (obstacle)) + ": " + writer.label);

            // What the writers need first: two moves, notes played, a render of each kind's
            // other source, and the user's files.
            ASSERT_TRUE (processor->tryUserMove (12, 28));
            ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.plyCountAtomic.load() == 2; }, 30000));
            for (int i = 0; i < 4; ++i)
            {
                processor->fromAudio.capture.write ({ 0.5 * i, 60 + i, 0.8f, true });
                processor->fromAudio.capture.write ({ 0.5 * i + 0.25, 60 + i, 0.0f, false });
            }
            ASSERT_NO_FATAL_FAILURE (makeTheUsersFiles (*processor));
            view->advanceFrame();
            compact->advanceFrame();   // the views have looked: a notice from now on is shown

            scene.meet();
            const auto before = scene.files();
            writer.use();
            EXPECT_TRUE (test::pumpUntil (writer.done, 30000)) << "the write never ended";
            const auto said = writer.said();
            const auto after = scene.files();
            scene.leave();

            EXPECT_TRUE (scene.keptOrWhole (before, after, writer.replacesByDesign));
            if (scene.failsEveryWrite())
                EXPECT_TRUE (said.contains (scene.reason())) << "said: " << said;
            else if (obstacle == test::WriteObstacle::nameTakenMeanwhile && writer.saysWhenTaken == "*")   // a heart names the sound playing
                EXPECT_TRUE (said.startsWith ("A preset named ") && said.endsWith (" exists. Replace it?")) << "said: " << said;
            else
                EXPECT_EQ (said, obstacle == test::WriteObstacle::nameTakenMeanwhile ? writer.saysWhenTaken : juce::String());

            if (auto* dialog = juce::Component::getCurrentlyModalComponent())
                dialog->exitModalState (0);
            test::pumpMessages (20);
            processor->getOnlineClient().leaveGame();
            test::pumpUntil ([&] { return OnlineClientInternals::jobsQueuedOrRunning (processor->getOnlineClient()) == 0; }, 8000);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Obstacles, EveryWriter,
                          ::testing::Values (test::WriteObstacle::readOnly, test::WriteObstacle::diskFull,
                                             test::WriteObstacle::nameTakenMeanwhile, test::WriteObstacle::noLinksNorNoReplaceRename),
                          test::caseNameOf);

} // namespace
} // namespace tavrel
