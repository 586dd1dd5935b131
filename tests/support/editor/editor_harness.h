#pragma once

// What the editor's tests share: a stage that paints widgets over the window's
// background in the instrument's look-and-feel, pictures kept as test artefacts, image
// and menu readers, a window on the test display that takes mouse gestures, and a
// message loop to pump. The program runs with its own HOME (temporary_home.cpp) and the
// framework's GUI started (gui_environment.cpp).

#include "editor/look/tavrel_look_and_feel.h"
#include "tests/support/message_pump.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavrel::test
{

// ---------------------------------------------------------------- the stage
// A component sized like a piece of the window, drawn with the window's background and
// look-and-feel, on which a test places the widgets it paints or clicks.
class Stage : public juce::Component
{
public:
    Stage (int width, int height);
    ~Stage() override;

    // Adds a widget (owned by the test) at bounds in stage coordinates.
    template <typename Widget>
    Widget& place (Widget& widget, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (widget);
        widget.setBounds (bounds);
        return widget;
    }

    TavrelLookAndFeel lookAndFeel;

    void paint (juce::Graphics&) override;
};

// ---------------------------------------------------------------- pictures
// Where pictures go: tests/editor/pictures in the build tree.
juce::File picturesFolder();

// The component as it draws itself, at a scale (the window's scale times the screen's).
juce::Image paintComponent (juce::Component&, float scale = 1.0f);

// Saves an image as <name>.png in the pictures folder and returns the file.
juce::File savePicture (const juce::Image&, const juce::String& name);

// The themes and scales every widget is looked at in: the default theme and the first
// one, at the window's default scale (0.86) and at 2 (a screen of double density).
struct Look
{
    int theme;
    float scale;
};
const std::vector<Look>& looksToCheck();

// Paints the component in each look, keeps each as <name>-theme<t>-x<scale>.png and
// returns the images in the order of looksToCheck(). The current theme is restored.
std::vector<juce::Image> paintLooks (juce::Component&, const juce::String& name);

// Makes a theme current for a test and puts the one before back afterwards.
class ScopedTheme
{
public:
    explicit ScopedTheme (int index);
    ~ScopedTheme();

private:
    int previous;
};

// ---------------------------------------------------------------- image readers
// Pixels whose colour is within `tolerance` of the colour in each channel (alpha ignored).
int countPixelsNear (const juce::Image&, juce::Colour, int tolerance = 6);
int countPixelsNear (const juce::Image&, juce::Rectangle<int> area, juce::Colour, int tolerance = 6);

// The smallest rectangle holding every pixel that differs from `background` by more than
// the tolerance in some channel; empty when none does.
juce::Rectangle<int> inkBounds (const juce::Image&, juce::Colour background, int tolerance = 24);

// True when the two images differ in some pixel by more than the tolerance.
bool imagesDiffer (const juce::Image&, const juce::Image&, int tolerance = 2);

// What a looker checks first in the pictures paintLooks took of a stage: the two themes
// differ, each area (in stage coordinates) holds ink, and nothing is drawn outside the
// areas. Ink is whatever differs from the stage's own background.
::testing::AssertionResult drawnOnlyInside (const std::vector<juce::Image>& looks, const std::vector<juce::Rectangle<int>>& areas);

// ---------------------------------------------------------------- menus
// One line of a popup menu as a reader sees it.
struct MenuLine
{
    int itemId = 0;
    juce::String text;
    bool isHeader = false, isSeparator = false, isTicked = false, isEnabled = true, hasImage = false;
};

std::vector<MenuLine> readMenu (const juce::PopupMenu&);

// ---------------------------------------------------------------- a window on the test display
// Puts a component on the desktop as a window of its own and plays mouse gestures into
// it through its peer, as the system would: the framework finds the component under
// the mouse, and mouse listeners hear the events too. Positions are in the component's
// coordinates. Presses are a second apart, so no two make a double click by accident.
class ScreenWindow
{
public:
    explicit ScreenWindow (juce::Component& content);
    ~ScreenWindow();

    juce::ComponentPeer& peer() const;

    void moveTo (juce::Point<float>);
    void press (juce::Point<float>, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);
    void dragTo (juce::Point<float>);
    void release();
    void click (juce::Point<float>, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier);
    void rightClick (juce::Point<float> at) { click (at, juce::ModifierKeys::rightButtonModifier); }
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 8);

    // Two presses at one place within the double-click time.
    void doubleClick (juce::Point<float>);

private:
    juce::Component& content;
    juce::int64 clock;
    juce::ModifierKeys buttons;
    juce::Point<float> position;

    void send (juce::Point<float>, juce::ModifierKeys);
    void pressNow (juce::Point<float>, juce::ModifierKeys::Flags button);
};

// Gives a component the keyboard focus and waits until it has kept it for a while: a focus
// event the display still owes a new window (a loaded machine answers late) hands the
// focus back to the window itself.
::testing::AssertionResult focusSteadily (juce::Component&);

// A mouse event for calling one handler directly, as a gesture that went down at `downAt`
// and is now at `at`, with these buttons.
juce::MouseEvent mouseEventFor (juce::Component&, juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys buttons);

// The popup menu now open, if any.
juce::Component* openMenuWindow();

// Picks an item of the open menu by moving down to it with the keys, as a user can:
// `itemsDown` presses of the down key from the top, then return.
void pickFromOpenMenu (int itemsDown);

// Counts a parameter's change gestures, and its changes inside and outside them, while it
// lives.
struct GestureWatch : juce::AudioProcessorParameter::Listener
{
    explicit GestureWatch (juce::AudioProcessorParameter& watched) : parameter (watched) { parameter.addListener (this); }
    ~GestureWatch() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++(begun > ended ? changesInside : changesOutside); }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0, changesInside = 0, changesOutside = 0;
};

} // namespace tavrel::test
