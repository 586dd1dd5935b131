// The full view's commands: what each menu offers (read from the functions that build
// the menus), what each choice and button does to the processor, and the refusals while
// a rated game holds the sounds.

#include "tests/editor/harness/editor_harness.h"

#include "editor/board/board_component.h"
#include "editor/window/main_menu.h"
#include "editor/window/main_view.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

// Turns each built menu into lines of text and compares them whole, so a changed id, order, tick
// or enabled state fails a test. The menu tests need no processor; the Commands fixture then runs
// choices and clicks against a real processor and MainView. Effects are read back from parameters,
// from the published atomics and from the files the processor lists. Some view state follows the
// published values only on a frame, so tests that set those values by hand call advanceFrame
// before they look at the buttons.
juce::StringArray linesOf (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    // A ticked entry puts " * " between id and text, as in "103 * D", and a disabled one ends in "
    // (disabled)". Separators become "-" and so take up an index of their own.
    for (const auto& line : test::readMenu (menu))
        lines.add (line.isSeparator ? "-"
                                    : juce::String (line.itemId) + (line.isTicked ? " * " : " ") + line.text
                                          + (line.isEnabled ? "" : " (disabled)"));
    return lines;
}

TEST (CommandMenus, TheMainMenuHasItsItemsUnderTheirIdsAllEnabled)
{
    // The whole list is compared, so an item added, moved or disabled fails here. No entry carries
    // the disabled suffix, which is how the test checks that all are enabled.
    EXPECT_EQ (linesOf (buildMainMenu (false)),
               (juce::StringArray { "11 Play online...", "9 Compact view", "10 Theme...", "8 Hide sound panels", "-",
                                    "1 Load position (FEN)...", "2 Copy position (FEN)", "3 Export game as audio", "-",
                                    "4 Open presets folder", "5 Reset all sound edits" }));
    // Index 3 is the fourth line, the entry with id 8. Its id stays the same in both states and
    // only the wording changes.
    EXPECT_EQ (linesOf (buildMainMenu (true))[3], "8 Show sound panels");
    EXPECT_EQ (linesOf (buildAbMenu()), (juce::StringArray { "0 A / B", "1 Copy A to B", "2 Copy B to A" }));
}

TEST (CommandMenus, TheKeyAndScaleMenuTicksTheChoicesAndNamesTheBoardFirst)
{
    const auto lines = test::readMenu (buildKeyScaleMenu (false, 3, 2));
    // The size is asserted, not merely expected, because the checks below index up to lines[4].
    ASSERT_EQ (lines.size(), 5u);
    EXPECT_TRUE (lines[0].isHeader);
    EXPECT_EQ (lines[0].text, "Lock to scale");
    EXPECT_EQ (lines[1].text, "Turn on: every note you play lands in the key");
    EXPECT_FALSE (lines[1].isTicked);
    EXPECT_EQ (lines[3].text, "Key (your project's key)");
    EXPECT_EQ (lines[4].text, "Scale");

    const auto on = test::readMenu (buildKeyScaleMenu (true, 0, 0));
    EXPECT_EQ (on[1].text, "On: every note you play lands in the key");
    EXPECT_TRUE (on[1].isTicked);

    // The menu is kept in a named variable because the iterator walks the items of the menu it was
    // given; a temporary would be gone before the loop ran.
    const auto menu = buildKeyScaleMenu (false, 3, 2);
    juce::PopupMenu::MenuItemIterator items (menu);
    std::vector<juce::StringArray> submenus;
    while (items.next())
        if (items.getItem().subMenu != nullptr)
            submenus.push_back (linesOf (*items.getItem().subMenu));
    ASSERT_EQ (submenus.size(), 2u);
    // Root 3 ticks id 103, "D", and scale 2 ticks id 202. Value 0 in either list is "Follow the
    // board", so the notes start at 1 and C is 101.
    EXPECT_EQ (submenus[0], (juce::StringArray { "100 Follow the board", "101 C", "102 C#", "103 * D", "104 D#", "105 E",
                                                 "106 F", "107 F#", "108 G", "109 G#", "110 A", "111 A#", "112 B" }));
    EXPECT_EQ (submenus[1], (juce::StringArray { "200 Follow the board", "201 Minor", "202 * Harmonic Minor", "203 Dorian",
                                                 "204 Phrygian", "205 Minor Pent.", "206 Major" }));

    // The last argument leaves the key's name out of the label, whether the lock is on or off.
    EXPECT_EQ (scaleLockLabel (true, "A minor", true), "Scale locked");
    EXPECT_EQ (scaleLockLabel (true, "A minor", false), "Locked to A minor");
    EXPECT_EQ (scaleLockLabel (false, "A minor", true), "Lock to scale");
    EXPECT_EQ (scaleLockLabel (false, "A minor", false), "Lock to scale: A minor");
}

class Commands : public ::testing::Test
{
protected:
    // The view holds a reference to the processor, so the processor is declared first: members are
    // destroyed in reverse order and the view goes before it.
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<MainView> view = std::make_unique<MainView> (*processor);
    juce::StringArray desktopCalls;

