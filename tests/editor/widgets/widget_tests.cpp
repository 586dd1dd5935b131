// The shared widgets as they draw and keep their state, and the value formatters, signed
// percentages among them.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/fake_game_export.h"

#include "editor/theme/colour_themes.h"
#include "editor/widgets/icon_button.h"
#include "editor/widgets/labeled_knob.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/segmented.h"
#include "editor/widgets/signed_percent.h"
#include "editor/widgets/tab_strip.h"
#include "editor/widgets/value_formatters.h"
#include "editor/widgets/wheel.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace tavrel
{
namespace
{

// Checks the shared widgets in two ways: by reading back their state, and by painting them on a
// stage and counting the pixels near a theme colour inside a given area. Where a picture is
// painted at scale 2, component bounds are doubled before they are used to look into it. The tests
// step animated widgets themselves with animate(), so the position after a known number of steps
// can be worked out. Widgets bound to parameters get them from a processor that the fixture builds
// anew for each test.
TEST (ValueFormatters, WriteTheValueTexts)
{
    const struct
    {
        juce::String (*format) (double);
        // In the formatter's own unit: seconds for formatTime (0.25 gives 250 ms), hertz for
        // formatHertz, a fraction for formatPercent (0.5 gives 50%).
        double value;
        // The unit is chosen from the value before rounding: 0.9996 s is under one second, so it
        // reads 1000 ms, and 999.6 Hz reads 1000 Hz. The sign of formatSigned follows the rounded
        // number instead, so 0.4 and -0.4 both read as a bare 0.
        const char* text;
    } cases[] {
        { formatDecibels, -6.0, "-6.0 dB" },
        { formatDecibels, 0.04, "0.0 dB" },
        { formatTime, 0.25, "250 ms" },
        { formatTime, 0.9996, "1000 ms" },
        { formatTime, 1.0, "1.00 s" },
        { formatTime, 1.5, "1.50 s" },
        { formatHertz, 2500.0, "2.5 kHz" },
        { formatHertz, 150.0, "150 Hz" },
        { formatHertz, 999.6, "1000 Hz" },
        { formatHertz, 16000.0, "16.0 kHz" },
        { formatSigned, 2.0, "+2" },
        { formatSigned, 0.0, "0" },
        { formatSigned, -1.0, "-1" },
        { formatSigned, 0.4, "0" },
        { formatSigned, 0.6, "+1" },
        { formatSigned, -0.4, "0" },
        { formatMultiplier, 1.25, "x1.25" },
        { formatMultiplier, 2.0, "x2.00" },
        { formatPercent, 0.5, "50%" },
        { formatPercent, 0.005, "0%" },      // halves go to the even neighbour
        { formatPercent, 0.015, "2%" },
        { formatPercent, 0.025, "2%" },
    };
    // EXPECT_EQ does not stop the loop, so the rows after a failing one are still checked; the
    // streamed value tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.text) << c.value;
}

// ---------------------------------------------------------------- panels and icons
TEST (Panels, DrawTitleSubtitleOrABareCard)
{
    test::Stage stage (400, 250);
    Panel titled ("Opponent"), withSubtitle ("Groove"), bare ({});
    withSubtitle.subtitle = "locked to your project tempo";
    // Three cards 70 high with 10 above, between and below them fill the stage: 3 * (70 + 10) + 10
    // = 250.
    stage.place (titled, { 10, 10, 380, 70 });
    stage.place (withSubtitle, { 10, 90, 380, 70 });
    stage.place (bare, { 10, 170, 380, 70 });

    const auto pictures = test::paintLooks (stage, "panels");
    const auto sparkle = uiColours().accent;   // the title's sparkle, only on titled cards
    const auto image = test::paintComponent (stage);
    EXPECT_GT (test::countPixelsNear (image, titled.getBounds(), sparkle, 10), 10);
    // Zero is demanded here, so a border or background that comes close to the accent would break
    // this check although no sparkle is drawn.
    EXPECT_EQ (test::countPixelsNear (image, bare.getBounds(), sparkle, 10), 0);
}

// Each icon, unlit and lit.
class IconSheet : public test::Stage
{
public:
    // Cells of 40 hold a 30-pixel button with 10 to its left and above it; the last 10 closes the
    // sheet at the right and bottom, giving 410 by 90.
    IconSheet() : test::Stage (10 * 40 + 10, 2 * 40 + 10)
    {
        // Kinds are counted as integers and cast to the enum, so one with a value of 10 or more
        // stays off the sheet until this bound and the width above grow.
        for (int kind = 0; kind < 10; ++kind)
            for (int row = 0; row < 2; ++row)
            {
                // The two forms of a kind lie side by side: kind k is unlit at index 2 * k and lit
                // at 2 * k + 1. The heart test relies on this when it reads indexes 0 and 1.
                auto& button = buttons.emplace_back (std::make_unique<IconButton> ((IconButton::Kind) kind));
                button->active = row == 1;
                button->flipped = row == 1;
                place (*button, { 10 + 40 * kind, 10 + 40 * row, 30, 30 });
            }
    }

    // Held by pointer because the stage refers to the placed buttons: when the vector grows, the
    // pointers move and the buttons stay where they are.
    std::vector<std::unique_ptr<IconButton>> buttons;
};

TEST (IconButtons, DrawTheirIconsLitAndUnlit)
{
    IconSheet sheet;
    test::paintLooks (sheet, "icon-buttons");

    // A lit heart is filled with the accents; an unlit one is only outlined in the text colour.
    const auto& colours = uiColours();
    const auto image = test::paintComponent (sheet, 2.0f);
    // A 30-pixel button covers 60 pixels at scale 2; taking 6 off each side leaves the inner 48,
    // so its edge stays out of the count.
    const auto area = [] (const juce::Component& c) { return (c.getBounds() * 2).reduced (6); };
    const auto& unlitHeart = *sheet.buttons[0];
    const auto& litHeart = *sheet.buttons[1];
    EXPECT_TRUE (litHeart.isLit());
    EXPECT_GT (test::countPixelsNear (image, area (litHeart), colours.accent, 30), 10);
    EXPECT_EQ (test::countPixelsNear (image, area (unlitHeart), colours.accent, 30), 0);
}

TEST (IconButtons, AFlippedChevronIsTheChevronUpsideDown)
{
    test::Stage stage (30, 30);
    IconButton down (IconButton::panelToggle), up (IconButton::panelToggle);
    up.flipped = true;
    // Both buttons go on the same spot of one stage, so each is taken off after its picture; left
    // there, the first would show in the second's picture.
    const auto paintAlone = [&stage] (IconButton& button) {
        stage.place (button, { 0, 0, 30, 30 });
        auto image = test::paintComponent (stage, 4.0f);
        stage.removeChildComponent (&button);
        return image;
    };
    const auto pointingDown = paintAlone (down), pointingUp = paintAlone (up);

    // The button is drawn about its middle, so turning one picture upside down gives the other.
    juce::Image turned (juce::Image::ARGB, pointingDown.getWidth(), pointingDown.getHeight(), true);
    // The flip sends y to 120 - y, which keeps the turned picture inside an image of the same
    // size.
    juce::Graphics (turned).drawImageTransformed (pointingDown, juce::AffineTransform::verticalFlip ((float) pointingDown.getHeight()));
    // Guards the check below: if flipping changed nothing, a symmetrical icon would pass the
    // comparison without proving anything.
    EXPECT_TRUE (test::imagesDiffer (pointingDown, pointingUp));
    // The pictures are 30 * 4 = 120 pixels high. The band from 10 to 110 is centred on the middle,
    // so turning the picture maps the band onto itself.
    EXPECT_FALSE (test::imagesDiffer (turned.getClippedImage ({ 0, 10, 120, 100 }), pointingUp.getClippedImage ({ 0, 10, 120, 100 }), 40));
}

// ---------------------------------------------------------------- tabs and switches
TEST (TabStrips, PlaceTheIndicatorAtOnceThenGlide)
{
    TabStrip strip ({ "Play", "Edit", "Sequence", "Randomize", "Settings" }, TabStrip::underline);
    strip.setBounds (0, 0, 388, 34);
    strip.setSelectedIndex (3);
    // A negative position means that no indicator has been placed yet. The first animate() uses
    // this to jump to the selected tab.
    EXPECT_LT (strip.getShownPosition(), 0.0f);

    strip.animate();
    EXPECT_FLOAT_EQ (strip.getShownPosition(), 3.0f);   // no glide from tab 0

    strip.setSelectedIndex (1);
    strip.animate();
    // One step covers a quarter of the distance left: from 3 towards 1 that is 3 - 0.25 * 2 = 2.5.
    EXPECT_FLOAT_EQ (strip.getShownPosition(), 2.5f);   // a quarter of the way
    // The distance left shrinks from 1.5 by a quarter each step and is under 0.002 after 24 of
    // them. Without the snap about 0.000015 would remain after 40, too much for EXPECT_FLOAT_EQ.
    for (int frame = 0; frame < 40; ++frame)
        strip.animate();
    EXPECT_FLOAT_EQ (strip.getShownPosition(), 1.0f);   // snapped once within 0.002
}

TEST (TabStrips, FindTheTabUnderTheMouseWithinTheRow)
{
    TabStrip strip ({ "A", "B" }, TabStrip::pills);
    // Each of the two tabs gets 32 of the 64 pixels. The border belongs to the right-hand tab, so
    // 31.9 finds tab 0 and 32.0 tab 1, and positions outside the row go to the nearest tab.
    strip.setBounds (0, 0, 64, 24);
    const struct
    {
        float x;
        int tab;
    } cases[] { { -20.0f, 0 }, { 0.0f, 0 }, { 31.9f, 0 }, { 32.0f, 1 }, { 63.0f, 1 }, { 400.0f, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ (strip.indexAt (c.x), c.tab) << c.x;
}

// Each test runs on its own fixture object, so parameters set in one do not reach the next.
// Widgets made in a test body are destroyed before the processor they are bound to.
class ProcessorWidgets : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    // The pointer is dereferenced unchecked, and getParameter returns null for an ID it does not
    // know, so pass only IDs of existing parameters.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }

    // Takes the value in the parameter's own unit and normalises it, because setValueNotifyingHost
    // expects 0 to 1. Listeners are told, which is how bound widgets learn of the change.
    void setReal (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
};

class TabsAndSwitches : public test::Stage
{
public:
    explicit TabsAndSwitches (TavrelAudioProcessor& processor)
        : test::Stage (420, 170),
          vibeSwitch (*processor.parameters.getParameter ("vibe"), { "Hard", "Mixed", "Smooth" }),
          sideSwitch (*processor.parameters.getParameter ("playAs"), { "White", "Black" })
    {
        // Selections are made before the first animate(), which then places the indicators on them
        // at once. Selected afterwards, they would be painted in the middle of a glide.
        pages.setSelectedIndex (2);
        abStrip.setSelectedIndex (1);
        place (pages, { 10, 10, 400, 34 });
        place (abStrip, { 10, 56, 64, 24 });
        place (synthTabs, { 90, 56, 320, 26 });
        place (vibeSwitch, { 10, 96, 400, 30 });
        place (sideSwitch, { 10, 136, 140, 26 });
        for (auto* strip : { &pages, &abStrip, &synthTabs })
            strip->animate();
        vibeSwitch.animate();
        sideSwitch.animate();
    }

    TabStrip pages { { "Play", "Edit", "Sequence", "Randomize", "Settings" }, TabStrip::underline };
    TabStrip abStrip { { "A", "B" }, TabStrip::pills };
    TabStrip synthTabs { { "Oscillators", "Filter", "Envelopes", "Voice" }, TabStrip::pills };
    Segmented vibeSwitch, sideSwitch;
};

TEST_F (ProcessorWidgets, TabsAndSwitchesDrawTheirSelection)
{
    TabsAndSwitches stage (*processor);
    test::paintLooks (stage, "tabs-and-switches");

    // The selected tab's label is white on the accent pill; the others are not.
    const auto image = test::paintComponent (stage, 2.0f);
    const auto half = [] (const juce::Component& c, int index) {
        auto area = c.getBounds() * 2;
        // removeFromLeft also cuts the returned half off area, so the width read next is that of
        // the remaining half: the strip is 128 wide here, and index 1 shifts the 64-wide half by
        // 64. This needs the left side evaluated first, as C++17 guarantees.
        return area.removeFromLeft (area.getWidth() / 2).translated (index * area.getWidth(), 0);
    };
    EXPECT_GT (test::countPixelsNear (image, half (stage.abStrip, 1), juce::Colours::white, 10), 10);
    EXPECT_EQ (test::countPixelsNear (image, half (stage.abStrip, 0), juce::Colours::white, 10), 0);
}

TEST_F (ProcessorWidgets, ASwitchFollowsItsParameter)
{
    setReal ("vibe", 2.0f);
    Segmented vibe (parameter ("vibe"), { "Hard", "Mixed", "Smooth" });
    EXPECT_EQ (vibe.getSelectedIndex(), 2);   // starts on the parameter's choice

    // Puts the indicator on 2. Without this step the animate() below would be the first one and
    // would not show a glide from 2.
    vibe.animate();
    setReal ("vibe", 0.0f);
    // The selection changes with the parameter, before any animate(); only the shown position lags
    // behind.
    EXPECT_EQ (vibe.getSelectedIndex(), 0);
    vibe.animate();
    // A switch covers 0.28 of the distance per step, so from 2 towards 0 it stands at 2 - 0.56 =
    // 1.44.
    EXPECT_NEAR (vibe.getShownPosition(), 2.0f - 2.0f * 0.28f, 1.0e-5f);
}

// ---------------------------------------------------------------- knobs
TEST_F (ProcessorWidgets, AKnobsSizeFollowsItsBox)
{
    LabeledKnob knob (processor->parameters, "tone", "Tone", formatHertz);
    const struct
    {
        // The expected size is the smallest of the width, the height less 30, and 78. So 60 x 100
        // is held by its width, 100 x 100 gives 70, 200 x 200 stops at 78 and 90 x 40 leaves 10.
        int width, height, size;
    } cases[] { { 60, 100, 60 }, { 100, 100, 70 }, { 200, 200, 78 }, { 90, 40, 10 } };
    for (const auto& c : cases)
    {
        knob.setSize (c.width, c.height);
        // The knob sits at the top of its box, centred across it: a size of 70 in a width of 100
        // starts at x = 15.
        EXPECT_EQ (knob.getSlider().getBounds(), juce::Rectangle<int> ((c.width - c.size) / 2, 0, c.size, c.size))
            << c.width << " x " << c.height;
    }
}

TEST_F (ProcessorWidgets, AKnobShowsItsValueText)
{
    LabeledKnob knob (processor->parameters, "tone", "Tone", formatHertz);
    EXPECT_EQ (knob.valueText(), "2.5 kHz");
    setReal ("tone", 150.0f);
    EXPECT_EQ (knob.valueText(), "150 Hz");

    knob.setTextOverride ([] { return juce::String ("from the board"); });
    EXPECT_EQ (knob.valueText(), "from the board");
    knob.bind ("release", "Release", formatTime);
    EXPECT_EQ (knob.valueText(), "from the board");   // the override survives a rebinding
    // An empty function takes the override away, and the text comes from the latest binding again:
    // release at its default of 0.5 s.
    knob.setTextOverride ({});
    EXPECT_EQ (knob.valueText(), "500 ms");

    knob.bind ("elo", "Strength");
    // Bound without a formatter, the knob falls back on the slider's own text. The comparison
    // relies on elo standing at 1200 in a new processor.
    EXPECT_EQ (knob.valueText(), knob.getSlider().getTextFromValue (1200.0));
}

TEST_F (ProcessorWidgets, AKnobReturnsToItsParametersDefault)
{
    LabeledKnob knob (processor->parameters, "release", "Release", formatTime);
    EXPECT_TRUE (knob.getSlider().isDoubleClickReturnEnabled());
    EXPECT_NEAR (knob.getSlider().getDoubleClickReturnValue(), 0.5, 1.0e-6);
    knob.bind ("octave", "Octave", formatSigned);
    // Binding must replace the return value too; if the 0.5 of release stayed, a double click
    // would send octave to the wrong place.
    EXPECT_DOUBLE_EQ (knob.getSlider().getDoubleClickReturnValue(), 0.0);
}

TEST_F (ProcessorWidgets, AKnobSparksOnceItMovesNotWhenItIsBound)
{
    // Set before the knob exists, so the knob takes on 0.8 when built and another parameter's
    // value when bound again. Neither jump may count as a movement.
    setReal ("reverb", 0.8f);
    LabeledKnob knob (processor->parameters, "reverb", "Reverb", formatPercent);
    knob.bind ("delay", "Delay", formatPercent);
    EXPECT_FALSE (knob.getSlider().getProperties().contains ("spark"));

    setReal ("delay", 0.1f);   // from the host, a controller or the mouse alike
    // A missing property reads as 0.0, so the check fails plainly if no spark was set.
    EXPECT_DOUBLE_EQ ((double) knob.getSlider().getProperties()["spark"], 1.0);
}

// Knobs in their three MIDI-learn states: none, armed, and learned.
class KnobRow : public test::Stage
{
public:
    explicit KnobRow (TavrelAudioProcessor& processor)
        : test::Stage (320, 120),
          plain (processor.parameters, "tone", "Tone", formatHertz),
          armed (processor.parameters, "release", "Release", formatTime),
          learned (processor.parameters, "reverb", "Reverb", formatPercent),
          moved (processor.parameters, "drive", "Drive", formatPercent)
    {
        place (plain, { 0, 10, 80, 108 });
        place (armed, { 80, 10, 80, 108 });
        place (learned, { 160, 10, 80, 108 });
        place (moved, { 240, 10, 80, 108 });
    }

    // The fourth knob stands outside the three learn states: its parameter is changed after
    // binding, so the picture also holds a knob that has just moved.
    LabeledKnob plain, armed, learned, moved;
};

TEST_F (ProcessorWidgets, KnobsShowTheirMidiLearnState)
{
    KnobRow row (*processor);
    processor->armMidiLearn ("reverb");
    processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 30 });   // learns CC 20
    processor->armMidiLearn ("release");
    // Completes a first learn for release. Only then does arming it again give a knob that has a
    // controller and is waiting for one, where the ring must win over the badge.
    processor->handleMidiCcEvent ({ ControllerEventKind::controller, 21, 30 });
    processor->armMidiLearn ("release");   // armed again, with a controller already
    setReal ("drive", 0.6f);

    test::paintLooks (row, "knobs");
    const auto image = test::paintComponent (row, 2.0f);
    const auto accentIn = [&image] (const juce::Component& c) {
        return test::countPixelsNear (image, c.getBounds() * 2, uiColours().accent, 12);
    };
    const auto badgeOf = [] (const LabeledKnob& knob) {
        // Slider bounds are relative to the knob, so the knob's position is added to reach stage
        // coordinates. For the learned knob at x = 160, the badge area runs from 206 to 240 before
        // doubling.
        const auto slider = knob.getSlider().getBounds() + knob.getPosition();
        return juce::Rectangle<int> (knob.getRight() - 34, slider.getY() + 2, 34, 12) * 2;
    };
    EXPECT_GT (test::countPixelsNear (image, badgeOf (row.learned), juce::Colours::white, 10), 5);   // "CC20"
    EXPECT_EQ (test::countPixelsNear (image, badgeOf (row.armed), juce::Colours::white, 10), 0);   // the ring instead
    // Compared with a knob that is not armed instead of with zero, so accent colour in a knob's
    // ordinary drawing is not taken for the ring.
    EXPECT_GT (accentIn (row.armed), accentIn (row.plain));
}

// ---------------------------------------------------------------- wheels
class Wheels : public test::Stage
{
public:
    Wheels() : test::Stage (88, 102)
    {
        place (pitch, { 10, 10, 26, 82 });
        place (mod, { 52, 10, 26, 82 });
    }

    // Declared before the wheels, whose callbacks write to them. Members are destroyed in reverse
    // order, so the values outlive the wheels.
    std::atomic<float> pitchValue { 0.0f }, modValue { 0.0f };
    Wheel pitch { true, [this] (float value) { pitchValue = value; }, -1.0f, 1.0f };
    Wheel mod { false, [this] (float value) { modValue = value; }, 0.0f, 1.0f };
};

TEST (Wheels, DrawTheirThumbAtTheValue)
{
    Wheels wheels;
    test::paintLooks (wheels, "wheels");

    // The pitch wheel rests in the middle, the modulation wheel at the bottom.
    const auto image = test::paintComponent (wheels, 2.0f);
    // Gives the mean of the rows with more than 4 accent pixels, counted from the wheel's top.
    // Without such a row it gives -1, which fails both checks below.
    const auto thumbY = [&image] (const Wheel& wheel) {
        const auto area = wheel.getBounds() * 2;
        int sum = 0, count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (test::countPixelsNear (image, { area.getX(), y, area.getWidth(), 1 }, uiColours().accent, 40) > 4)
                sum += y - area.getY(), ++count;
        return count > 0 ? sum / count : -1;
    };
    // A wheel 82 high covers 164 pixels in the picture, so its middle is at 82; the 130 below is
    // about four fifths of the way down.
    EXPECT_NEAR (thumbY (wheels.pitch), 82, 8);
    EXPECT_GT (thumbY (wheels.mod), 130);
}

// ---------------------------------------------------------------- the export chip
TEST (ExportChips, SayWhereTheExportStands)
{
    test::FakeGameExport gameExport;
    ExportChip chip (gameExport);
    const struct
    {
        GameExport::State state;
        float progress;
        // A lock outranks the state: finished and running both read "Locked". Progress counts only
        // while running, so a failure at 0.3 reads "Retry".
        bool locked;
        const char* text;
    } cases[] {
        { GameExport::idle, 0.0f, false, "Export" },
        { GameExport::running, 0.0f, false, "0%" },
        { GameExport::running, 0.425f, false, "42%" },   // 42.5 goes to the even neighbour
        { GameExport::finished, 1.0f, false, "Drag WAV" },
        { GameExport::failed, 0.3f, false, "Retry" },
        { GameExport::finished, 1.0f, true, "Locked" },
        { GameExport::running, 0.5f, true, "Locked" },
    };
    for (const auto& c : cases)
    {
        // One chip goes through all the rows, so its text has to come from the export's present
        // state on every call and not from a stored copy.
        gameExport.state = c.state;
        gameExport.progress = c.progress;
        gameExport.locked = c.locked;
        EXPECT_EQ (chip.chipText(), c.text);
    }
    EXPECT_EQ (chip.getTooltip(), "Render the whole game as audio, one bar per move");
}

TEST (ExportChips, DrawEachState)
{
    test::Stage stage (110, 5 * 50);
    // Declared before the chips that read from them, so they are destroyed after them.
    std::array<test::FakeGameExport, 5> exports;
    exports[1].state = GameExport::running;
    exports[1].progress = 0.02f;   // drawn as at least 5 %
    exports[2].state = GameExport::running;
    exports[2].progress = 0.6f;
    exports[3].state = GameExport::finished;
    exports[4].state = GameExport::failed;
    std::vector<std::unique_ptr<ExportChip>> chips;
    for (size_t i = 0; i < exports.size(); ++i)
        stage.place (*chips.emplace_back (std::make_unique<ExportChip> (exports[i])), { 10, 5 + 50 * (int) i, 88, 40 });

    test::paintLooks (stage, "export-chips");
    const auto image = test::paintComponent (stage, 2.0f);
    const auto& colours = uiColours();
    EXPECT_GT (test::countPixelsNear (image, chips[3]->getBounds() * 2, colours.accent3, 20), 20);   // finished: accent3 to accent2
    EXPECT_GT (test::countPixelsNear (image, chips[2]->getBounds() * 2, colours.accent2, 20), 20);   // the progress bar
    // The first export keeps the state it was built with. Finding no accent2 on its chip shows
    // that the colour counted on the running chip comes from the bar.
    EXPECT_EQ (test::countPixelsNear (image, chips[0]->getBounds() * 2, colours.accent2, 20), 0);
}

// The chip the views place reads the instrument's own export: a click starts it once
// the game has a ply, the text follows the export thread, a rated game locks it.
TEST_F (ProcessorWidgets, AnInstrumentsChipExportsItsGame)
{
    ExportChip chip (*processor);
    chip.setBounds (0, 0, 88, 40);
    const juce::Point<float> middle { 44.0f, 20.0f };
    // Press and release share one point, so the gesture is a click and not the start of a drag.
    const auto click = [&] {
        chip.mouseDown (test::mouseEventFor (chip, middle, middle, juce::ModifierKeys::leftButtonModifier));
        chip.mouseUp (test::mouseEventFor (chip, middle, middle, juce::ModifierKeys::leftButtonModifier));
    };

    EXPECT_EQ (chip.chipText(), "Export");
    click();   // a new game has no ply: refused
    // A refused click must leave the status untouched, not only the text.
    EXPECT_EQ (processor->renders.game.status.load(), renderNeverRun);
    EXPECT_EQ (chip.chipText(), "Export");

    // Squares count from a1 = 0 in rows of eight: e2 is 1 * 8 + 4 = 12 and e4 is 3 * 8 + 4 = 28.
    ASSERT_TRUE (processor->tryUserMove (12, 28));   // e2-e4
    // The engine's reply first: the chip offers the game on the board only.
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->published.plyCountAtomic.load() == 2; }, 30000));
    click();
    // Waits for the render to stop running rather than to finish, so a failure ends the wait at
    // once and shows in the next check. The click must already have set the status to running when
    // it returns.
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->renders.game.status.load() != renderRunning; }, 60000));
    EXPECT_EQ (processor->renders.game.status.load(), renderFinished);
    EXPECT_EQ (chip.chipText(), "Drag WAV");
    EXPECT_TRUE (juce::File (processor->getExportedGameFile()).existsAsFile());

    // The real render has ended, so from here the test writes the status by hand and the chip
    // reads it.
    processor->renders.game.status = renderRunning;
    processor->renders.game.progress = 0.25f;
    EXPECT_EQ (chip.chipText(), "25%");
    processor->renders.game.status = renderFailed;
    EXPECT_EQ (chip.chipText(), "Retry");
    processor->published.ratedLock = 1;
    EXPECT_EQ (chip.chipText(), "Locked");
    processor->published.ratedLock = noRatedLock;
    processor->renders.game.status = renderFinished;

    // Removes the folder made for the export, so the rendered audio does not stay on the disk.
    juce::File (processor->getExportedGameFile()).getParentDirectory().deleteRecursively();
}

TEST (SignedPercent, CarriesItsSignOnlyForAWholeValue)
{
    const struct
    {
        double value;
        // A minus needs a rounded percentage other than zero, while a plus needs only a value that
        // is not negative: -0.004 rounds to "0%", but 0.004 and 0.0 read "+0%". formatSigned
        // differs, writing a bare 0 there.
        const char* text;
    } cases[] { { -0.004, "0%" }, { 0.004, "+0%" }, { 0.0, "+0%" }, { -0.25, "-25%" }, { 0.25, "+25%" }, { 0.3, "+30%" }, { -0.1, "-10%" } };
    for (const auto& c : cases)
        EXPECT_EQ (formatSignedPercent (c.value), c.text) << c.value;
}

} // namespace
} // namespace tavrel
