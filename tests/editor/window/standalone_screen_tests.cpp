// The standalone program's window, on the test display: the computer keyboard plays notes
// whatever was clicked last, until a text field has the focus (in a host the letters stay
// the host's); the wrapper's own "Options" menu and Audio/MIDI settings window are drawn
// in the theme's look, as every other menu and dialog of the program; and the menu's save
// keeps a good state on a full disk and says why, proposes a folder that exists and a name
// with the state's extension, its load opens where the states are and says why a file
// cannot be read, and its reset asks first.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/native_keys.h"
#include "tests/support/temporary_disk.h"

#include "editor/look/notice_line.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/standalone/standalone_window.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/tavrel_editor.h"
#include "editor/window/window_dialog.h"
#include "platform/platform.h"
#include "processor/state/saved_state_file.h"
#include "processor/state/stored_state.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

class StandaloneProgram : public ::testing::Test
{
protected:
    const test::ScopedHome home;
    juce::PropertySet settings;   // the program's settings file, in memory
    std::unique_ptr<StandaloneWindow> window;
    TavrelAudioProcessor* processor = nullptr;
    TavrelEditor* editor = nullptr;
    juce::int64 clock = juce::Time::currentTimeMillis();

    void SetUp() override
    {
        window = std::make_unique<StandaloneWindow> (
            "Tavrel", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), &settings, false);
        window->useNativeFileDialog = false;
        window->setVisible (true);
        findProcessorAndEditor();
        ASSERT_TRUE (test::pumpUntil ([this] {
            window->toFront (true);
            return window->getPeer() != nullptr && window->getPeer()->isFocused();
        }, 10000)) << "the window did not get the keyboard focus";
    }

    // The window's processor and editor, new after a reset.
    void findProcessorAndEditor()
    {
        processor = dynamic_cast<TavrelAudioProcessor*> (window->getAudioProcessor());
        ASSERT_NE (processor, nullptr);
        editor = dynamic_cast<TavrelEditor*> (processor->getActiveEditor());
        ASSERT_NE (editor, nullptr);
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

    // ---------------------------------------------------------------- the Options menu
    // Items as the keys reach them from the menu's top.
    static constexpr int saveStateDowns = 2, loadStateDowns = 3, resetDowns = 4;

    // An item of the "Options" menu, picked with the keys as a user can.
    void chooseOption (int itemsDown)
    {
        click (optionsButton());
        ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() != nullptr; }));
        test::pickFromOpenMenu (itemsDown);
    }

    template <typename Kind>
    static Kind* findWithin (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Kind*> (child))
                return found;
            if (auto* found = findWithin<Kind> (*child))
                return found;
        }
        return nullptr;
    }

    static juce::TextButton* buttonNamed (juce::Component& within, const juce::String& text)
    {
        for (auto* child : within.getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;
            if (auto* found = buttonNamed (*child, text))
                return found;
        }
        return nullptr;
    }

    static juce::Component* modal() { return juce::Component::getCurrentlyModalComponent(); }
    static juce::FileChooserDialogBox* saveDialog() { return dynamic_cast<juce::FileChooserDialogBox*> (modal()); }

    // The modal dialog once it has a button of this text.
    static juce::Component* dialogWithButton (const juce::String& text)
    {
        test::pumpUntil ([&] { return modal() != nullptr && buttonNamed (*modal(), text) != nullptr; }, 5000);
        return modal() != nullptr && buttonNamed (*modal(), text) != nullptr ? modal() : nullptr;
    }

    // "Save current state..." chosen: the save dialog's file browser.
    juce::FileBrowserComponent* openSaveDialog()
    {
        chooseOption (saveStateDowns);
        test::pumpUntil ([] { return saveDialog() != nullptr; }, 5000);
        return saveDialog() != nullptr ? findWithin<juce::FileBrowserComponent> (*saveDialog()) : nullptr;
    }

    // The dialog in front answered with the button of this text; waits until it has gone.
    static void press (const juce::String& text)
    {
        juce::Component::SafePointer<juce::Component> dialog (dialogWithButton (text));
        ASSERT_NE (dialog, nullptr) << "no dialog with " << text;
        buttonNamed (*dialog, text)->triggerClick();
        ASSERT_TRUE (test::pumpUntil ([&] { return dialog == nullptr || ! dialog->isCurrentlyModal(); }, 5000));
        test::pumpMessages (20);
    }

    // "Load a saved state..." chosen: the load dialog's file browser.
    juce::FileBrowserComponent* openLoadDialog()
    {
        chooseOption (loadStateDowns);
        test::pumpUntil ([] { return saveDialog() != nullptr; }, 5000);
        return saveDialog() != nullptr ? findWithin<juce::FileBrowserComponent> (*saveDialog()) : nullptr;
    }

    // A name typed into the save dialog at a folder, and saved.
    void saveAs (const juce::File& folder, const juce::String& typed)
    {
        auto* browser = openSaveDialog();
        ASSERT_NE (browser, nullptr);
        browser->setRoot (folder);
        browser->setFileName (typed);
        press ("Save");
    }

    NoticeLine& noticeLine() { return dynamic_cast<NoticeLine&> (control ("noticeLine")); }

    juce::MemoryBlock stateNow()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    // The user's move e2-e4 and the engine's reply.
    void playAMove()
    {
        ASSERT_TRUE (processor->tryUserMove (12, 28));
        ASSERT_TRUE (test::pumpUntil ([this] { return processor->published.plyCountAtomic.load() == 2; }, 10000));
    }
};

