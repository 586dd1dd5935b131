// The full view's menus and keys: the main, clock and A/B menus and what their choices
// do, the shortcuts, and the overlays they open.

#include "editor/window/main_view.h"

#include "editor/look/theme_menu.h"
#include "editor/look/window_menus.h"
#include "editor/window/main_menu.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

namespace tavrel
{

// Besides starting undo steps and taking focus, it opens the A/B menu on a right press, telling by
// the event's component whether the press fell on the strip.
void MainView::mouseDown (const juce::MouseEvent& event)
{
    // Edits that follow this press gather in a fresh undo step, apart from what was changed before
    // it.
    processor.undoManager.beginNewTransaction();
    // A press on a child that takes no focus itself gives it to the view, so its keys work.
    if (isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
    if (event.eventComponent == &abStrip && event.mods.isRightButtonDown())
        showAbMenu();
}

// True marks the key as used; false lets JUCE offer it to the parent component, so keys not
// handled here must return false.
bool MainView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown());
    // Shift is left out of this test because it chooses between undo and redo below. On Windows
    // and Linux JUCE's command key is Ctrl.
    const bool commandOnly = mods.isCommandDown() && ! mods.isAltDown();

    if (key.getKeyCode() == 'Z' || key.getKeyCode() == 'z')
    {
        // A bare Z, or one with Alt, is passed on.
        if (! commandOnly)
            return false;
        if (mods.isShiftDown())
            processor.undoManager.redo();
        else
            processor.undoManager.undo();
        // The key counts as used even when there was nothing to undo or redo.
        return true;
    }
    if (! plain)
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::rightKey)
        processor.runAction ("nextVariation");
    else if (code == juce::KeyPress::leftKey)
        processor.runAction ("prevVariation");
    else if (code == juce::KeyPress::upKey)
        processor.stepPreset (-1);
    else if (code == juce::KeyPress::downKey)
        processor.stepPreset (+1);
    else if (code == juce::KeyPress::escapeKey)
    {
        // Escape does all three at once and is used up even if nothing was open.
        soundsPanel.setVisible (false);
        presetBrowser.setVisible (false);
        processor.cancelMidiLearn();
    }
    else
        return false;
    return true;
}

void MainView::showOverlay (juce::Component& overlay)
{
    overlay.setVisible (true);
    // False raises the overlay without moving keyboard focus to it.
    overlay.toFront (false);
}

void MainView::showMainMenu()
{
    // A SafePointer turns null when the view is deleted, so a choice that arrives later does not
    // reach a dead object.
    juce::Component::SafePointer<MainView> view (this);
    showWindowMenu (buildMainMenu (panelsCollapsed), menuButton, [view] (int item)
                    {
                        if (view != nullptr)
                            view->runMainMenuItem (item);
                    });
}

void MainView::runMainMenuItem (int item)
{
    switch (item)
    {
        case playOnlineItem: onlinePanel.open(); break;
        // The callback may be unset, in which case the item does nothing.
        case compactViewItem: if (onCompactView) onCompactView(); break;
        case themeItem: showThemeMenu (menuButton); break;
        case togglePanelsItem: setPanelsCollapsed (! panelsCollapsed); break;
        case loadPositionItem: showLoadPositionDialog(); break;
        case copyPositionItem: desktopActions.copyText (processor.getFen()); break;
        case exportGameItem: exportGame(); break;
        case openPresetsFolderItem: revealFolder (desktopActions, getPresetsFolder(), *this); break;
        case resetSoundEditsItem: resetSoundEdits(); break;
        default: break;
    }
}

void MainView::showClockMenu()
{
    juce::Component::SafePointer<MainView> view (this);
    showWindowMenu (buildClockMenu (processor.values.integer (ParamIds::clock)), clockButton, [view] (int item)
                    {
                        // Choices are numbered from firstClockItem, so firstClockItem + 2 sets the
                        // clock parameter to 2; lower numbers change nothing.
                        if (view != nullptr && item >= firstClockItem)
                            setParameterValue (view->processor, ParamIds::clock, (float) (item - firstClockItem));
                    });
}

void MainView::showAbMenu()
{
    juce::Component::SafePointer<MainView> view (this);
    showWindowMenu (buildAbMenu(), abStrip, [view] (int item)
                    {
                        // JUCE menus give 0 when dismissed without a choice.
                        if (view == nullptr || item == 0)
                            return;
                        if (item == 1)
                            view->processor.copyAbSlot (0, 1);
                        else
                            view->processor.copyAbSlot (1, 0);
                    });
}

} // namespace tavrel
