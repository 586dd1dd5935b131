// The standalone program's window as the framework's wrapper makes it, on the test
// display: the computer keyboard plays notes whatever was clicked last, until a text
// field has the focus (in a host the letters stay the host's); and the wrapper's own
// "Options" menu and Audio/MIDI settings window are drawn in the theme's look, as every
// other menu and dialog of the program.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/native_keys.h"

#include "editor/look/tavrel_look_and_feel.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tavrel
{
namespace
{

// The framework's keyboard types its notes from the C of its sixth octave: "a" is note 72.
constexpr unsigned long letterA = 'a';   // an X key symbol of a letter is its character
constexpr int noteOfA = 72;

// The framework's stock greys: its windows' and menus' background, and its widgets'.
const juce::Colour stockGrey { 0xff323e44 }, stockWidgetGrey { 0xff263238 };

class StandaloneWindow : public ::testing::Test
{
protected:
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    TavrelAudioProcessor* processor = nullptr;
    TavrelEditor* editor = nullptr;
    juce::int64 clock = juce::Time::currentTimeMillis();

    void SetUp() override
    {
        window = std::make_unique<juce::StandaloneFilterWindow> (
            "Tavrel", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), nullptr, false);
        window->setVisible (true);
        processor = dynamic_cast<TavrelAudioProcessor*> (window->getAudioProcessor());
        ASSERT_NE (processor, nullptr);
        editor = dynamic_cast<TavrelEditor*> (processor->getActiveEditor());
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (test::pumpUntil ([this] {
            window->toFront (true);
            return window->getPeer() != nullptr && window->getPeer()->isFocused();
        }, 10000)) << "the window did not get the keyboard focus";
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        test::pumpMessages (20);
        window.reset();
    }

    juce::ComponentPeer& peer() { return *window->getPeer(); }

    // A click on a point of a component, as the display hands it to the window.
    void click (juce::Component& target, juce::Point<float> at)
    {
        const auto inWindow = window->getLocalPoint (&target, at);
        clock += 1000;
        for (const auto buttons : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            clock += 10;
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, buttons,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
        }
        test::pumpMessages (20);
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre().toFloat()); }

    juce::Component& viewShown()
    {
        return editor->getCompactView().isVisible() ? (juce::Component&) editor->getCompactView() : editor->getMainView();
    }

    juce::Component& control (const char* id)
    {
        auto* found = viewShown().findChildWithID (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no control ") + id);
        return *found;
    }

    bool aIsSounding() { return processor->keyboardState.isNoteOnForChannels (0xffff, noteOfA); }

    juce::TextButton& optionsButton()
    {
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Options")
                return *button;
        throw std::runtime_error ("the window has no \"Options\" button");
    }

    static juce::DialogWindow* settingsWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getName() == "Audio/MIDI Settings")
                return dialog;
        return nullptr;
    }

    void pressA (bool down) { test::sendNativeKey (peer().getNativeHandle(), letterA, down); }

    // "a" typed: its note sounds while the key is down and stops when it goes up.
    ::testing::AssertionResult typingAPlaysItsNote()
    {
        pressA (true);
        const bool sounded = test::pumpUntil ([this] { return aIsSounding(); }, 5000);
        pressA (false);
        const bool stopped = test::pumpUntil ([this] { return ! aIsSounding(); }, 5000);
        if (! sounded)
            return ::testing::AssertionFailure() << "no note";
        if (! stopped)
            return ::testing::AssertionFailure() << "the note did not stop";
        return ::testing::AssertionSuccess();
    }
};

// Whatever was clicked last, in either view, the letters play, as they did only while
// the on-screen keyboard had the focus.
TEST_F (StandaloneWindow, TypedNotesPlayWhateverWasClickedLast)
{
    EXPECT_TRUE (typingAPlaysItsNote()) << "before any click";
    for (const bool compact : { true, false })
    {
        SCOPED_TRACE (compact ? "compact view" : "full view");
        if (! compact)
            editor->getCompactView().onFullView();
        ASSERT_EQ (editor->getCompactView().isVisible(), compact);
        for (const auto* id : { "board", "hint", "flip", "newGame", "keyboard" })
        {
            SCOPED_TRACE (id);
            auto& clicked = control (id);
            // On the keyboard, a key of its lowest octave, far from the typed note.
            click (clicked, { (float) clicked.getWidth() * 0.05f, (float) clicked.getHeight() * 0.8f });
            EXPECT_TRUE (typingAPlaysItsNote());
        }
    }
}