// Whatever was clicked last, in either view, the letters play, as they did only while
// the on-screen keyboard had the focus.
TEST_F (StandaloneProgram, TypedNotesPlayWhateverWasClickedLast)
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
TEST_F (StandaloneProgram, ATextFieldTakesTheLettersAndANoteStopsWhenTheWindowLosesTheFocus)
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
TEST_F (StandaloneProgram, TheOptionsMenuAndTheAudioSettingsWindowTakeTheThemesLook)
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

// "Save current state..." over a good saved state on a disk with 4 KiB left (or, where no
// disk can be mounted, under a file size limit of as much): the state does not fit, the
// good one stays byte for byte with no temporary file beside it, and the notice line says
// why.
TEST_F (StandaloneProgram, ASaveThatDoesNotFitKeepsTheSavedStateAndSaysWhy)
{
    constexpr int roomLeft = 4096;
    const test::TinyDisk disk;
    if (! disk.mounted && ! test::FileSizeLimit (roomLeft).active)
        GTEST_SKIP() << "neither a small disk can be mounted nor the file size limited here";
    const test::TemporaryFolder elsewhere;
    const auto folder = disk.mounted ? disk.folder : elsewhere.folder;
    const auto saved = folder.getChildFile (juce::String ("Session") + savedStateExtension);
    const auto good = stateNow();
    ASSERT_TRUE (saved.replaceWithData (good.getData(), good.getSize()));
    playAMove();
    ASSERT_GT (stateNow().getSize(), (size_t) roomLeft);
    if (disk.mounted)
    {
        juce::FileOutputStream filler (folder.getChildFile ("filler"));
        const std::vector<char> bytes ((size_t) juce::jmax ((juce::int64) 0, folder.getBytesFreeOnVolume() - roomLeft), 'f');
        ASSERT_TRUE (filler.write (bytes.data(), bytes.size()));
    }
    const auto sortedNames = [&folder]
    {
        auto names = test::namesIn (folder);
        std::sort (names.begin(), names.end());
        return names;
    };
    const auto namesBefore = sortedNames();

    auto* browser = openSaveDialog();
    ASSERT_NE (browser, nullptr);
    browser->setRoot (folder);
    browser->setFileName (saved.getFileName());
    press ("Save");
    {
        std::unique_ptr<test::FileSizeLimit> limit;
        if (! disk.mounted)
            limit = std::make_unique<test::FileSizeLimit> (roomLeft);
        press ("Overwrite");   // the dialog's own question: the file exists
        EXPECT_TRUE (test::pumpUntil ([this] { return noticeLine().isShowing(); }, 10000));
    }

    const auto why = noticeLine().getText();
    EXPECT_TRUE (why.startsWith ("Could not write Session.tavrelstate: ")) << why;
    if (disk.mounted)
    {
        EXPECT_TRUE (why.endsWith (": the disk is full")) << why;
    }
    juce::MemoryBlock kept;
    ASSERT_TRUE (saved.loadFileAsData (kept));
    EXPECT_EQ (kept, good) << kept.getSize() << " bytes kept of " << good.getSize();
    EXPECT_EQ (sortedNames(), namesBefore);
    EXPECT_EQ (modal(), nullptr) << "a message box besides the notice";
}

