// The full view's keys, dialogs and menus in a window on the test display: keys as the
// window system delivers them (in the standalone program and in a host), the dialogs'
// texts and what their buttons do, the clock and A/B menus picked with the keys, and where
// the keys go when the online panel closes, in either view.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/processor/typed_names.h"
#include "tests/support/temporary_disk.h"

#include "chess/notation.h"
#include "editor/look/notice_line.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/preset_browser.h"
#include "editor/overlays/sounds_panel.h"
#include "editor/pages/morph_target_menu.h"
#include "editor/pages/random_page.h"
#include "editor/pages/sequence_page.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/icon_button.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_menu.h"
#include "editor/window/main_view.h"
#include "editor/window/tavrel_editor.h"
#include "editor/window/window_dialog.h"
#include "online/online_client.h"
#include "processor/exports/export_names.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tavrel
{
namespace
{

const juce::String startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::StringArray buttonTexts (juce::AlertWindow& dialog)
{
    juce::StringArray texts;
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

juce::Button* buttonNamed (juce::AlertWindow& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// A key pressed while the dialog is open, as the window system delivers it.
void pressIn (juce::AlertWindow& dialog, const juce::KeyPress& key)
{
    dialog.getPeer()->handleKeyPress (key);
}

const juce::KeyPress returnKey (juce::KeyPress::returnKey);

// The dialog that opens over `under` (none: over the view).
WindowDialog* dialogOver (juce::Component* under)
{
    WindowDialog* found = nullptr;
    test::pumpUntil ([&]
    {
        auto* open = openDialog();
        found = open != under ? dynamic_cast<WindowDialog*> (open) : nullptr;
        return found != nullptr;
    });
    return found;
}

juce::String fenOf (const juce::File& preset)
{
    const auto xml = juce::parseXML (preset);
    return xml != nullptr ? xml->getStringAttribute ("fen") : juce::String();
}

juce::File factoryPreset (const char* name)
{
    return getPresetsFolder().getChildFile ("Factory").getChildFile (juce::String (name) + presetExtension);
}

// Closes the open dialog as its button `result` would and waits until it has gone.
void answer (int result)
{
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    // The answer is acted on, and the dialog deleted, on the next message.
    juce::Component::SafePointer<juce::AlertWindow> closing (dialog);
    dialog->exitModalState (result);
    test::pumpUntil ([closing] { return closing == nullptr; });
}

class ViewOnScreen : public ::testing::Test
{
protected:
    void open (juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<TavrelAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        view = std::make_unique<MainView> (*processor);
        window = std::make_unique<test::ScreenWindow> (*view);
    }

    void TearDown() override
    {
        window.reset();
        view.reset();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    juce::Button& button (const char* id) { return dynamic_cast<juce::Button&> (child (id)); }

    // The name the header shows once the view's frames have caught up, or empty.
    bool headerShows (const juce::String& name)
    {
        return test::pumpUntil ([&] { view->advanceFrame(); return button ("presetButton").getButtonText() == name; });
    }

    // "Save" clicked, and the dialog it opens, with `name` typed.
    WindowDialog* openSaveDialog (const juce::String& name)
    {
        button ("save").triggerClick();
        auto* dialog = dialogOver (nullptr);
        if (dialog != nullptr)
            dialog->getTextEditor ("name")->setText (name);
        return dialog;
    }
    int variation() { return (int) parameter ("variation").convertFrom0to1 (parameter ("variation").getValue()); }
    juce::Component& child (const char* id) { return *view->findChildWithID (id); }
    NoticeLine& noticeLine() { return dynamic_cast<NoticeLine&> (child ("noticeLine")); }
    bool press (const juce::KeyPress& key) { return window->peer().handleKeyPress (key); }

    std::unique_ptr<TavrelAudioProcessor> processor;
    std::unique_ptr<MainView> view;
    std::unique_ptr<test::ScreenWindow> window;
};

TEST_F (ViewOnScreen, ShortcutsWorkAfterAClickAndOtherKeysGoBackToTheHost)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        SCOPED_TRACE (wrapper == juce::AudioProcessor::wrapperType_VST3 ? "plug-in" : "standalone");
        open (wrapper);
        // A click on the view's own background (beside the title) gives it the keys.
        window->click ({ 600.0f, 30.0f });
        EXPECT_TRUE (view->hasKeyboardFocus (true));

        const int before = variation();
        EXPECT_TRUE (press (KeyPress (KeyPress::rightKey)));
        EXPECT_EQ (variation(), (before + 1) % 8);
        EXPECT_TRUE (press (KeyPress (KeyPress::leftKey)));
        EXPECT_EQ (variation(), before);
        EXPECT_FALSE (press (KeyPress (KeyPress::leftKey, ModifierKeys::shiftModifier, 0)));
        EXPECT_EQ (variation(), before);
        EXPECT_FALSE (press (KeyPress ('q', ModifierKeys::noModifiers, 'q')));

        processor->undoManager.clearUndoHistory();
        auto& reverb = parameter ("reverb");
        reverb.setValueNotifyingHost (0.9f);
        ASSERT_TRUE (test::pumpUntil ([&] { return processor->undoManager.canUndo(); }));
        processor->undoManager.beginNewTransaction();
        EXPECT_FALSE (press (KeyPress ('z', ModifierKeys::ctrlModifier | ModifierKeys::altModifier, 0)));
        EXPECT_FLOAT_EQ (reverb.getValue(), 0.9f);
        EXPECT_TRUE (press (KeyPress ('z', ModifierKeys::ctrlModifier, 0)));
        EXPECT_FLOAT_EQ (reverb.getValue(), reverb.getDefaultValue());
        EXPECT_TRUE (press (KeyPress ('z', ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier, 0)));
        EXPECT_FLOAT_EQ (reverb.getValue(), 0.9f);

        // Esc ends a MIDI learn and closes the sounds list and the preset browser.
        processor->armMidiLearn ("reverb");
        child ("soundsPanel").setVisible (true);
        child ("presetBrowser").setVisible (true);
        EXPECT_FALSE (press (KeyPress (KeyPress::escapeKey, ModifierKeys::shiftModifier, 0)));
        EXPECT_TRUE (press (KeyPress (KeyPress::escapeKey)));
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        EXPECT_TRUE (snapshot.learnTarget.isEmpty());
        EXPECT_FALSE (child ("soundsPanel").isVisible());
        EXPECT_FALSE (child ("presetBrowser").isVisible());
        TearDown();
    }
}

// In the online panel's chat field Tab types a space and the rest of the line follows it;
// Return sends from the field, and a button clicked in the panel keeps no keys, so that a
// Return after it clicks nothing.
TEST_F (ViewOnScreen, TheChatFieldKeepsTabAndReturnActsInTheFieldAlone)
{
    using juce::KeyPress;
    open (juce::AudioProcessor::wrapperType_Standalone);
    auto& client = processor->getOnlineClient();
    {
        const juce::ScopedLock held (client.lock);
        client.matchState.phase = OnlinePhase::Playing;
        client.matchState.opponentName = "Bob";
        client.matchState.opponentOnline = true;
    }
    ++client.changeCounter;
    auto& panel = dynamic_cast<OnlinePanel&> (child ("onlinePanel"));
    panel.open();
    auto& chat = dynamic_cast<juce::TextEditor&> (*panel.findChildWithID ("chatEditor"));
    ASSERT_TRUE (chat.isShowing());

    // The field keeps the focus it was given (a focus event the display still owes the new
    // window may hand it back to the window first).
    const auto focusSteadily = [&]
    {
        juce::uint32 heldSince = 0;
        return test::pumpUntil ([&]
        {
            if (! chat.hasKeyboardFocus (false))
            {
                chat.grabKeyboardFocus();
                heldSince = juce::Time::getMillisecondCounter();
                return false;
            }
            return juce::Time::getMillisecondCounter() - heldSince >= 500;
        }, 10000);
    };
    ASSERT_TRUE (focusSteadily());
    const auto type = [&] (const juce::String& text)
    {
        for (const auto c : text)
            press (KeyPress ((int) c, {}, c));
    };
    type ("hi");
    EXPECT_TRUE (press (KeyPress (KeyPress::tabKey, {}, '\t')));
    type ("yo");
    EXPECT_EQ (chat.getText(), "hi yo");
    EXPECT_TRUE (chat.hasKeyboardFocus (false));
    EXPECT_TRUE (press (KeyPress (KeyPress::returnKey)));
    EXPECT_TRUE (test::pumpUntil ([&] { return chat.isEmpty(); }));

    // A click on "Report", then Return: one report.
    auto& report = dynamic_cast<juce::Button&> (*panel.findChildWithID ("reportButton"));
    struct ClickCount : juce::Button::Listener
    {
        int clicks = 0;
        void buttonClicked (juce::Button*) override { ++clicks; }
    } count;
    report.addListener (&count);
    window->click (view->getLocalArea (&report, report.getLocalBounds()).getCentre().toFloat());
    ASSERT_TRUE (test::pumpUntil ([&] { return count.clicks == 1; }));
    press (KeyPress (KeyPress::returnKey));
    test::pumpMessages (100);
    EXPECT_EQ (count.clicks, 1);
    EXPECT_FALSE (report.hasKeyboardFocus (false));
    report.removeListener (&count);
}

// The online panel leaves the keys to no control of the view beneath it, in the window as the
// standalone program holds it: opened by a click on "Play online" and closed by "Close",
// closed from its chat field by a press on the backdrop, or closed after the name field went,
// a Return then does nothing (in the compact view it clicked "Play online" again).
TEST (PanelOnScreen, AClosedPanelLeavesNoKeysToTheViewsControls)
{
    using juce::KeyPress;
    enum Way { byClose, fromTheChat, afterTheNameField };
    const char* const ways[] { "by Close", "from the chat field by the backdrop", "by Close after the name field went" };
    for (const bool compact : { false, true })
        for (const auto way : { byClose, fromTheChat, afterTheNameField })
        {
            SCOPED_TRACE (juce::String (compact ? "compact, " : "full, ") + ways[way]);
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
            auto processor = std::make_unique<TavrelAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            processor->published.uiScale = 1.0f;
            processor->published.compactView = compact;
            auto& client = processor->getOnlineClient();
            if (way == fromTheChat)
            {
                const juce::ScopedLock held (client.lock);
                client.matchState.phase = OnlinePhase::Playing;
                client.matchState.opponentName = "Bob";
            }
            ++client.changeCounter;
            std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
            juce::Component& view = compact ? static_cast<juce::Component&> (editor->getCompactView()) : editor->getMainView();
            test::ScreenWindow window (*editor);
            auto& panel = dynamic_cast<OnlinePanel&> (*view.findChildWithID ("onlinePanel"));
            const auto centreInWindow = [&] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat(); };
            const auto press = [&] (int key) { window.peer().handleKeyPress (KeyPress (key)); test::pumpMessages (100); };

            // The button takes the keys with its click, as in a window the display has focused.
            auto& playOnline = *view.findChildWithID ("playOnline");
            ASSERT_TRUE (test::focusSteadily (playOnline));
            window.click (centreInWindow (playOnline));
            ASSERT_TRUE (test::pumpUntil ([&] { return panel.isVisible(); }));
            if (way == fromTheChat)
            {
                ASSERT_TRUE (test::focusSteadily (*panel.findChildWithID ("chatEditor")));
                window.click ({ 3.0f, 3.0f });
            }
            else
            {
                if (way == afterTheNameField)
                {
                    auto& name = *panel.findChildWithID ("nameEditor");
                    window.click (centreInWindow (*panel.findChildWithID ("nameButton")));
                    ASSERT_TRUE (test::focusSteadily (name));
                    press (KeyPress::returnKey);
                    ASSERT_FALSE (name.isVisible());
                }
                window.click (centreInWindow (*panel.findChildWithID ("closeButton")));
            }
            ASSERT_TRUE (test::pumpUntil ([&] { return ! panel.isVisible(); }));
            press (KeyPress::returnKey);
            EXPECT_FALSE (panel.isVisible());
            EXPECT_EQ (test::openMenuWindow(), nullptr);
        }
}

TEST_F (ViewOnScreen, LoadPositionTakesATrimmedFenAndRefusesABadOneKeepingTheGame)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    view->runMainMenuItem (loadPositionItem);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Load position");
    EXPECT_EQ (dialog->getTextEditorContents ("fen"), startFen);
    EXPECT_EQ (buttonTexts (*dialog), (juce::StringArray { "Load", "Cancel" }));

    const juce::String endgame = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    dialog->getTextEditor ("fen")->setText ("  " + endgame + " \n");
    answer (1);
    EXPECT_EQ (processor->getFen(), endgame);

    // Cancel leaves the game alone, whatever the field holds.
    view->runMainMenuItem (loadPositionItem);
    openDialog()->getTextEditor ("fen")->setText (startFen);
    answer (0);
    EXPECT_EQ (processor->getFen(), endgame);

    // A bad FEN: a warning box, and the game as it was.
    view->runMainMenuItem (loadPositionItem);
    openDialog()->getTextEditor ("fen")->setText ("8/8/8/8 w - - 0 1");
    answer (1);
    auto* refusal = openDialog();
    ASSERT_NE (refusal, nullptr);
    EXPECT_EQ (refusal->getName(), "Load position");
    EXPECT_EQ (buttonTexts (*refusal), (juce::StringArray { "OK" }));
    answer (0);
    EXPECT_EQ (processor->getFen(), endgame);

    EXPECT_EQ (view->loadPosition ("not a position"), "That FEN didn't look like a legal position.");
    answer (0);
    processor->published.onlineGame = true;
    EXPECT_EQ (view->loadPosition (startFen), "Positions can't be loaded during an online game.");
    answer (0);
    processor->published.onlineGame = false;
    EXPECT_EQ (processor->getFen(), endgame);
}

TEST_F (ViewOnScreen, TheSaveDialogNamesTheSoundAndSavesItUnderTheTypedName)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    view->advanceFrame();
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    dynamic_cast<juce::Button&> (child ("save")).triggerClick();
    ASSERT_TRUE (test::pumpUntil ([] { return openDialog() != nullptr; }));
    auto* dialog = openDialog();
    EXPECT_EQ (dialog->getName(), "Save preset");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), snapshot.soundName);
    EXPECT_EQ (buttonTexts (*dialog), (juce::StringArray { "Save", "Cancel" }));
    dialog->getTextEditor ("name")->setText ("Night Drive");
    answer (0);
    auto hasNightDrive = [&]
    {
        const auto presets = processor->getPresetFiles();
        return std::any_of (presets.begin(), presets.end(),
                            [] (const juce::File& f) { return f.getFileNameWithoutExtension() == "Night Drive"; });
    };
    EXPECT_FALSE (hasNightDrive());

    dynamic_cast<juce::Button&> (child ("save")).triggerClick();
    ASSERT_TRUE (test::pumpUntil ([] { return openDialog() != nullptr; }));
    openDialog()->getTextEditor ("name")->setText ("Night Drive");
    answer (1);
    EXPECT_TRUE (hasNightDrive());

    // While a rated game holds the sounds, no dialog at all.
    processor->published.ratedLock = ratedGameRunning;
    dynamic_cast<juce::Button&> (child ("save")).triggerClick();
    test::pumpMessages (50);
    EXPECT_EQ (openDialog(), nullptr);
}

