#pragma once

// The full view's popup menus, built apart from showing them so that what each offers
// can be read item by item, and the texts its buttons take from the parameters.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

// The main menu's items (6 and 7 are not used).
enum MainMenuItem
{
    loadPositionItem = 1,
    copyPositionItem = 2,
    exportGameItem = 3,
    openPresetsFolderItem = 4,
    resetSoundEditsItem = 5,
    togglePanelsItem = 8,
    compactViewItem = 9,
    themeItem = 10,
    playOnlineItem = 11
};

// "Show sound panels" while they are hidden, else "Hide sound panels".
juce::PopupMenu buildMainMenu (bool panelsCollapsed);

// "Chess clock": items 100 "No clock" to 104 "64 bars each", the clock's choice ticked.
inline constexpr int firstClockItem = 100;
juce::PopupMenu buildClockMenu (int clockChoice);

// The "Clock" button's text for the clock's choice (held within 0..4).
juce::String clockButtonText (int clockChoice);

// "A / B": 1 "Copy A to B", 2 "Copy B to A".
juce::PopupMenu buildAbMenu();

} // namespace tavrel
