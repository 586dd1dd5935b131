#pragma once

// Shows a popup menu at a control of the window, drawn in the window's look-and-feel. A
// popup menu is a window of its own with no parent to inherit a look from: shown without
// one it takes the framework's default style, whatever the theme. When it closes, the keys
// are the window's again.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrel
{

// Opens the menu asynchronously at `target`, in the look-and-feel `target` draws with;
// `onResult` gets the chosen item (0 when the menu was dismissed).
void showWindowMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult);

} // namespace tavrel
