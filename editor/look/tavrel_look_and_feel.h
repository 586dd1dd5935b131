#pragma once

// The window's drawn style: pill buttons, switches, glassy popup menus, pill combo
// boxes, thin sliders with a glowing thumb, arc knobs that glow with the audio, and
// tooltip cards. Colours are read from the current theme as each thing is drawn; only
// the colour settings made here in the constructor keep the theme current at that time.
//
// Two component properties steer it: "primary" (a text button drawn in the accent
// style) and "spark" (a knob that has been moved glows).

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavrelLookAndFeel();

    // The audio level, 0..1, that makes the knobs glow; the full view's frame timer
    // follows the output with it.
    float audioPulse = 0.0f;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool mouseOver, bool buttonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool mouseOver, bool buttonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool mouseOver, bool buttonDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& name) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The box of a dialog in its colours, its icon inside it beside the title, left of the
    // text, in the room the box keeps for it there.
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    // A text field's caret blinks only while the field has the focus.
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    // A tooltip is at most 320 wide; a longer text wraps onto more lines, each making the
    // tooltip one line taller than its 30 pixels, so that no text loses its end.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

protected:
    // The colour settings of the menus, combo boxes and buttons, from the current theme.
    void setThemeColours();
};

// The text a text button shows: "Locked" for a "Lock" button while it is on.
juce::String shownButtonText (const juce::TextButton&);

} // namespace tavrel
