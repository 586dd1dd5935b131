#pragma once

// The theme menu: the ten themes, each with a swatch of its board and accents, the
// current one ticked. Built apart from showing it, so what it offers can be read item by
// item.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

// A theme's 66 x 22 swatch: a two-by-two chequer of its squares and its three accents.
juce::Image makeThemeSwatch (int themeIndex);

// A "Theme" header, then the themes with item IDs 1..10 in table order.
juce::PopupMenu buildThemeMenu();

// A chosen item (1..10) makes its theme current and repaints the target's window; a
// theme that cannot be remembered says why on the window's notice line. 0, the menu
// dismissed, changes nothing.
void applyThemeMenuResult (int result, juce::Component* target);

// Opens the menu at the target, drawn with the target's look-and-feel; returns at once.
void showThemeMenu (juce::Component& target);

} // namespace tavrel
