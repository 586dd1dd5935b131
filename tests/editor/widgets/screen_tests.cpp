// The widgets in a window on the test display, driven by mouse gestures as the system
// delivers them: knob and wheel drags, tabs and switches, the export chip, the menus of
// MIDI learn and of the themes, the sound list and the chips.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/fake_game_export.h"
#include "tests/support/editor/on_screen.h"

#include "editor/look/theme_menu.h"
#include "editor/midi_learn/learnable_slider.h"
#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/overlays/sounds_panel.h"
#include "editor/panels/instrument_bar.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/icon_button.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/tab_strip.h"
#include "editor/widgets/value_formatters.h"
#include "editor/widgets/wheel.h"

#include "editor/sound_tabs/fx_rack.h"
#include "editor/widgets/desktop_actions.h"
#include "editor/widgets/tile_select.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

using test::GestureWatch;

using test::OnScreen;

// ---------------------------------------------------------------- knobs and wheels
TEST_F (OnScreen, AKnobFollowsADragAsOneGestureAndADoubleClickResetsIt)
{
    test::Stage stage (120, 130);
    // The knob binds itself to the "reverb" parameter by id, so the test can read each result from
    // the parameter as well as from the widget.
    LabeledKnob knob (processor->parameters, "reverb", "Reverb", formatPercent);
    stage.place (knob, { 10, 10, 100, 110 });
    test::ScreenWindow window (stage);
    const GestureWatch gestures (parameter ("reverb"));
    // The slider's centre is relative to the knob, while the window takes stage coordinates, so
    // the knob's own position is added.
    const auto middle = centreOf (knob.getSlider()) + knob.getPosition().toFloat();

    // 180 pixels cover the whole range, up or to the right.
    window.drag (middle, middle + juce::Point<float> (0.0f, -36.0f));
    // 36 of 180 pixels is a fifth of the range, so the default 0.5 rises to 0.7.
    EXPECT_NEAR (realValue ("reverb"), 0.7f, 0.01f);
    // This drag starts from the same point but carries on from 0.7: 18 pixels left take off a
    // tenth and leave 0.6. The position pressed does not itself set a value.
    window.drag (middle, middle + juce::Point<float> (-18.0f, 0.0f));
    EXPECT_NEAR (realValue ("reverb"), 0.6f, 0.01f);
    // One begin and one end per drag, however many move events it holds. The tally is read before
    // the double click, so whatever that adds stays out of it.
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
    EXPECT_EQ (knob.valueText(), "60%");
    EXPECT_TRUE (knob.getSlider().getProperties().contains ("spark"));

    window.doubleClick (middle);
    EXPECT_NEAR (realValue ("reverb"), 0.5f, 1.0e-4f);
}

TEST_F (OnScreen, ThePitchWheelSpringsBackAndTheModulationWheelStays)
{
    test::Stage stage (100, 102);
    // The wheels hold no parameter. They report through their callbacks to the processor's
    // setters, and the test reads the values at the far end, in these two fields.
    auto& pitchValue = processor->toAudio.screenPitchWheel;
    auto& modValue = processor->toAudio.screenModWheel;
    // The first argument is what sets the two wheels apart here: true springs back on release,
    // false stays. The last two arguments are the range.
    Wheel pitch (true, [this] (float value) { processor->setScreenPitchWheel (value); }, -1.0f, 1.0f);
    Wheel mod (false, [this] (float value) { processor->setScreenModWheel (value); }, 0.0f, 1.0f);
    stage.place (pitch, { 10, 10, 26, 82 });
    stage.place (mod, { 52, 10, 26, 82 });
    test::ScreenWindow window (stage);

    const auto top = centreOf (pitch);
    window.press (top);
    window.dragTo (top - juce::Point<float> (0.0f, 82.0f));   // a whole height: 2.6 ranges, held at the top
    EXPECT_FLOAT_EQ (pitchValue.load(), 1.0f);
    // A full range takes 82 / 1.3, about 63 pixels, so 41 / 1.3, about 31.5 pixels below the
    // press, is half of the range from -1 to 1: from the centre 0 down to -1.
    window.dragTo (top + juce::Point<float> (0.0f, 41.0f / 1.3f));
    EXPECT_NEAR (pitchValue.load(), -1.0f, 1.0e-4f);
    window.release();
    // The spring back has to reach the processor too. If the wheel moved only its own value, the
    // sound would stay bent after the release.
    EXPECT_FLOAT_EQ (pitchValue.load(), 0.0f);
    EXPECT_FLOAT_EQ (pitch.getValue(), 0.0f);

    const auto modMiddle = centreOf (mod);
    window.drag (modMiddle, modMiddle - juce::Point<float> (0.0f, 41.0f / 1.3f));   // half the range
    EXPECT_NEAR (modValue.load(), 0.5f, 1.0e-4f);
    // A quarter of the 63-pixel range adds 0.25 to the 0.5 left by the first drag. Both drags
    // press at the same point, so the sum shows that the movement counts and not the place.
    window.drag (modMiddle, modMiddle - juce::Point<float> (0.0f, 82.0f / 1.3f / 4.0f));
    EXPECT_NEAR (modValue.load(), 0.75f, 1.0e-4f);   // on from where it stayed
}

