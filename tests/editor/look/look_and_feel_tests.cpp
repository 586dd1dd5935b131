// The look-and-feel: buttons, switches, combo boxes, sliders, knobs, menu items and
// tooltips as they are drawn and measured.

#include "tests/support/editor/editor_harness.h"

#include "editor/look/fonts.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/theme/colour_themes.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

// Checks what the look-and-feel draws and measures. Sizes and tooltip positions are asked of a
// TavrelLookAndFeel directly, while drawn results come from painting a stage and comparing pixels.
// What a control looks like depends on its toggle and enabled states, on the "primary" and "spark"
// properties set on the component, and on the audioPulse value shared through the stage's
// look-and-feel, so a test sets these before it paints.
TEST (ButtonText, ALockButtonReadsLockedWhileOn)
{
    const struct
    {
        const char* text;
        bool on;
        // Only the exact text "Lock" changes, and only while on: "Lock sound" keeps its text
        // although it begins the same way.
        const char* shown;
    } cases[] { { "Lock", true, "Locked" }, { "Lock", false, "Lock" }, { "Reroll", true, "Reroll" }, { "Lock sound", true, "Lock sound" } };
    for (const auto& c : cases)
    {
        juce::TextButton button (c.text);
        button.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_EQ (shownButtonText (button), c.shown) << c.text << (c.on ? " on" : " off");
    }
}

// One of each control the look-and-feel draws, in the states that draw differently.
class Controls : public test::Stage
{
public:
    Controls() : test::Stage (420, 300)
    {
        // The mark is a component property and the toggle state is left off, which lets a later
        // test show that the gradient comes from the property alone.
        primary.getProperties().set ("primary", true);
        lockOn.setToggleState (true, juce::dontSendNotification);
        disabled.setEnabled (false);
        switchOn.setToggleState (true, juce::dontSendNotification);
        // The ids count up from 1, since a combo box uses 0 for nothing selected; id 3 is
        // therefore "Harmonic Minor".
        combo.addItemList ({ "Board", "Minor", "Harmonic Minor" }, 1);
        combo.setSelectedId (3, juce::dontSendNotification);
        linear.setSliderStyle (juce::Slider::LinearHorizontal);
        linear.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        linear.setRange (400.0, 2400.0);
        linear.setValue (1200.0);
        // Both knobs get the same style, range and value, so any difference between them in the
        // picture comes from the "spark" property set afterwards.
        for (auto* knob : { &knobStill, &knobSparked })
        {
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob->setRange (0.0, 1.0);
            knob->setValue (0.62);
        }
        knobSparked.getProperties().set ("spark", 1.0);

        place (plain, { 10, 10, 120, 34 });
        place (primary, { 140, 10, 120, 34 });
        place (lockOn, { 270, 10, 120, 34 });
        place (lockOff, { 10, 54, 120, 34 });
        place (disabled, { 140, 54, 120, 34 });
        place (switchOn, { 10, 100, 190, 34 });
        place (switchOff, { 210, 100, 190, 34 });
        place (combo, { 10, 146, 194, 22 });
        place (linear, { 10, 180, 262, 28 });
        place (knobStill, { 10, 216, 78, 78 });
        place (knobSparked, { 100, 216, 78, 78 });
    }

    juce::TextButton plain { "Take back" }, primary { "New game" }, lockOn { "Lock" }, lockOff { "Lock" }, disabled { "Hint" };
    juce::ToggleButton switchOn { "Freeze" }, switchOff { "Loop" };
    juce::ComboBox combo;
    juce::Slider linear, knobStill, knobSparked;
};

TEST (LookAndFeel, DrawsEveryControlInEachLook)
{
    Controls controls;
    const auto pictures = test::paintLooks (controls, "controls");
    // Pictures 0 and 2 share a scale and differ in theme, so a difference between them comes from
    // the colours and not from the size.
    EXPECT_TRUE (test::imagesDiffer (pictures[0], pictures[2]));
}

TEST (LookAndFeel, APrimaryButtonDrawsTheAccentGradientEvenWhenOff)
{
    Controls controls;
    const auto& colours = uiColours();
    const auto image = test::paintComponent (controls);
    // Leaving out 4 pixels on each side keeps the edge of the pill out of the count.
    const auto inside = [&image] (const juce::Component& c) { return c.getBounds().reduced (4); };

    // The gradient runs from accent2 to accent across the pill.
    const auto middle = colours.accent2.interpolatedWith (colours.accent, 0.5f);
    EXPECT_GT (test::countPixelsNear (image, inside (controls.primary), middle, 30), 50);
    // A button that is switched on shares the gradient of a primary one.
    EXPECT_GT (test::countPixelsNear (image, inside (controls.lockOn), middle, 30), 50);
    // The plain button is the control case: a count of zero shows that the middle colour does not
    // come from an ordinary button or from the background.
    EXPECT_EQ (test::countPixelsNear (image, inside (controls.plain), middle, 30), 0);
}