// The save dialog's name field wears the theme, as the dialog around it does: its well
// is the dialog's card darkened, never the framework's own grey-green, and the name is
// written in the theme's text colour. Looked at in two themes.
TEST_F (ViewOnScreen, TheSaveDialogsFieldWearsTheTheme)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    const juce::LookAndFeel_V4 framework;
    for (const int theme : { 0, 1 })
    {
        SCOPED_TRACE (theme);
        const test::ScopedTheme scoped (theme);
        view->advanceFrame();
        dynamic_cast<juce::Button&> (child ("save")).triggerClick();
        ASSERT_TRUE (test::pumpUntil ([] { return openDialog() != nullptr; }));
        auto* dialog = openDialog();
        auto* field = dialog->getTextEditor ("name");
        ASSERT_NE (field, nullptr);
        field->setText ("IIIIIIIIIIII");
        const auto picture = test::paintComponent (*dialog);
        test::savePicture (picture, "save-dialog-theme" + juce::String (theme));

        const auto well = picture.getClippedImage (field->getBounds().reduced (3));
        const auto& colours = getCurrentTheme();
        const auto frameworkWell = framework.findColour (juce::TextEditor::backgroundColourId);
        // The well's own colour: at its right end, past the text.
        const auto wellColour = well.getPixelAt (well.getWidth() - 2, well.getHeight() / 2);
        const auto distance = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        };
        EXPECT_GT (distance (wellColour, frameworkWell), 24) << wellColour.toDisplayString (true);
        EXPECT_LT (wellColour.getPerceivedBrightness(), colours.cardTop.getPerceivedBrightness() + 0.02f);
        EXPECT_GT (test::countPixelsNear (well, colours.text, 40), 0) << "no text in the theme's colour";
        answer (0);
    }
}