// ---------------------------------------------------------------- tabs and switches
TEST_F (OnScreen, TabsReportOnlyANewSelection)
{
    test::Stage stage (420, 60);
    // Five tabs share 400 pixels, 80 each, so the tab with index i is centred at x = 10 + 80 * (i
    // + 0.5).
    TabStrip tabs ({ "Synth", "FX", "Modulation", "Macros", "Melody" }, TabStrip::underline);
    stage.place (tabs, { 10, 10, 400, 30 });
    juce::Array<int> selected;
    tabs.onSelect = [&selected] (int index) { selected.add (index); };
    test::ScreenWindow window (stage);

    // 2.5 tab widths into the strip is the middle of index 2. The next click, at 2.2 widths, is
    // elsewhere on the same tab and must not be reported again.
    window.click ({ 10.0f + 80.0f * 2.5f, 25.0f });
    window.click ({ 10.0f + 80.0f * 2.2f, 25.0f });   // the selected tab again
    window.rightClick ({ 10.0f + 80.0f * 4.5f, 25.0f });
    // Three clicks give two reports: the repeated tab is silent, and the right button selects
    // index 4 just as the left one would.
    EXPECT_EQ (selected, juce::Array<int> ({ 2, 4 }));
    EXPECT_EQ (tabs.getSelectedIndex(), 4);

    window.moveTo ({ 10.0f + 80.0f * 1.5f, 25.0f });
    EXPECT_EQ (tabs.getHoverIndex(), 1);
    // The strip ends at y = 40, so y = 55 is on the stage below it and the hover must fall back to
    // -1.
    window.moveTo ({ 200.0f, 55.0f });
    EXPECT_EQ (tabs.getHoverIndex(), -1);
}

TEST_F (OnScreen, ASwitchSetsItsParameterAsOneGesture)
{
    test::Stage stage (320, 50);
    // The captions stand in the order of the parameter's values, so a segment's index is also the
    // value it sets.
    Segmented mode (parameter ("rhythmMode"), { "Auto", "Gate", "Pump", "Filter", "Pan", "Arp", "Off" });
    stage.place (mode, { 5, 10, 280, 30 });
    test::ScreenWindow window (stage);
    const GestureWatch gestures (parameter ("rhythmMode"));

    // Seven segments in 280 pixels are 40 wide each; 3.5 widths in is the middle of index 3,
    // "Filter".
    window.click ({ 5.0f + 40.0f * 3.5f, 25.0f });
    EXPECT_EQ (realValue ("rhythmMode"), 3.0f);
    EXPECT_EQ (mode.getSelectedIndex(), 3);
    // The segments end at x = 285, so this click is one pixel inside the right edge and must still
    // land on the last segment, index 6.
    window.click ({ 284.0f, 25.0f });
    EXPECT_EQ (mode.getSelectedIndex(), 6);
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
}

