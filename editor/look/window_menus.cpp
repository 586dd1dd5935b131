#include "editor/look/window_menus.h"

namespace tavrel
{

namespace
{
    // A click on a menu's item gives the menu's window the display's focus, which the window
    // it was opened from loses: when the menu's window goes, nothing has the keys, and
    // Escape and the shortcuts did nothing until the next click. The keys go back to the
    // nearest part of that window under the control that takes them (the view).
    void giveTheKeysBack (juce::Component* control)
    {
        if (control == nullptr || ! control->isShowing() || juce::Component::getCurrentlyFocusedComponent() != nullptr)
            return;
        for (auto* c = control; c->getParentComponent() != nullptr; c = c->getParentComponent())
            if (c->getWantsKeyboardFocus())
            {
                c->grabKeyboardFocus();
                return;
            }
    }
}

void showWindowMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&target.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [control = juce::Component::SafePointer<juce::Component> (&target), onResult = std::move (onResult)] (int result)
                        {
                            giveTheKeysBack (control.getComponent());
                            onResult (result);
                        });
}

} // namespace tavrel