// Saving under a preset's name asks first, over the dialog and hiding it whole. The safe
// answer (Cancel, on Return as well) writes nothing and leaves the dialog taking the keys
// for another name; Replace writes the sound playing. The dialog offers the name the header
// shows, so an edit of a loaded preset is offered to replace that preset. Two saves with
// no name meet in "Untitled".
TEST_F (ViewOnScreen, SavingOverAPresetAsksFirstAndCancelKeepsTheDialog)
{
    const test::ScopedHome home;
    installFactoryPresets();
    open (juce::AudioProcessor::wrapperType_Standalone);
    const auto mine = factoryPreset ("Brass - Distant Stalemate"), other = factoryPreset ("Air Pad - Neon Majority");
    ASSERT_NE (fenOf (mine), fenOf (other));

    const struct
    {
        const char* typed;
        const char* fileName;
    } saves[] { { "Sunken Pin", "Sunken Pin" }, { "", "Untitled" } };
    for (const auto& save : saves)
    {
        SCOPED_TRACE (save.fileName);
        // The user's sound, saved; then another preset loaded, which the header names.
        ASSERT_TRUE (processor->loadPresetFile (mine));
        ASSERT_TRUE (processor->savePresetFile (save.typed));
        const auto file = getPresetsFolder().getChildFile (juce::String (save.fileName) + presetExtension);
        const auto savedText = file.loadFileAsString();
        ASSERT_TRUE (processor->loadPresetFile (other));
        ASSERT_TRUE (headerShows ("Air Pad - Neon Majority"));

        button ("save").triggerClick();
        juce::Component::SafePointer<WindowDialog> saveDialog (dialogOver (nullptr));
        ASSERT_NE (saveDialog, nullptr);
        EXPECT_EQ (saveDialog->getTextEditorContents ("name"), "Air Pad - Neon Majority");
        saveDialog->getTextEditor ("name")->setText (save.typed);

        pressIn (*saveDialog, returnKey);
        auto* question = dialogOver (saveDialog);
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Save preset");
        EXPECT_EQ (question->getMessage(), "A preset named " + juce::String (save.fileName) + " exists. Replace it?");
        EXPECT_EQ (buttonTexts (*question), (juce::StringArray { "Replace", "Cancel" }));
        EXPECT_EQ (file.loadFileAsString(), savedText);
        // Nothing of the dialog beneath shows around the question, its buttons least.
        EXPECT_TRUE (! saveDialog->isVisible() || question->getScreenBounds().contains (saveDialog->getScreenBounds()))
            << saveDialog->getScreenBounds().toString() << " beside " << question->getScreenBounds().toString();

        // The safe answer has the keys: Return gives it. Then the dialog's field takes the
        // keys again: the name's last letter is erased and typed again.
        pressIn (*question, returnKey);
        ASSERT_TRUE (test::pumpUntil ([&] { return openDialog() == saveDialog.getComponent(); }));
        ASSERT_NE (saveDialog, nullptr);
        EXPECT_EQ (file.loadFileAsString(), savedText);
        auto& field = *saveDialog->getTextEditor ("name");
        const juce::String typed (save.typed);
        if (typed.isNotEmpty())
        {
            field.moveCaretToEnd();
            pressIn (*saveDialog, juce::KeyPress (juce::KeyPress::backspaceKey));
            EXPECT_EQ (field.getText(), typed.dropLastCharacters (1));
            pressIn (*saveDialog, juce::KeyPress (typed.getLastCharacter(), juce::ModifierKeys(), typed.getLastCharacter()));
            EXPECT_EQ (field.getText(), typed);
        }

        pressIn (*saveDialog, returnKey);
        question = dialogOver (saveDialog);
        ASSERT_NE (question, nullptr);
        buttonNamed (*question, "Replace")->triggerClick();
        ASSERT_TRUE (test::pumpUntil ([&] { return saveDialog == nullptr && openDialog() == nullptr; }));
        EXPECT_EQ (fenOf (file), fenOf (other));
        EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("name"), save.fileName);
    }
}