// ---------------------------------------------------------------- MIDI learn through the controls
TEST_F (OnScreen, ARightClickOpensTheLearnMenuAndLeavesTheSliderAlone)
{
    test::Stage stage (300, 100);
    LearnableSlider strength;
    juce::Slider plain;
    // The cast gives the braced list a single element type. With a LearnableSlider pointer beside
    // a Slider pointer, its type could not be deduced.
    for (auto* slider : { (juce::Slider*) &strength, &plain })
    {
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }
    // The attachment gives this slider its range and value from "elo"; the plain one gets the same
    // kind of range by hand below. It is declared after the slider so that it is destroyed first,
    // as it must let go of a slider that still exists.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor->parameters, "elo", strength);
    plain.setRange (400.0, 2400.0);
    plain.setValue (1200.0);
    stage.place (strength, { 10, 10, 262, 28 });
    stage.place (plain, { 10, 60, 262, 28 });
    // The hook has to be kept in a variable: it listens only as long as it lives.
    const auto hook = makeMidiLearnHook (*processor, strength, "elo", "Strength");
    test::ScreenWindow window (stage);
    const GestureWatch gestures (parameter ("elo"));

    // The framework's own slider jumps to a right click; this one only opens the menu.
    window.rightClick ({ 230.0f, 74.0f });
    // The click is 220 pixels into a slider 262 wide, about 84 percent of the way from 400 to
    // 2400, so the value jumps from 1200 to somewhere near 2080. The learnable slider is clicked
    // at the same x, where a jump would show just as clearly.
    EXPECT_GT (plain.getValue(), 2000.0);
    EXPECT_EQ (test::openMenuWindow(), nullptr);

    window.rightClick ({ 230.0f, 24.0f });
    auto* menu = test::openMenuWindow();
    ASSERT_NE (menu, nullptr);
    test::savePicture (test::paintComponent (*menu, 2.0f), "midi-learn-menu-strength");
    EXPECT_FLOAT_EQ (realValue ("elo"), 1200.0f);
    // An unchanged value is not enough: an empty gesture would still tell the host that the
    // parameter had been touched.
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (gestures.ended, 0);
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu's window goes away while messages are pumped. Without the wait, the next click
    // could meet the open menu instead of the slider.
    test::pumpUntil ([] { return test::openMenuWindow() == nullptr; });

    window.click ({ 230.0f, 24.0f });   // the left button still moves it
    EXPECT_GT (realValue ("elo"), 2000.0f);
    EXPECT_EQ (test::openMenuWindow(), nullptr);
}

TEST_F (OnScreen, AButtonsHookOpensTheMenuOnTheRightButtonOnly)
{
    test::Stage stage (200, 60);
    juce::TextButton reroll ("Reroll");
    int clicks = 0;
    reroll.onClick = [&clicks] { ++clicks; };
    stage.place (reroll, { 10, 10, 88, 32 });
    // Not const, unlike the slider's hook above, because the test destroys it early to see the
    // listening end.
    auto hook = makeMidiLearnHook (*processor, reroll, "action:reroll", "Reroll");
    test::ScreenWindow window (stage);

    window.click (centreOf (reroll));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (test::openMenuWindow(), nullptr);

    window.rightClick (centreOf (reroll));
    // The right button must not count as a click on the button, or opening the menu would also run
    // the action.
    EXPECT_EQ (clicks, 1);
    // Menu items are counted from 1, and the first one arms learning for the id that was given to
    // the hook.
    test::pickFromOpenMenu (1);
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "action:reroll");

    // A hook gone first stops listening; the button goes on clicking.
    hook.reset();
    window.rightClick (centreOf (reroll));
    EXPECT_EQ (test::openMenuWindow(), nullptr);
}

