// The whole window on the test display, driven by the mouse: the main menu's views, the
// A/B strip's menu, menus and dialogs that close with the window, the keyboard, the key
// picker and the board taking the mouse, and the size row on a screen a size outgrows.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/editor_window.h"
#include "tests/support/editor/on_screen.h"

#include "editor/pages/settings_page.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_view.h"
#include "editor/window/tavrel_editor.h"
#include "processor/state/view_settings.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

using test::OnScreen;

class WindowOnScreen : public OnScreen
{
protected:
    WindowOnScreen()
    {
        processor->published.uiScale = 1.0f;
        processor->published.compactView = false;
        editor.reset (dynamic_cast<TavrelEditor*> (processor->createEditor()));
        holder.setSize (editor->getWidth(), editor->getHeight());
        holder.addAndMakeVisible (*editor);
    }

    juce::Component holder;
    std::unique_ptr<TavrelEditor> editor;

    juce::Point<float> centreOfChild (const char* id)
    {
        return centreOf (*editor->getMainView().findChildWithID (id));
    }

    static juce::AlertWindow* openDialog()
    {
        return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    }
};

TEST_F (WindowOnScreen, TheMainMenuSwitchesToTheCompactViewAndTheFullViewButtonBack)
{
    test::ScreenWindow window (holder);
    window.click (centreOfChild ("mainMenu"));
    test::pickFromOpenMenu (2);
    EXPECT_TRUE (processor->published.compactView.load());
    EXPECT_TRUE (editor->getCompactView().isVisible());
    EXPECT_EQ (editor->getWidth(), 980);

    window.click (centreOf (*editor->getCompactView().findChildWithID ("fullView")));
    EXPECT_FALSE (processor->published.compactView.load());
    EXPECT_EQ (editor->getWidth(), 1320);
}

TEST_F (WindowOnScreen, TheAbStripsRightClickSelectsTheSlotAndOffersToCopyIt)
{
    test::ScreenWindow window (holder);
    const auto b = centreOfChild ("abStrip") + juce::Point<float> (16.0f, 0.0f);
    window.rightClick (b);
    ASSERT_NE (test::openMenuWindow(), nullptr);
    test::pickFromOpenMenu (2);   // "Copy B to A"
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.activeAbSlot, 1);
}

// A menu or a dialog still open when the window closes goes with it, and does nothing.
TEST_F (WindowOnScreen, MenusAndDialogsDoNotOutliveTheWindow)
{
    const auto presetsBefore = processor->getPresetFiles().size();
    test::ScreenWindow window (holder);

    window.click (centreOfChild ("save"));
    ASSERT_TRUE (test::pumpUntil ([] { return openDialog() != nullptr; }));
    EXPECT_EQ (openDialog()->getTextEditorContents ("name"), processor->getCurrentSound().name);
    editor.reset();
    test::pumpMessages (100);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (processor->getPresetFiles().size(), presetsBefore);

    editor.reset (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    holder.addAndMakeVisible (*editor);
    window.click (centreOfChild ("clock"));
    ASSERT_NE (test::openMenuWindow(), nullptr);
    editor.reset();
    EXPECT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() == nullptr; }));
    EXPECT_EQ (processor->parameters.getParameter ("clock")->getValue(), 0.0f);
}