// While a dialog is up, what the user types goes to its field, also when the display
// hands the main window its focus after the dialog's (the click that opened the dialog
// was the main window's). That order is played here as the display delivers it: "Save"
// holds the keys, as a click leaves it; the main window loses its focus; the click opens
// the dialog, which takes the keys; the dialog's window gets its focus, then the main
// window its own; and the keys come to the main window.
TEST_F (ViewOnScreen, TypingGoesToTheOpenDialogsFieldWhenTheMainWindowsFocusArrivesLate)
{
    const test::ScopedHome home;
    open (juce::AudioProcessor::wrapperType_Standalone);
    child ("save").grabKeyboardFocus();
    ASSERT_TRUE (child ("save").hasKeyboardFocus (false));
    window->peer().handleFocusLoss();
    button ("save").triggerClick();
    auto* dialog = dialogOver (nullptr);
    ASSERT_NE (dialog, nullptr);
    dialog->getPeer()->handleFocusGain();
    const auto type = [] (juce::ComponentPeer& peer, const juce::String& text)
    {
        for (const auto c : text)
            peer.handleKeyPress (juce::KeyPress (c, juce::ModifierKeys(), c));
    };
    type (*dialog->getPeer(), "Late");
    window->peer().handleFocusGain();

    // What was typed before stays: the name offered was replaced by the first letter.
    type (window->peer(), " Pin");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Late Pin");
    press (returnKey);
    const auto saved = getPresetsFolder().getChildFile (juce::String ("Late Pin") + presetExtension);
    EXPECT_TRUE (test::pumpUntil ([&] { return saved.existsAsFile(); }));
}