TEST_F (OnScreen, AKnobIsLearnedMovedForgottenAndResetThroughItsMenu)
{
    test::Stage stage (120, 130);
    LabeledKnob knob (processor->parameters, "tone", "Tone", formatHertz);
    stage.place (knob, { 10, 10, 100, 110 });
    test::ScreenWindow window (stage);
    const auto onKnob = centreOf (knob);

    // Arming from the menu: the knob shows the ring until a controller moves.
    window.rightClick (onKnob);
    ASSERT_NE (test::openMenuWindow(), nullptr);
    test::savePicture (test::paintComponent (*test::openMenuWindow(), 2.0f), "midi-learn-menu-knob");
    test::pickFromOpenMenu (1);
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "tone");
    test::savePicture (test::paintComponent (stage, 2.0f), "midi-learn-knob-armed");

    moveController (1, 100);    // the modulation wheel is never learned
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "tone");
    // The value 0 is enough: a controller is learned from the message itself, not from a change in
    // its value. Learning also disarms, so a later controller cannot take the knob over.
    moveController (20, 0);
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "");
    EXPECT_EQ (processor->getMidiCcFor ("tone"), 20);

    // The learned controller moves the knob.
    moveController (20, 127);
    // 127 is the highest controller value and maps to the top of the range, 16000 Hz. The
    // parameter, the slider and the text are checked apart, since each could lag behind the
    // others.
    EXPECT_FLOAT_EQ (realValue ("tone"), 16000.0f);
    EXPECT_DOUBLE_EQ (knob.getSlider().getValue(), 16000.0);
    EXPECT_EQ (knob.valueText(), "16.0 kHz");
    test::savePicture (test::paintComponent (stage, 2.0f), "midi-learn-knob-learned");

    // "Forget CC 20" is the second item now.
    window.rightClick (onKnob);
    test::pickFromOpenMenu (2);
    // -1 stands for no controller. The message that follows would pull the knob to the bottom if
    // the link were still there; the value has to stay at 16000.
    EXPECT_EQ (processor->getMidiCcFor ("tone"), -1);
    moveController (20, 0);
    EXPECT_FLOAT_EQ (realValue ("tone"), 16000.0f);

    // "Reset to default", with nothing to forget, is the second item again.
    window.rightClick (onKnob);
    test::pickFromOpenMenu (2);
    // The same item number now does another thing, because the entry for forgetting exists only
    // while a controller is learned. Tests that pick by number depend on this state.
    EXPECT_FLOAT_EQ (realValue ("tone"), 2500.0f);
    EXPECT_EQ (knob.valueText(), "2.5 kHz");
}

TEST_F (OnScreen, ChoosingLearnAgainCancels)
{
    test::Stage stage (120, 130);
    LabeledKnob knob (processor->parameters, "release", "Release", formatTime);
    stage.place (knob, { 10, 10, 100, 110 });
    test::ScreenWindow window (stage);

    window.rightClick (centreOf (knob));
    test::pickFromOpenMenu (1);
    // A fatal check, because the first item cancels only while this target is armed; otherwise it
    // would arm it instead.
    ASSERT_EQ (processor->getArmedMidiLearnTarget(), "release");
    window.rightClick (centreOf (knob));
    test::pickFromOpenMenu (1);   // "Cancel MIDI learn"
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "");
    // With nothing armed, a moving controller is not learned, which shows that the cancel took
    // effect in the processor and not just in the menu.
    moveController (21, 90);
    EXPECT_EQ (processor->getMidiCcFor ("release"), -1);
}

// ---------------------------------------------------------------- the export chip
class ExportChipOnScreen : public OnScreen
{
protected:
    // The chip is built on this object and reads it afresh as the tests change its state, file and
    // lock. It is therefore declared before the chip, so that it is built earlier and destroyed
    // later.
    test::FakeGameExport gameExport;
    test::Stage stage { 120, 60 };
    ExportChip chip { gameExport };
    juce::StringArray dragged, revealed;
    juce::File wav = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("game.wav");

    void SetUp() override
    {
        stage.place (chip, { 10, 10, 88, 40 });
        // Both desktop actions are replaced by recorders, so no real drag or file manager starts
        // and the tests can count the paths handed out.
        chip.startFileDrag = [this] (const juce::File& file) { dragged.add (file.getFullPathName()); };
        chip.revealFile = [this] (const juce::File& file) { revealed.add (file.getFullPathName()); return juce::Result::ok(); };
        // The chip hands out only a file that exists, so one is written; these four letters
        // suffice, as the content plays no part. If the write fails, the fatal check keeps the
        // test body from running.
        ASSERT_TRUE (wav.replaceWithText ("RIFF"));
        gameExport.state = GameExport::finished;
        gameExport.file = wav.getFullPathName();
    }

    juce::Point<float> middle() const { return centreOf (chip); }
    // The offset is purely horizontal, so the number of pixels is exactly the distance from the
    // press that the chip measures.
    juce::Point<float> right (float pixels) const { return middle() + juce::Point<float> (pixels, 0.0f); }
};