TEST (LookAndFeel, AKnobGlowsOnlyOnceItHasMovedOrTheAudioPulses)
{
    Controls controls;

    // A point of the glow disc in the gap at the bottom of the arc, against the stage's
    // background at the same height (its gradient is vertical).
    const auto glowAndBackground = [&controls] (juce::Slider& knob) {
        // Painted afresh on each call, because audioPulse changes between calls.
        const auto image = test::paintComponent (controls);
        const auto centre = knob.getBounds().getCentre();
        // For a 78-pixel knob at y = 216 the centre is 255, so the sample is at 255 + 39 - 10 + 4
        // = 288, still above the knob's bottom edge at 294.
        const int y = centre.y + knob.getWidth() / 2 - 10 + 4;
        return std::pair { image.getPixelAt (centre.x, y), image.getPixelAt (controls.getWidth() - 5, y) };
    };
    const auto [still, background] = glowAndBackground (controls.knobStill);
    // Exact equality, with no tolerance: a knob at rest must leave the background untouched here,
    // even by a faint glow.
    EXPECT_EQ (still, background);
    const auto [sparked, sameBackground] = glowAndBackground (controls.knobSparked);
    EXPECT_NE (sparked, sameBackground);

    // The pulse is tried on the knob without a spark, so it has to light the glow by itself.
    controls.lookAndFeel.audioPulse = 1.0f;
    const auto [pulsing, backgroundAgain] = glowAndBackground (controls.knobStill);
    EXPECT_NE (pulsing, backgroundAgain);
}

TEST (PopupMenuSizes, SeparatorsAndItemsMeasureAsDesigned)
{
    TavrelLookAndFeel look;
    int width = 0, height = 0;
    // The suggested height of 20 is not used: a separator is 11 high and an item 30, whatever the
    // menu asks for.
    look.getIdealPopupMenuItemSize ({}, true, 20, width, height);
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (60, 11));

    look.getIdealPopupMenuItemSize ("Theme", false, 20, width, height);
    // The text width is cut to whole pixels before the 140 pixels of room around it are added.
    EXPECT_EQ (width, (int) uiFont (13.0f, true).getStringWidthFloat ("Theme") + 140);
    EXPECT_EQ (height, 30);
    EXPECT_EQ (look.getPopupMenuBorderSize(), 8);
}

TEST (Tooltips, StayBesideTheMouseAndInsideTheWindow)
{
    TavrelLookAndFeel look;
    const juce::Rectangle<int> parent { 0, 0, 1000, 800 };
    const auto longText = juce::String::repeatedString ("Lock to scale: every note you play lands in this key. ", 3);

    // In the left half the box opens 14 to the right of the mouse and 18 below it, so a mouse at
    // 100, 100 puts its corner at 114, 118.
    const auto left = look.getTooltipBounds ("Flip", { 100, 100 }, parent);
    EXPECT_EQ (left.getX(), 114);
    EXPECT_EQ (left.getY(), 118);
    EXPECT_EQ (left.getWidth(), (int) uiFont (12.0f, true).getStringWidthFloat ("Flip") + 28);
    EXPECT_EQ (left.getHeight(), 30);

    // Any box 18 below a mouse at y = 790 would start at 808, outside the 800-pixel parent, so it
    // has to move up. The long text also reaches the width limit of 320 and must wrap.
    const auto right = look.getTooltipBounds (longText, { 900, 790 }, parent);
    EXPECT_EQ (right.getWidth(), 320);
    EXPECT_EQ (right.getX(), 900 - 320 - 12);   // opens to the left in the right half
    EXPECT_EQ (right.getBottom(), 800);         // held above the bottom
    EXPECT_GT (right.getHeight(), 30);          // on more lines than one

    // The parent is narrower than the 320 limit, so the box shrinks to its 300 pixels, and only x
    // = 0 then keeps it inside.
    const auto nearEdge = look.getTooltipBounds (longText, { 501, 10 }, { 0, 0, 300, 200 });
    EXPECT_EQ (nearEdge.getX(), 0);
    EXPECT_EQ (nearEdge.getWidth(), 300);
}

// A tooltip, a separator and menu items drawn as the look-and-feel draws them.
class MenuAndTooltip : public test::Stage
{
public:
    MenuAndTooltip() : test::Stage (320, 250) {}

    void paint (juce::Graphics& g) override
    {
        test::Stage::paint (g);
        {
            // The saved state puts the origin back when this block ends. Without it the tooltip's
            // offset of 10, 205 below would add to this one and land at 20, 215.
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (10, 10);
            lookAndFeel.drawPopupMenuBackground (g, 300, 180);
            lookAndFeel.drawPopupMenuSectionHeader (g, { 8, 8, 284, 24 }, "MIDI learn");
            // The five flags are, in order: separator, active, highlighted, ticked and has a
            // submenu.
            lookAndFeel.drawPopupMenuItem (g, { 8, 32, 284, 30 }, false, true, false, true, false, "Ticked item", {}, nullptr, nullptr);
            lookAndFeel.drawPopupMenuItem (g, { 8, 62, 284, 30 }, false, true, true, false, true, "Highlighted with submenu", {}, nullptr, nullptr);
            // The row is 11 high to match the separator size that getIdealPopupMenuItemSize gives.
            lookAndFeel.drawPopupMenuItem (g, { 8, 92, 284, 11 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
            lookAndFeel.drawPopupMenuItem (g, { 8, 103, 284, 30 }, false, false, false, false, false, "Inactive item", {}, nullptr, nullptr);
            lookAndFeel.drawPopupMenuItem (g, { 8, 133, 284, 30 }, false, true, false, false, false, "Plain item", {}, nullptr, nullptr);
        }
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (10, 205);
        lookAndFeel.drawTooltip (g, "Show the engine's suggestion", 220, 30);
    }
};

TEST (LookAndFeel, DrawsMenuItemsAndTooltips)
{
    MenuAndTooltip sheet;
    const auto pictures = test::paintLooks (sheet, "menu-items-and-tooltip");
    EXPECT_TRUE (test::imagesDiffer (pictures[0], pictures[2]));
}

} // namespace
} // namespace tavrel