// A long name scrolls in the save dialog's field: the dialog keeps to a part of the
// window, as with a short one.
TEST_F (ViewOnScreen, TheSaveDialogKeepsItsWidthForALongName)
{
    const test::ScopedHome home;
    open (juce::AudioProcessor::wrapperType_Standalone);
    const auto longName = juce::String::repeatedString ("Wandering Knight ", 6).trim();
    ASSERT_TRUE (processor->savePresetFile (longName));
    ASSERT_TRUE (processor->loadPresetFile (getPresetsFolder().getChildFile (longName + presetExtension)));
    ASSERT_TRUE (headerShows (longName));

    auto* dialog = openSaveDialog (longName);
    ASSERT_NE (dialog, nullptr);
    EXPECT_LE (dialog->getWidth(), view->getWidth() / 2);
    answer (0);
}

// A save that cannot be written says so, and why, in the dialog's place: for "Save"
// under a new name or over a preset, and for the heart. Nothing is written and the
// header keeps its name.
TEST_F (ViewOnScreen, ASaveThatCannotBeWrittenSaysWhy)
{
    const test::ScopedHome home;
    installFactoryPresets();
    open (juce::AudioProcessor::wrapperType_Standalone);
    const auto folder = getPresetsFolder();
    ASSERT_TRUE (processor->savePresetFile ("Kept"));
    const auto kept = folder.getChildFile (juce::String ("Kept") + presetExtension);
    const auto keptText = kept.loadFileAsString();
    ASSERT_TRUE (processor->loadPresetFile (kept));
    ASSERT_TRUE (headerShows ("Kept"));
    const test::ReadOnlyFolder readOnly (folder);
    if (! readOnly.active)
        GTEST_SKIP() << "no folder can be made read-only here";
    const auto namesBefore = test::namesIn (folder);

    const auto expectRefusal = [] (juce::Component* under)
    {
        auto* refusal = dialogOver (under);
        ASSERT_NE (refusal, nullptr);
        EXPECT_EQ (refusal->getName(), "Save preset");
        EXPECT_TRUE (refusal->getMessage().startsWith ("Could not write ")) << refusal->getMessage();
        EXPECT_TRUE (refusal->getMessage().endsWith (": the folder is not writable")) << refusal->getMessage();
        EXPECT_EQ (buttonTexts (*refusal), (juce::StringArray { "OK" }));
        answer (0);
    };

    {
        SCOPED_TRACE ("a new name");
        juce::Component::SafePointer<WindowDialog> dialog (openSaveDialog ("Brand New"));
        ASSERT_NE (dialog, nullptr);
        pressIn (*dialog, returnKey);
        ASSERT_TRUE (test::pumpUntil ([&] { return dialog == nullptr; }));
        expectRefusal (nullptr);
    }
    {
        SCOPED_TRACE ("a preset replaced");
        juce::Component::SafePointer<WindowDialog> dialog (openSaveDialog ("Kept"));
        ASSERT_NE (dialog, nullptr);
        pressIn (*dialog, returnKey);
        auto* question = dialogOver (dialog);
        ASSERT_NE (question, nullptr);
        buttonNamed (*question, "Replace")->triggerClick();
        ASSERT_TRUE (test::pumpUntil ([&] { return dialog == nullptr; }));
        expectRefusal (nullptr);
    }
    {
        SCOPED_TRACE ("the heart");
        button ("favourite").triggerClick();
        expectRefusal (nullptr);
    }
    EXPECT_EQ (test::namesIn (folder), namesBefore);
    EXPECT_EQ (kept.loadFileAsString(), keptText);
    EXPECT_TRUE (headerShows ("Kept"));
}

