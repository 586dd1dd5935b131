#include "editor/look/window_menus.h"

namespace tavrel
{

void showWindowMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&target.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (onResult));
}

} // namespace tavrel