TEST_F (ExportChipOnScreen, AFinishedExportIsDraggedOutOnceFromSixPixels)
{
    test::ScreenWindow window (stage);

    // Five pixels fall between the two thresholds: from 4 on the release is no longer a click, but
    // a drag starts only at 6. So neither the file nor a new export results.
    window.drag (middle(), right (5.0f));
    EXPECT_TRUE (dragged.isEmpty());
    EXPECT_EQ (gameExport.exportsStarted, 0);   // a short drag released is no click

    window.press (middle());
    window.dragTo (right (6.0f));
    // Two more events at or beyond the threshold in the same press. Each could start another drag
    // if the chip did not remember that the file is already out.
    window.dragTo (right (30.0f));
    window.dragTo (right (6.0f));
    window.release();
    EXPECT_EQ (dragged, juce::StringArray (wav.getFullPathName()));
    EXPECT_EQ (gameExport.exportsStarted, 0);
}

TEST_F (ExportChipOnScreen, ARightClickShowsTheFileAndALeftClickExportsAgain)
{
    test::ScreenWindow window (stage);
    window.rightClick (middle());
    EXPECT_EQ (revealed, juce::StringArray (wav.getFullPathName()));
    EXPECT_EQ (gameExport.exportsStarted, 0);

    window.click (middle());
    // The finished file does not block a new export: the click starts one, and the chip goes over
    // to showing its progress.
    EXPECT_EQ (gameExport.exportsStarted, 1);
    EXPECT_EQ (chip.chipText(), "0%");

    window.click (middle());   // while it runs
    // The earlier file still exists on disk, but during an export it must not be dragged out, as
    // the chip goes by the state and not just by the file.
    window.drag (middle(), right (20.0f));
    EXPECT_EQ (gameExport.exportsStarted, 1);
    EXPECT_TRUE (dragged.isEmpty());

    // A failed export makes the chip clickable again, so the count goes from 1 to 2.
    gameExport.state = GameExport::failed;
    window.click (middle());
    EXPECT_EQ (gameExport.exportsStarted, 2);
}

TEST_F (ExportChipOnScreen, ADragThatLostItsMouseUpDoesNotSwallowTheNextClick)
{
    test::ScreenWindow window (stage);

    // The desktop took the drag and the chip never heard the button go up.
    const juce::Point<float> inChip { 44.0f, 20.0f };
    // These events go straight to the chip in its own coordinates, where (44, 20) is the centre of
    // its 88 by 40 pixels. The window helper is bypassed because its drag would also deliver the
    // release that has to be left out.
    chip.mouseDown (test::mouseEventFor (chip, inChip, inChip, juce::ModifierKeys::leftButtonModifier));
    chip.mouseDrag (test::mouseEventFor (chip, inChip + juce::Point<float> (12.0f, 0.0f), inChip, juce::ModifierKeys::leftButtonModifier));
    // Makes sure the first gesture really ended in a hand-out; without it the click below would
    // prove nothing.
    ASSERT_EQ (dragged.size(), 1);

    // The new press must clear what the lost gesture left behind. If the old distance still
    // counted, this release would be no click and the export count would stay at 0.
    window.click (middle());
    EXPECT_EQ (gameExport.exportsStarted, 1);
}

TEST_F (ExportChipOnScreen, NothingIsDraggedOutWhenLockedOrWithoutTheFile)
{
    test::ScreenWindow window (stage);
    // The export is still finished and its file still there, so the lock alone has to stop the
    // drag.
    gameExport.locked = true;
    window.drag (middle(), right (20.0f));
    EXPECT_TRUE (dragged.isEmpty());
    window.click (middle());
    EXPECT_EQ (gameExport.exportsStarted, 0);   // asked, and refused

    gameExport.locked = false;
    // Four paths that name no usable file: one that does not exist, a folder, an empty path, and a
    // bare name without its folder. The last shows that a relative name is turned down even though
    // a file called that was written in SetUp.
    for (const auto& missing : { wav.getSiblingFile ("gone.wav").getFullPathName(), wav.getParentDirectory().getFullPathName(),
                                 juce::String(), juce::String ("game.wav") })
    {
        gameExport.file = missing;
        window.drag (middle(), right (20.0f));
        window.rightClick (middle());
    }
    EXPECT_TRUE (dragged.isEmpty());
    EXPECT_TRUE (revealed.isEmpty());
}