// Every export the user starts that fails says why, where the user looks: on the notice
// line, over whichever page is shown (the game's chip on the Play and Settings pages, the
// menu's export, which shows the Settings page, the melody panel's capture chips, the
// loop's chips on the Sequence page), and in no message box. Clicked, and the MIDI chips
// dragged too: first with nothing played, then with an Exports folder no file can be
// made in.
TEST_F (ViewOnScreen, EveryExportThatFailsSaysWhyWhereTheUserLooks)
{
    const test::ScopedHome home;
    open (juce::AudioProcessor::wrapperType_Standalone);
    auto& melody = dynamic_cast<MelodyPanel&> (child ("melodyPanel"));
    auto& sequence = dynamic_cast<SequencePage&> (child ("sequencePage"));
    juce::Component* settingsChip = nullptr;
    for (auto* pageChild : child ("settingsPage").getChildren())
        if (dynamic_cast<ExportChip*> (pageChild) != nullptr)
            settingsChip = pageChild;
    ASSERT_NE (settingsChip, nullptr);
    for (auto* chip : std::initializer_list<DragOutChip*> { &melody.getMidiChip(), &sequence.getMidiChip() })
        chip->desktop = {};   // no file manager, no drag out of the test

    enum Gesture { click, drag, menu };
    struct Case
    {
        const char* label;
        int page;
        juce::Component* chip;
        Gesture gesture;
    };
    const auto act = [&] (const Case& c)
    {
        view->showPage (c.page);
        view->selectSoundTab (MainView::melodyTab);
        if (c.gesture == menu)
        {
            view->runMainMenuItem (exportGameItem);
            return;
        }
        const auto centre = view->getLocalArea (c.chip, c.chip->getLocalBounds()).getCentre().toFloat();
        if (c.gesture == click)
            window->click (centre);
        else
            window->drag (centre, centre + juce::Point<float> (30.0f, 0.0f));
    };
    const auto expectEach = [&] (std::initializer_list<Case> cases, const juce::String& why)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.label);
            noticeLine().show ({});
            act (c);
            EXPECT_TRUE (test::pumpUntil ([&] { view->advanceFrame(); return noticeLine().isShowing(); }, 10000));
            EXPECT_TRUE (noticeLine().getText().endsWith (why)) << noticeLine().getText();
            EXPECT_EQ (openDialog(), nullptr);
        }
    };

    auto* midi = &melody.getMidiChip();
    auto* wav = &melody.getWavChip();
    auto* gameChip = &child ("exportChip");
    // The view's first snapshot (every second frame) counts the notices posted before it.
    view->advanceFrame();
    view->advanceFrame();
    expectEach ({ { "the game's chip", MainView::playPage, gameChip, click },
                  { "the game's chip on the Settings page", MainView::settingsPage, settingsChip, click } },
                "Nothing to export yet: play a move first.");
    expectEach ({ { "the capture's MIDI chip", MainView::playPage, midi, click },
                  { "the capture's MIDI chip dragged", MainView::playPage, midi, drag },
                  { "the capture's WAV chip", MainView::playPage, wav, click } },
                "Nothing to export yet: play some notes first.");

    ASSERT_TRUE (processor->tryUserMove (12, 28));   // e2-e4
    for (int i = 0; i < 4; ++i)
    {
        processor->fromAudio.capture.write ({ 0.5 * i, 60 + i, 0.8f, true });
        processor->fromAudio.capture.write ({ 0.5 * i + 0.25, 60 + i, 0.0f, false });
    }
    ASSERT_TRUE (exportsFolder().createDirectory());
    const test::ReadOnlyFolder readOnly (exportsFolder());
    if (! readOnly.active)
        GTEST_SKIP() << "no folder can be made read-only here";
    expectEach ({ { "the game's chip", MainView::playPage, gameChip, click },
                  { "the game's chip on the Settings page", MainView::settingsPage, settingsChip, click },
                  { "the menu's export", MainView::playPage, nullptr, menu },
                  { "the capture's MIDI chip", MainView::playPage, midi, click },
                  { "the capture's MIDI chip dragged", MainView::playPage, midi, drag },
                  { "the capture's WAV chip", MainView::playPage, wav, click },
                  { "the loop's MIDI chip", MainView::sequencePage, &sequence.getMidiChip(), click },
                  { "the loop's MIDI chip dragged", MainView::sequencePage, &sequence.getMidiChip(), drag },
                  { "the loop's WAV chip", MainView::sequencePage, &sequence.getWavChip(), click } },
                ": the folder is not writable");
    EXPECT_TRUE (test::namesIn (exportsFolder()).empty());
}

// After a save under a new name, the header names the preset just saved and the browser
// marks its row: for an edit of a loaded preset, and for the board's own sound until a
// move makes another.
TEST_F (ViewOnScreen, AfterASaveTheHeaderAndTheBrowserShowThePresetSaved)
{
    const test::ScopedHome home;
    installFactoryPresets();
    open (juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_TRUE (processor->loadPresetFile (factoryPreset ("Air Pad - Neon Majority")));
    ASSERT_TRUE (headerShows ("Air Pad - Neon Majority"));

    auto& browser = dynamic_cast<PresetBrowser&> (child ("presetBrowser"));
    const auto saveShowing = [&] (const juce::String& name)
    {
        juce::Component::SafePointer<WindowDialog> dialog (openSaveDialog (name));
        ASSERT_NE (dialog, nullptr);
        pressIn (*dialog, returnKey);
        ASSERT_TRUE (test::pumpUntil ([&] { return dialog == nullptr; }));
        EXPECT_TRUE (headerShows (name));

        button ("presetButton").triggerClick();
        ASSERT_TRUE (test::pumpUntil ([&] { return browser.isVisible(); }));
        EXPECT_EQ (browser.getLoadedFile(), getPresetsFolder().getChildFile (name + presetExtension));
        browser.setVisible (false);
    };
    {
        SCOPED_TRACE ("an edit of a loaded preset");
        saveShowing ("My Air");
    }
    {
        SCOPED_TRACE ("the board's own sound");
        button ("lock").triggerClick();
        // Saved only once the update has put the board's sound back: a save before it would
        // be renamed by it, as it is when the user saves and then unlocks.
        ASSERT_TRUE (test::pumpUntil ([&]
        {
            view->advanceFrame();
            UiSnapshot snapshot;
            processor->getUiSnapshot (snapshot);
            return ! processor->values.isOn (ParamIds::lock) && snapshot.soundName != "My Air"
                && button ("presetButton").getButtonText() == snapshot.soundName;
        }, 10000));
        saveShowing ("Opening Sound");
    }

    // A move makes another sound, which goes by its own name again.
    ASSERT_TRUE (processor->tryUserMove (squareAt (4, 1), squareAt (4, 3)));
    EXPECT_TRUE (test::pumpUntil ([&]
    {
        view->advanceFrame();
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        return snapshot.plyCount > 0 && button ("presetButton").getButtonText() == snapshot.soundName;
    }));
}

// The text of the item `id` in `menu` or any of its submenus; empty when it has none.
juce::String itemText (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == id)
            return items.getItem().text;
    return {};
}