// A text field with the focus takes the letters, and no note sounds; a note held while
// the window loses the focus stops.
TEST_F (StandaloneWindow, ATextFieldTakesTheLettersAndANoteStopsWhenTheWindowLosesTheFocus)
{
    click (control ("presetButton"));
    auto& browser = control ("presetBrowser");
    ASSERT_TRUE (browser.isVisible());
    juce::TextEditor* search = nullptr;
    for (auto* child : browser.getChildren())
        if ((search = dynamic_cast<juce::TextEditor*> (child)) != nullptr)
            break;
    ASSERT_NE (search, nullptr);
    click (*search);
    // A focus the display takes back before the key arrives (a loaded machine delivers the
    // window's focus events late) sends the letter elsewhere: the field is given the focus
    // again and the letter typed again.
    bool typed = false;
    for (int attempt = 0; attempt < 3 && ! typed; ++attempt)
    {
        search->clear();
        ASSERT_TRUE (test::focusSteadily (*search));
        pressA (true);
        pressA (false);
        typed = test::pumpUntil ([search] { return search->getText() == "a" || ! search->hasKeyboardFocus (false); }, 5000)
             && search->getText() == "a";
    }
    ASSERT_TRUE (typed) << search->getText();
    EXPECT_FALSE (aIsSounding());
    browser.setVisible (false);

    click (control ("board"));
    pressA (true);
    ASSERT_TRUE (test::pumpUntil ([this] { return aIsSounding(); }, 5000));
    juce::Component elsewhere;
    elsewhere.setBounds (0, 0, 200, 100);
    elsewhere.setWantsKeyboardFocus (true);
    elsewhere.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    elsewhere.setVisible (true);
    EXPECT_TRUE (test::pumpUntil ([&] {
        elsewhere.toFront (true);
        return ! aIsSounding();
    }, 10000));
    pressA (false);
    elsewhere.removeFromDesktop();
}

// The wrapper's "Options" menu and its Audio/MIDI settings window, which it makes without a
// look of their own, are drawn in the theme's look and colours, in both themes looked at.
TEST_F (StandaloneWindow, TheOptionsMenuAndTheAudioSettingsWindowTakeTheThemesLook)
{
    std::vector<juce::Image> menus, settings;
    for (const int theme : { defaultThemeIndex, 0 })
    {
        SCOPED_TRACE (theme);
        const test::ScopedTheme scoped (theme);
        click (optionsButton());
        ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() != nullptr; }));
        auto* menu = test::openMenuWindow();
        EXPECT_NE (dynamic_cast<TavrelLookAndFeel*> (&menu->getLookAndFeel()), nullptr);
        menus.push_back (test::paintComponent (*menu));
        test::savePicture (menus.back(), "standalone-options-menu-theme" + juce::String (theme));
        EXPECT_EQ (test::countPixelsNear (menus.back(), stockGrey, 3), 0);

        test::pickFromOpenMenu (1);   // "Audio/MIDI Settings..."
        ASSERT_TRUE (test::pumpUntil ([] { return settingsWindow() != nullptr; }, 5000));
        auto& content = *settingsWindow()->getContentComponent();
        settings.push_back (test::paintComponent (content));
        test::savePicture (settings.back(), "standalone-audio-settings-theme" + juce::String (theme));
        EXPECT_EQ (test::countPixelsNear (settings.back(), stockGrey, 3), 0);
        EXPECT_EQ (test::countPixelsNear (settings.back(), stockWidgetGrey, 3), 0);
        EXPECT_EQ (test::countPixelsNear (settings.back(), { 2, 2, 1, 1 }, getCurrentTheme().cardTop, 3), 1)
            << settings.back().getPixelAt (2, 2).toDisplayString (true);

        settingsWindow()->exitModalState (0);
        ASSERT_TRUE (test::pumpUntil ([] { return settingsWindow() == nullptr; }, 5000));
        test::savePicture (test::paintComponent (*window).getClippedImage ({ 0, 0, window->getWidth(), 40 }),
                           "standalone-title-bar-theme" + juce::String (theme));
    }
    EXPECT_TRUE (test::imagesDiffer (menus[0], menus[1]));
    EXPECT_TRUE (test::imagesDiffer (settings[0], settings[1]));
}

// In a host the letters are the host's: after a click on the board they rise to the host's
// window, and no note plays.
TEST (PluginWindowKeys, LettersReachTheHostAndPlayNoNote)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<TavrelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);

    struct HostKeys : juce::KeyListener
    {
        int letters = 0;
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            letters += key.getTextCharacter() == 'a' ? 1 : 0;
            return true;
        }
    } hostKeys;
    struct Notes : juce::MidiKeyboardState::Listener
    {
        int played = 0;
        void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override { ++played; }
        void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    } notes;
    processor->keyboardState.addListener (&notes);

    juce::Component host;
    host.setSize (editor->getWidth(), editor->getHeight());
    host.addAndMakeVisible (*editor);
    host.addKeyListener (&hostKeys);
    {
        test::ScreenWindow window (host);
        window.click (host.getLocalPoint (&editor->getCompactView(), juce::Point<float> (200.0f, 300.0f)));   // the board
        test::sendNativeKey (window.peer().getNativeHandle(), letterA, true);
        test::sendNativeKey (window.peer().getNativeHandle(), letterA, false);
        EXPECT_TRUE (test::pumpUntil ([&hostKeys] { return hostKeys.letters == 1; }, 5000));
        EXPECT_EQ (notes.played, 0);
    }
    processor->keyboardState.removeListener (&notes);
    host.removeKeyListener (&hostKeys);
}

} // namespace
} // namespace tavrel
