#include "editor/window/main_menu.h"

#include <array>

namespace tavrel
{

namespace
{
constexpr std::array<const char*, 5> clockItems { "No clock", "8 bars each", "16 bars each", "32 bars each", "64 bars each" };
constexpr std::array<const char*, 5> clockTexts { "Clock", "8 bars", "16 bars", "32 bars", "64 bars" };
}

juce::PopupMenu buildMainMenu (bool panelsCollapsed)
{
    juce::PopupMenu menu;
    menu.addItem (playOnlineItem, "Play online...");
    menu.addItem (compactViewItem, "Compact view");
    menu.addItem (themeItem, "Theme...");
    menu.addItem (togglePanelsItem, panelsCollapsed ? "Show sound panels" : "Hide sound panels");
    menu.addSeparator();
    menu.addItem (loadPositionItem, "Load position (FEN)...");
    menu.addItem (copyPositionItem, "Copy position (FEN)");
    menu.addItem (exportGameItem, "Export game as audio");
    menu.addSeparator();
    menu.addItem (openPresetsFolderItem, "Open presets folder");
    menu.addItem (resetSoundEditsItem, "Reset all sound edits");
    return menu;
}

juce::PopupMenu buildClockMenu (int clockChoice)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Chess clock");
    for (int i = 0; i < (int) clockItems.size(); ++i)
        menu.addItem (firstClockItem + i, clockItems[(size_t) i], true, i == clockChoice);
    return menu;
}

juce::String clockButtonText (int clockChoice)
{
    return clockTexts[(size_t) juce::jlimit (0, (int) clockTexts.size() - 1, clockChoice)];
}

juce::PopupMenu buildAbMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("A / B");
    menu.addItem (1, "Copy A to B");
    menu.addItem (2, "Copy B to A");
    return menu;
}

} // namespace tavrel