// Every kind of name a user can type, through "Save": before it saves, the dialog says
// the name it saves as, and why, under the name typed; afterwards that is the name of the
// file and the name inside it, and the full view's header with its heart lit, the
// browser's row, "<" and ">" back onto it, the morph menu, the morph target, the compact
// view's header and a load of the file all show it.
TEST_F (ViewOnScreen, EveryTypedNameIsSavedUnderTheNameTheDialogShows)
{
    const test::ScopedHome home;
    installFactoryPresets();
    open (juce::AudioProcessor::wrapperType_Standalone);
    CompactView compact (*processor);
    auto& browser = dynamic_cast<PresetBrowser&> (child ("presetBrowser"));
    auto& randomPage = dynamic_cast<RandomPage&> (child ("randomPage"));
    auto& heart = dynamic_cast<IconButton&> (child ("favourite"));
    ASSERT_TRUE (processor->savePresetFile (test::takenName));
    const auto other = factoryPreset ("Air Pad - Neon Majority");

    for (const auto& row : test::typedNames())
    {
        SCOPED_TRACE (row.kind);
        juce::Component::SafePointer<WindowDialog> dialog (openSaveDialog (row.typed));
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (test::pumpUntil ([&] { return dialog->getFieldNote() == row.note; })) << dialog->getFieldNote();
        if (row.typed == "CON:*?<>|")
            test::savePicture (test::paintComponent (*dialog), "save-dialog-saves-as");
        pressIn (*dialog, returnKey);
        // A name a preset has is asked about first, over the dialog.
        ASSERT_TRUE (test::pumpUntil ([&] { return dialog == nullptr || openDialog() != dialog.getComponent(); }));
        if (dialog != nullptr)
        {
            auto* question = dialogOver (dialog);
            ASSERT_NE (question, nullptr);
            EXPECT_EQ (question->getMessage(), "A preset named " + row.saved + " exists. Replace it?");
            buttonNamed (*question, "Replace")->triggerClick();
        }
        ASSERT_TRUE (test::pumpUntil ([] { return openDialog() == nullptr; }));

        const auto file = getPresetsFolder().getChildFile (row.saved + presetExtension);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("name"), row.saved);
        EXPECT_TRUE (headerShows (row.saved));
        EXPECT_TRUE (test::pumpUntil ([&] { view->advanceFrame(); return heart.active; }));
        compact.advanceFrame();
        EXPECT_EQ (dynamic_cast<juce::Button&> (*compact.findChildWithID ("presetButton")).getButtonText(), row.saved);

        button ("presetButton").triggerClick();
        ASSERT_TRUE (test::pumpUntil ([&] { return browser.isVisible(); }));
        EXPECT_EQ (browser.getLoadedFile(), file);
        const auto& entries = browser.getAllEntries();
        EXPECT_TRUE (std::any_of (entries.begin(), entries.end(), [&] (const PresetEntry& e) { return e.file == file && e.name == row.saved; }));
        browser.setVisible (false);

        button ("previousPreset").triggerClick();
        EXPECT_TRUE (test::pumpUntil ([&] { view->advanceFrame(); return button ("presetButton").getButtonText() != row.saved; }));
        button ("nextPreset").triggerClick();
        EXPECT_TRUE (headerShows (row.saved));
        EXPECT_TRUE (test::pumpUntil ([&] { view->advanceFrame(); return heart.active; }));

        const auto files = processor->getPresetFiles();
        const int index = files.indexOf (file);
        ASSERT_GE (index, 0);
        EXPECT_EQ (itemText (buildMorphTargetMenu ({}, files, false), firstPresetItem + index), row.saved);
        randomPage.applyMorphTargetChoice (firstPresetItem + index, {}, files);
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        EXPECT_EQ (snapshot.morphTargetName, row.saved);

        ASSERT_TRUE (processor->loadPresetFile (other));
        ASSERT_TRUE (headerShows ("Air Pad - Neon Majority"));
        ASSERT_TRUE (processor->loadPresetFile (file));
        EXPECT_TRUE (headerShows (row.saved));
    }
    for (const auto& name : test::namesIn (getPresetsFolder()))
        EXPECT_FALSE (name.startsWithChar ('.')) << name;
}

TEST_F (ViewOnScreen, TheClockAndABMenusSetTheClockAndCopySlots)
{
    open (juce::AudioProcessor::wrapperType_Standalone);
    auto& clock = child ("clock");
    // The choice reaches a host recording automation as one whole gesture.
    const test::GestureWatch clockGestures (parameter ("clock"));
    window->click (clock.getBounds().getCentre().toFloat());
    ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() != nullptr; }));
    test::pickFromOpenMenu (3);   // below the header: "No clock", "8 bars each", "16 bars each"
    ASSERT_TRUE (test::pumpUntil ([&] { return (int) parameter ("clock").convertFrom0to1 (parameter ("clock").getValue()) == 2; }));
    EXPECT_EQ (clockGestures.begun, 1);
    EXPECT_EQ (clockGestures.ended, 1);
    EXPECT_EQ (clockGestures.changesOutside, 0);

    // A right click on "B" selects B, then offers the copies; B copied onto A comes back
    // when A is selected again.
    auto activeSlot = [&]
    {
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        return snapshot.activeAbSlot;
    };
    auto& strip = child ("abStrip");
    const float middle = (float) strip.getBounds().getCentreY();
    window->rightClick ({ (float) strip.getRight() - 6.0f, middle });
    ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() != nullptr; }));
    EXPECT_EQ (activeSlot(), 1);
    parameter ("fxReverb").setValueNotifyingHost (1.0f);
    test::pickFromOpenMenu (2);   // "Copy B to A"
    test::pumpUntil ([] { return test::openMenuWindow() == nullptr; });
    window->click ({ (float) strip.getX() + 6.0f, middle });
    EXPECT_EQ (activeSlot(), 0);
    EXPECT_FLOAT_EQ (parameter ("fxReverb").getValue(), 1.0f);
}

// ---------------------------------------------------------------- the sound list's heart
// The sound list and a click on its heart for the sound of a row.
class SoundListOnScreen : public ViewOnScreen
{
protected:
    SoundsPanel& panel() { return dynamic_cast<SoundsPanel&> (child ("soundsPanel")); }