// The play surface in the window at scale 1: a key of the on-screen keyboard plays the
// processor, a picked key becomes the root, and a piece dragged on the board is played
// while the message loop runs on.
TEST_F (WindowOnScreen, TheKeyboardTheKeyPickerAndTheBoardTakeTheMouse)
{
    test::ScreenWindow window (holder);
    const auto& keyboard = *editor->getMainView().findChildWithID ("keyboard");
    const float whiteKey = (float) keyboard.getWidth() / 36.0f;
    const juce::Point<float> c4 { (float) keyboard.getX() + 14.5f * whiteKey, (float) keyboard.getBottom() - 10.0f };
    window.press (c4);
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 60));
    int notes = 0;
    processor->toAudio.screenKeyFifo.drain ([&] (const KeyEvent& key) { notes += key.note == 60 && key.velocity > 0 ? 1 : 0; });
    EXPECT_EQ (notes, 1);
    window.release();
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 60));

    const auto& picker = *editor->getMainView().findChildWithID ("keyPicker");
    window.click ({ (float) picker.getX() + 3.0f * (float) picker.getWidth() / 7.0f + 2.0f, (float) picker.getY() + 4.0f });
    EXPECT_EQ (realValue ("root"), 6.0f);   // F

    const auto& board = *editor->getMainView().findChildWithID ("board");
    const float cell = (float) board.getWidth() / 8.0f;
    const auto squareCentre = [&] (int file, int rank)
    {
        return juce::Point<float> ((float) board.getX() + ((float) file + 0.5f) * cell, (float) board.getY() + (7.5f - (float) rank) * cell);
    };
    window.drag (squareCentre (4, 1), squareCentre (4, 3));   // e2-e4
    ASSERT_TRUE (test::pumpUntil ([this] { return processor->published.plyCountAtomic.load() >= 1; }, 5000));
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.position.board[28], pawn);
}

// The size row marks the size in force. On a 1920 x 1200 screen "150%" does not fit: the
// window takes the largest size that does, and the row marks no size and says why, until
// the size changes again. A corner dragged between two sizes marks none; one dragged to a
// size's width marks it.
TEST (WindowSizeOnScreen, TheSizeRowMarksTheSizeInForceAndSaysWhenOneDoesNotFit)
{
    const juce::Rectangle<int> screen { 0, 0, 1920, 1200 };
    test::EditorWindow onScreen (juce::AudioProcessor::wrapperType_Standalone, screen, false, { 100, 100 });
    auto& window = onScreen.window;
    auto& editor = onScreen.editor;
    auto& processor = onScreen.processor;
    test::pumpMessages (50);

    auto& view = editor->getMainView();
    view.showPage (MainView::settingsPage);
    auto& page = dynamic_cast<SettingsPage&> (*view.findChildWithID ("settingsPage"));
    auto& sizes = page.windowSizeTabs;
    const auto choose = [&] (int tab)
    {
        const juce::Point<float> at ((float) sizes.getWidth() * ((float) tab + 0.5f) / 4.0f, (float) sizes.getHeight() * 0.5f);
        sizes.mouseDown (test::mouseEventFor (sizes, at, at, juce::ModifierKeys::leftButtonModifier));
        view.advanceFrame();
    };

    choose (3);   // "150%"
    const float fitted = processor->published.uiScale.load();
    EXPECT_LT (fitted, settingsWindowScales[3]);
    EXPECT_TRUE (screen.contains (window.getScreenBounds())) << window.getScreenBounds().toString();
    EXPECT_EQ (sizes.getSelectedIndex(), -1);
    const auto percent = juce::String (juce::roundToInt (fitted / defaultUiScale * 100.0f)) + "%";
    EXPECT_EQ (page.getWindowSizeNotice(), "150% does not fit this screen: " + percent + " is the largest that does");

    choose (2);   // "125%" fits
    EXPECT_EQ (processor->published.uiScale.load(), settingsWindowScales[2]);
    EXPECT_EQ (sizes.getSelectedIndex(), 2);
    EXPECT_TRUE (page.getWindowSizeNotice().isEmpty());

    const struct
    {
        int width, tab;
    } drags[] { { 1232, -1 }, { windowBounds (fullBaseSize, settingsWindowScales[1]).getWidth(), 1 }, { 1000, -1 } };
    for (const auto& drag : drags)
    {
        editor->setSize (drag.width, drag.width * 990 / 1320);
        view.advanceFrame();
        EXPECT_EQ (sizes.getSelectedIndex(), drag.tab) << drag.width;
    }
}

} // namespace
} // namespace tavrel