// ---------------------------------------------------------------- the theme menu
TEST_F (OnScreen, TheThemeMenuChangesTheThemeOfEveryWindow)
{
    // Starts the test from theme 1, the index expected after the menu is dismissed. Declared
    // first, it is destroyed last, after the window and the stage.
    const test::ScopedTheme restore (1);
    test::Stage stage (200, 60);
    IconButton palette (IconButton::theme);
    palette.onClick = [&palette] { showThemeMenu (palette); };
    stage.place (palette, { 10, 10, 30, 30 });
    test::ScreenWindow window (stage);
    // Painted before any choice, as the reference for the comparison after the theme has changed.
    const auto before = test::paintComponent (stage);

    window.click (centreOf (palette));
    auto* menu = test::openMenuWindow();
    ASSERT_NE (menu, nullptr);
    test::savePicture (test::paintComponent (*menu, 2.0f), "theme-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpUntil ([] { return test::openMenuWindow() == nullptr; });
    EXPECT_EQ (getCurrentThemeIndex(), 1);

    window.click (centreOf (palette));
    // Menu items count from 1 and themes from 0, so item 6 is theme 5. The choice is stored by
    // name, as the file's text shows.
    test::pickFromOpenMenu (6);
    EXPECT_EQ (getCurrentThemeIndex(), 5);
    EXPECT_EQ (themeFile().loadFileAsString(), "Blood Moon");
    EXPECT_TRUE (test::imagesDiffer (before, test::paintComponent (stage)));

    window.click (centreOf (palette));
    ASSERT_NE (test::openMenuWindow(), nullptr);
    test::savePicture (test::paintComponent (*test::openMenuWindow(), 2.0f), "theme-menu-blood-moon");
}

// ---------------------------------------------------------------- the sound list and the chips
TEST_F (OnScreen, SoundRowsAreLoadedMorphedAndSavedByTheirButtons)
{
    test::Stage stage (760, 680);
    SoundsPanel panel (*processor);
    stage.place (panel, stage.getLocalBounds());
    panel.refresh();
    // As the full view saves: the preset written, the list read again.
    panel.onSaveAsPreset = [this, &panel] (const juce::String& name)
    {
        EXPECT_TRUE (processor->savePresetFile (name));
        panel.refresh();
    };
    // Fatal, because the row clicks and the name below rely on there being a first sound.
    ASSERT_EQ (panel.getSounds().size(), 1u);   // the start position's
    test::ScreenWindow window (stage);
    const auto list = panel.getList().getBounds().toFloat();
    // The buttons are located from the right edge of a row 688 pixels wide, 26 pixels below the
    // top of the list, in the first row. An offset of 144, for example, gives x = 544 within the
    // list.
    const auto row = [&list] (float fromRight) { return juce::Point<float> (list.getX() + 688.0f - fromRight, list.getY() + 26.0f); };
    // A copy, not a reference: saving refreshes the panel, which may rebuild the list this name
    // comes from.
    const auto name = panel.getSounds()[0].name;

    window.click (row (144.0f));   // "B"
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.morphTargetName, name);
    // Choosing a morph target is not loading, so no row may be marked as loaded yet.
    EXPECT_EQ (panel.getLoadedRow(), -1);

    window.click (row (84.0f));   // "Load"
    EXPECT_EQ (panel.getLoadedRow(), 0);
    // Loading a row also switches "lock" on.
    EXPECT_EQ (realValue ("lock"), 1.0f);

    window.click (row (30.0f));   // the heart
    // Saving does not have to be done when the click returns, so messages are pumped until the
    // refreshed panel lists the name. The processor's own list is then checked for the file.
    EXPECT_TRUE (test::pumpUntil ([&] { return panel.getPresetNames().contains (name); }));
    EXPECT_TRUE (processor->getPresetFiles().contains (getPresetsFolder().getChildFile (name + ".tavrelpreset")));

    window.click ({ 5.0f, 5.0f });   // outside the card
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (OnScreen, ChipsLightUnderTheMouseAndToggleOnRelease)
{
    test::Stage stage (400, 250);
    InstrumentBar bar (*processor, 7);
    stage.place (bar, { 12, 10, 376, 230 });
    test::ScreenWindow window (stage);
    // Chip bounds are relative to the bar, so the bar's position is added to reach stage
    // coordinates.
    const auto chip = [&bar] (size_t index) { return bar.getChipBounds()[index].getCentre() + bar.getPosition().toFloat(); };

    window.moveTo (chip (3));
    EXPECT_EQ (bar.getHoverChip(), 3);
    window.click (chip (3));   // "Bell"
    // The mask's bits do not follow the order of the chips: chip 3 sets bit 2 and chip 1 sets bit
    // 17. A click adds its own bit and leaves the others, giving 4 + 131072 after the second one.
    EXPECT_EQ (processor->published.categoryMask.load(), 1ull << 2);
    window.click (chip (1));   // "808"
    EXPECT_EQ (processor->published.categoryMask.load(), (1ull << 2) | (1ull << 17));
    window.click (chip (35));   // "Clear"
    EXPECT_EQ (processor->published.categoryMask.load(), 0u);
    // The bar ends at x = 388 and y = 240, so this point is just outside it and no chip may stay
    // lit.
    window.moveTo ({ 395.0f, 245.0f });
    EXPECT_EQ (bar.getHoverChip(), -1);
}

// ---------------------------------------------------------------- what the pages share
TEST_F (OnScreen, ATileClickIsOneCompleteGestureAndTheGapsTakeNone)
{
    test::Stage stage (720, 170);
    // The painter draws nothing, since this test is about the mouse and the parameter alone.
    TileSelect tiles (parameter ("rhythmMode"), { "Auto", "Gate", "Pump", "Filter", "Pan", "Arp", "Off" }, {},
                      [] (juce::Graphics&, int, juce::Rectangle<float>, juce::Colour) {}, 7);
    stage.place (tiles, { 10, 10, 700, 150 });
    test::ScreenWindow window (stage);
    const GestureWatch gestures (parameter ("rhythmMode"));
    const auto tileCentre = [&tiles] (int index) { return tiles.getPosition().toFloat() + tiles.tileBounds (index).getCentre(); };

    window.moveTo (tileCentre (4));
    EXPECT_EQ (tiles.getHoverIndex(), 4);
    window.click (tileCentre (4));
    EXPECT_EQ (realValue ("rhythmMode"), 4.0f);
    EXPECT_EQ (tiles.getSelectedIndex(), 4);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    // The chosen tile again: another complete gesture for the same value.
    window.click (tileCentre (4));
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);

    // Between two tiles, and with the right button on a tile.
    window.click ({ 10.0f + 100.0f, 80.0f });
    // x = 110 is 100 pixels into the selector, the border between the first two cells. Each tile
    // is inset by 5 pixels in its cell, so the click falls into the gap and starts no gesture.
    EXPECT_EQ (gestures.begun, 2);
    window.rightClick (tileCentre (1));
    // The right button chooses a tile just as the left one does, and again as a complete gesture,
    // the third.
    EXPECT_EQ (realValue ("rhythmMode"), 1.0f);
    EXPECT_EQ (gestures.ended, 3);
}