    void openSoundList()
    {
        window->click (child ("soundList").getBounds().getCentre().toFloat());
        ASSERT_TRUE (test::pumpUntil ([this] { return panel().isVisible(); }));
    }

    void clickHeartOfRow (int row)
    {
        const auto list = panel().getList().getBounds().toFloat();
        window->click ({ list.getX() + (float) panel().getList().getVisibleRowWidth() - 30.0f, list.getY() + 26.0f + 52.0f * (float) row });
    }
};

// The heart in the sound list asks before it replaces a preset, as "Save" does: Cancel
// keeps the file byte for byte, Replace writes the row's sound, which stays loaded.
TEST_F (SoundListOnScreen, TheHeartAsksBeforeReplacingAPreset)
{
    const test::ScopedHome home;
    installFactoryPresets();
    open (juce::AudioProcessor::wrapperType_Standalone);
    const auto start = processor->getGameSounds (false).front();   // the "Start" record
    ASSERT_TRUE (processor->loadPresetFile (factoryPreset ("Brass - Distant Stalemate")));
    ASSERT_TRUE (processor->savePresetFile (start.name));
    const auto file = presetFileFor (getPresetsFolder(), start.name);
    const auto kept = file.loadFileAsString();
    ASSERT_NE (fenOf (file), juce::String (positionToFen (start.position)));

    ASSERT_NO_FATAL_FAILURE (openSoundList());
    ASSERT_EQ (panel().getSounds().size(), 1u);
    for (const auto* reply : { "Cancel", "Replace" })
    {
        SCOPED_TRACE (reply);
        clickHeartOfRow (0);
        auto* question = dialogOver (nullptr);
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getMessage(), "A preset named " + start.name + " exists. Replace it?");
        EXPECT_EQ (buttonTexts (*question), (juce::StringArray { "Replace", "Cancel" }));
        EXPECT_EQ (file.loadFileAsString(), kept);
        buttonNamed (*question, reply)->triggerClick();
        ASSERT_TRUE (test::pumpUntil ([] { return openDialog() == nullptr; }));
        EXPECT_EQ (panel().getLoadedRow(), 0);
    }
    EXPECT_EQ (fenOf (file), juce::String (positionToFen (start.position)));
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("name"), start.name);
}

// A save by the sound list's heart that cannot be made says why, as every other save
// does: a rated game on the notice line (over the list), a Presets folder that is not
// writable in a dialog. The sound is loaded all the same and no file is written.
TEST_F (SoundListOnScreen, TheHeartSaysWhyASaveFailed)
{
    const test::ScopedHome home;
    installFactoryPresets();
    open (juce::AudioProcessor::wrapperType_Standalone);
    const auto folder = getPresetsFolder();
    const auto namesBefore = test::namesIn (folder);
    ASSERT_NO_FATAL_FAILURE (openSoundList());

    {
        SCOPED_TRACE ("a rated game");
        processor->published.ratedLock = ratedGameRunning;
        clickHeartOfRow (0);
        ASSERT_TRUE (test::pumpUntil ([this] { return noticeLine().isVisible(); }));
        EXPECT_EQ (noticeLine().getText(), ratedLockMessage (ratedGameRunning));
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (panel().getLoadedRow(), 0);
        processor->published.ratedLock = noRatedLock;
    }
    {
        SCOPED_TRACE ("a folder that is not writable");
        const test::ReadOnlyFolder readOnly (folder);
        if (! readOnly.active)
            GTEST_SKIP() << "no folder can be made read-only here";
        clickHeartOfRow (0);
        auto* refusal = dialogOver (nullptr);
        ASSERT_NE (refusal, nullptr);
        EXPECT_EQ (refusal->getName(), "Save preset");
        EXPECT_TRUE (refusal->getMessage().endsWith (": the folder is not writable")) << refusal->getMessage();
        answer (0);
    }
    EXPECT_EQ (test::namesIn (folder), namesBefore);
}

// A preset holds the sound that was named when the user asked: the header's heart (its
// Replace question open) and "Save" (its dialog open) save the sound that played when they
// were clicked, though a move has made another since.
TEST_F (ViewOnScreen, ASaveWritesTheSoundPlayingWhenTheUserAsked)
{
    const test::ScopedHome home;
    installFactoryPresets();
    const struct
    {
        const char* gesture;
        std::function<juce::File()> ask;   // leaves the question or the dialog open
        std::function<void()> confirm;
    } cases[] {
        { "the heart, replacing",
          [this]
          {
              const auto file = presetFileFor (getPresetsFolder(), processor->getPresetSound().soundName);
              EXPECT_TRUE (factoryPreset ("Brass - Distant Stalemate").copyFileTo (file));
              button ("favourite").triggerClick();
              EXPECT_NE (dialogOver (nullptr), nullptr);
              return file;
          },
          [] { buttonNamed (*openDialog(), "Replace")->triggerClick(); } },
        { "Save",
          [this]
          {
              EXPECT_NE (openSaveDialog ("Before The Move"), nullptr);
              return presetFileFor (getPresetsFolder(), "Before The Move");
          },
          [] { pressIn (*openDialog(), returnKey); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gesture);
        open (juce::AudioProcessor::wrapperType_Standalone);
        const auto asked = processor->getPresetSound();
        const auto file = c.ask();
        ASSERT_NE (openDialog(), nullptr);

        ASSERT_TRUE (processor->tryUserMove (squareAt (4, 1), squareAt (4, 3)));
        ASSERT_NE (processor->getPresetSound().soundHash, asked.soundHash);
        c.confirm();
        ASSERT_TRUE (test::pumpUntil ([] { return openDialog() == nullptr; }));
        EXPECT_EQ (fenOf (file), juce::String (positionToFen (asked.position)));
        TearDown();
    }
}

} // namespace
} // namespace tavrel