// "Save current state..." proposes a folder that exists and a name with the state's
// extension: at first the Tavrel folder and the sound's name; afterwards the last state
// file's name, in its folder while that is there.
TEST_F (StandaloneProgram, TheSaveDialogProposesAFolderThatExistsAndANameWithTheStatesExtension)
{
    const test::TemporaryFolder sessions;
    const auto soundsName = tavrelUserFolder().getChildFile (processor->getCurrentSound().name + savedStateExtension);
    const struct
    {
        const char* label;
        juce::File lastFile, proposed;
    } cases[] = {
        { "nothing saved yet", {}, soundsName },
        { "a state saved before", sessions.folder.getChildFile ("Night.tavrelstate"), sessions.folder.getChildFile ("Night.tavrelstate") },
        { "a file saved without the extension", sessions.folder.getChildFile ("Documents"), sessions.folder.getChildFile ("Documents.tavrelstate") },
        { "a folder since removed", sessions.folder.getChildFile ("Gone/Night.tavrelstate"), tavrelUserFolder().getChildFile ("Night.tavrelstate") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        if (c.lastFile == juce::File())
            settings.removeValue ("lastStateFile");
        else
            settings.setValue ("lastStateFile", c.lastFile.getFullPathName());
        auto* browser = openSaveDialog();
        ASSERT_NE (browser, nullptr);
        test::savePicture (test::paintComponent (*saveDialog()), "standalone-save-state-dialog");
        EXPECT_EQ (browser->getRoot(), c.proposed.getParentDirectory());
        EXPECT_TRUE (browser->getRoot().isDirectory());
        EXPECT_EQ (browser->getSelectedFile (0), c.proposed);
        press ("Cancel");
    }
}

// A name typed without the extension is saved with it, as a whole state that loads back;
// when a saved state of that name exists, which the dialog did not ask about, it is
// replaced only on "Replace".
TEST_F (StandaloneProgram, ANameTypedWithoutTheExtensionIsSavedWithItAndReplacesOnlyWhenTheUserSaysSo)
{
    const test::TemporaryFolder sessions;
    const auto file = sessions.folder.getChildFile ("Night session.tavrelstate");
    const auto written = [&file]
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (file.loadFileAsData (block));
        return block;
    };
    saveAs (sessions.folder, "Night session");
    const auto first = stateNow();
    EXPECT_EQ (written(), first);
    EXPECT_EQ (settings.getValue ("lastStateFile"), file.getFullPathName());
    EXPECT_EQ (test::namesIn (sessions.folder), std::vector<juce::String> { file.getFileName() });

    playAMove();
    for (const auto* answer : { "Cancel", "Replace" })
    {
        SCOPED_TRACE (answer);
        saveAs (sessions.folder, "Night session");
        auto* question = dynamic_cast<WindowDialog*> (dialogWithButton ("Replace"));
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getMessage(), "A saved state named Night session.tavrelstate exists. Replace it?");
        press (answer);
        EXPECT_EQ (written(), juce::String (answer) == "Replace" ? stateNow() : first);
    }

    // What was written is a state the program takes back whole.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    TavrelAudioProcessor loaded;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    const auto state = written();
    loaded.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (loaded.getFen(), processor->getFen());
}

// "Load a saved state..." opens where the last state is, while it is there, else in the
// Tavrel folder, never in a folder that does not exist; a file that cannot be read, or
// is no state, is said on the notice line with no message box, and the game stays.
TEST_F (StandaloneProgram, LoadingOpensWhereTheStatesAreAndSaysWhyAFileCannotBeRead)
{
    const test::TemporaryFolder sessions;
    const auto night = sessions.folder.getChildFile ("Night.tavrelstate");
    const auto startFen = processor->getFen();
    ASSERT_TRUE (saveStateToFile (*processor, night).wasOk());
    const struct
    {
        const char* label;
        juce::File lastFile, root;
    } places[] = {
        { "nothing saved yet", {}, tavrelUserFolder() },
        { "a state saved before", night, sessions.folder },
        { "a state since removed", sessions.folder.getChildFile ("Gone.tavrelstate"), sessions.folder },
        { "a folder since removed", sessions.folder.getChildFile ("Gone/Night.tavrelstate"), tavrelUserFolder() },
    };
    for (const auto& c : places)
    {
        SCOPED_TRACE (c.label);
        if (c.lastFile == juce::File())
            settings.removeValue ("lastStateFile");
        else
            settings.setValue ("lastStateFile", c.lastFile.getFullPathName());
        auto* browser = openLoadDialog();
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot(), c.root);
        EXPECT_TRUE (browser->getRoot().isDirectory());
        press ("Cancel");
    }

    playAMove();
    const auto played = stateNow();
    ASSERT_TRUE (sessions.folder.getChildFile ("Damaged.tavrelstate").replaceWithText ("not a state"));
    {
        // Larger than any state, and sparse: nothing of it is on the disk.
        juce::FileOutputStream huge (sessions.folder.getChildFile ("Huge.tavrelstate"));
        ASSERT_TRUE (huge.setPosition (40 << 20) && huge.writeByte (0));
    }
    const struct
    {
        const char* name;
        juce::String said;
    } unreadable[] = {
        { "Damaged.tavrelstate", unreadableStateText },
        { "Huge.tavrelstate", "Could not read Huge.tavrelstate: it is too large to be a saved state" },
    };
    for (const auto& c : unreadable)
    {
        SCOPED_TRACE (c.name);
        noticeLine().setVisible (false);
        auto* browser = openLoadDialog();
        ASSERT_NE (browser, nullptr);
        browser->setRoot (sessions.folder);
        browser->setFileName (c.name);
        press ("Open");
        EXPECT_TRUE (test::pumpUntil ([this] { return noticeLine().isShowing(); }, 10000));
        EXPECT_EQ (noticeLine().getText(), c.said);
        EXPECT_EQ (modal(), nullptr) << "a message box besides the notice";
        EXPECT_EQ (stateNow(), played);
    }
    // Files gone or made folders between the dialog and the reading.
    EXPECT_EQ (loadStateFromFile (*processor, sessions.folder.getChildFile ("Missing.tavrelstate")).getErrorMessage(),
               "Could not read Missing.tavrelstate: it is not there");
    EXPECT_EQ (loadStateFromFile (*processor, sessions.folder).getErrorMessage(),
               "Could not read " + sessions.folder.getFileName() + ": it is a folder");
    EXPECT_EQ (stateNow(), played);

    auto* browser = openLoadDialog();
    ASSERT_NE (browser, nullptr);
    browser->setRoot (sessions.folder);
    browser->setFileName (night.getFileName());
    press ("Open");
    EXPECT_EQ (processor->published.plyCountAtomic.load(), 0);
    EXPECT_EQ (processor->getFen(), startFen);
}