TEST_F (OnScreen, TheRacksSwitchesAndFreezeSetTheirParameters)
{
    test::Stage stage (1300, 200);
    FxRack rack (*processor);
    stage.place (rack, { 10, 10, 1280, 176 });
    test::ScreenWindow window (stage);
    const GestureWatch gestures (parameter ("fxChorus"));

    // The bounds of the switches are taken as relative to the rack, so this fits only components
    // placed directly in it.
    const auto centreIn = [&rack] (const juce::Component& c) { return rack.getPosition().toFloat() + c.getBounds().getCentre().toFloat(); };
    // The click toggles, so the expected 0 holds only if the chorus starts switched on.
    ASSERT_EQ (realValue ("fxChorus"), 1.0f);
    window.click (centreIn (rack.getSections()[1]->toggle));
    EXPECT_EQ (realValue ("fxChorus"), 0.0f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
    window.click (centreIn (rack.getFreezeButton()));
    EXPECT_EQ (realValue ("freeze"), 1.0f);
}

TEST_F (OnScreen, TheSystemsDesktopCopiesTextToTheClipboard)
{
    // This uses the real actions, not recorders, and reads the text back through the framework, so
    // it replaces whatever the clipboard held.
    systemDesktopActions().copyText ("TAVREL-42");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "TAVREL-42");
}

} // namespace
} // namespace tavrel