    void SetUp() override
    {
        // Recording the calls as text keeps the test away from the real file browser and
        // clipboard, and also shows their order.
        view->desktopActions.revealFile = [this] (const juce::File& file) { desktopCalls.add ("reveal " + file.getFullPathName()); };
        view->desktopActions.copyText = [this] (const juce::String& text) { desktopCalls.add ("copy " + text); };
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    // getValue gives the normalised 0 to 1 value. Converting it back lets tests compare choice
    // numbers, such as 3 for the fourth scale entry.
    float realValue (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    juce::Button& button (const char* id) { return dynamic_cast<juce::Button&> (*view->findChildWithID (id)); }
};

TEST_F (Commands, MenuChoicesReachTheProcessorAndTheDesktop)
{
    view->runMainMenuItem (copyPositionItem);
    view->runMainMenuItem (openPresetsFolderItem);
    EXPECT_EQ (desktopCalls, (juce::StringArray { "copy " + processor->getFen(), "reveal " + getPresetsFolder().getFullPathName() }));

    // All three parameters are set before the reset. The two sound edits must return to their
    // defaults while elo keeps 0.1, which shows that the reset picks its parameters.
    parameter ("fxReverb").setValueNotifyingHost (1.0f);
    parameter ("drive").setValueNotifyingHost (0.93f);
    parameter ("elo").setValueNotifyingHost (0.1f);   // not a sound edit
    view->runMainMenuItem (resetSoundEditsItem);
    EXPECT_FLOAT_EQ (parameter ("fxReverb").getValue(), parameter ("fxReverb").getDefaultValue());
    EXPECT_FLOAT_EQ (parameter ("drive").getValue(), parameter ("drive").getDefaultValue());
    EXPECT_FLOAT_EQ (parameter ("elo").getValue(), 0.1f);

    view->runMainMenuItem (togglePanelsItem);
    EXPECT_TRUE (view->arePanelsCollapsed());
    EXPECT_TRUE (processor->published.collapsedView.load());
    view->runMainMenuItem (togglePanelsItem);
    EXPECT_FALSE (view->arePanelsCollapsed());

    int compactAsked = 0;
    view->onCompactView = [&] { ++compactAsked; };
    view->runMainMenuItem (compactViewItem);
    // JUCE menus report 0 when closed without a choice, so 0 must do nothing and the count stays
    // at 1.
    view->runMainMenuItem (0);
    EXPECT_EQ (compactAsked, 1);

    // The offset from the first scale item is the parameter's value, so 3 is stored as scale 3.
    // Choosing a scale also turns the lock on.
    applyKeyScaleChoice (*processor, firstScaleItem + 3);   // "Dorian"
    EXPECT_EQ ((int) realValue ("scale"), 3);
    EXPECT_GT (realValue ("snap"), 0.5f);
    // The lock item toggles: the scale choice above left snap on, so this turns it off, and the
    // key choice below turns it on again.
    applyKeyScaleChoice (*processor, scaleLockItem);
    EXPECT_LT (realValue ("snap"), 0.5f);
    applyKeyScaleChoice (*processor, firstKeyItem + 12);
    EXPECT_EQ ((int) realValue ("root"), 12);
    EXPECT_GT (realValue ("snap"), 0.5f);
}

TEST_F (Commands, ExportAndFavouriteAreRefusedWhileARatedGameHoldsTheSounds)
{
    auto& board = dynamic_cast<BoardComponent&> (*view->findChildWithID ("board"));
    for (const int lock : { ratedGameRunning, ratedGameLost })
    {
        SCOPED_TRACE (lock);
        processor->published.ratedLock = lock;
        const auto presetsBefore = processor->getPresetFiles().size();
        button ("favourite").triggerClick();
        // triggerClick only posts the click, so messages must be pumped before its effect can be
        // checked. runMainMenuItem acts at once.
        test::pumpMessages (20);
        view->runMainMenuItem (exportGameItem);
        EXPECT_EQ (view->getCurrentPage(), MainView::playPage);
        EXPECT_EQ (processor->getPresetFiles().size(), presetsBefore);
        EXPECT_GT (board.getMessageLife(), 0.0f);
    }

    processor->published.ratedLock = noRatedLock;
    view->advanceFrame();
    // Counts are compared with one taken just before the click, because the presets folder may
    // already hold files.
    const auto presetsBefore = processor->getPresetFiles().size();
    button ("favourite").triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (processor->getPresetFiles().size(), presetsBefore + 1);
    view->runMainMenuItem (exportGameItem);
    EXPECT_EQ (view->getCurrentPage(), MainView::settingsPage);
}

TEST_F (Commands, GameButtonsActOnTheGameAndTheBoard)
{
    auto& board = dynamic_cast<BoardComponent&> (*view->findChildWithID ("board"));
    const bool flipped = board.flipped;
    button ("flip").triggerClick();
    test::pumpMessages (20);
    EXPECT_NE (board.flipped, flipped);

    // Loading a position that is not the starting one makes the check below meaningful: the
    // starting FEN can then only come from the new game.
    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
    button ("newGame").triggerClick();
    test::pumpMessages (20);
    EXPECT_EQ (processor->getFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    processor->published.ratedLock = ratedGameRunning;
    // The buttons take their enabled state from the published lock on a frame, so without this
    // call they would still show the state from before.
    view->advanceFrame();
    EXPECT_FALSE (button ("lock").isEnabled());
    EXPECT_FALSE (button ("takeBack").isEnabled());
}

} // namespace
} // namespace tavrel