// "Reset to default state" throws away the game, the sound, A/B and MIDI learn, so it
// asks first; every answer but "Reset" (Cancel, Escape, Return) keeps all of them.
TEST_F (StandaloneProgram, ResetAsksFirstAndOnlyResetResets)
{
    playAMove();
    auto& variation = *processor->parameters.getParameter ("variation");
    variation.setValueNotifyingHost (variation.convertTo0to1 (5.0f));
    processor->selectAbSlot (1);
    processor->armMidiLearn ("tone");
    processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 64 });
    ASSERT_EQ (processor->getMidiMappings().size(), 1u);
    const auto before = stateNow();
    const auto* kept = processor;

    const juce::KeyPress escapeKey (juce::KeyPress::escapeKey), returnKey (juce::KeyPress::returnKey);
    const struct
    {
        const char* label;
        std::function<void (juce::Component&)> answer;
    } keeping[] = {
        { "Cancel", [] (juce::Component&) { press ("Cancel"); } },
        { "Escape", [&] (juce::Component& question) { question.getPeer()->handleKeyPress (escapeKey); } },
        { "Return", [&] (juce::Component& question) { question.getPeer()->handleKeyPress (returnKey); } },
    };
    for (const auto& c : keeping)
    {
        SCOPED_TRACE (c.label);
        chooseOption (resetDowns);
        juce::Component::SafePointer<juce::Component> question (dialogWithButton ("Reset"));
        ASSERT_NE (question, nullptr) << "no question";
        auto* asked = dynamic_cast<WindowDialog*> (question.getComponent());
        ASSERT_NE (asked, nullptr);
        EXPECT_EQ (asked->getName(), "Reset to default state");
        EXPECT_NE (buttonNamed (*asked, "Cancel"), nullptr);
        test::savePicture (test::paintComponent (*asked), "standalone-reset-question");
        c.answer (*asked);
        ASSERT_TRUE (test::pumpUntil ([&] { return question == nullptr; }, 5000));
        EXPECT_EQ (window->getAudioProcessor(), kept);
        EXPECT_EQ (stateNow(), before);
    }

    chooseOption (resetDowns);
    press ("Reset");
    // A new processor (which may be made where the old one was, so its address tells nothing).
    ASSERT_TRUE (test::pumpUntil ([&] {
        auto* now = dynamic_cast<TavrelAudioProcessor*> (window->getAudioProcessor());
        return now != nullptr && now->published.plyCountAtomic.load() == 0;
    }, 5000));
    findProcessorAndEditor();
    EXPECT_EQ (processor->published.plyCountAtomic.load(), 0);
    EXPECT_TRUE (processor->getMidiMappings().empty());
    EXPECT_FALSE (processor->getAbSlot (1).valid);
    auto& newVariation = *processor->parameters.getParameter ("variation");
    EXPECT_EQ (newVariation.getValue(), newVariation.getDefaultValue());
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
