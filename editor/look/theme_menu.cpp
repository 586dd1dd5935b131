/*
 * Turns the theme table into a popup menu and the chosen item back into a theme. The item ID alone
 * links the two halves. showThemeMenu passes the menu on with a callback, which gives the result
 * to applyThemeMenuResult later.
 */
#include "editor/look/theme_menu.h"

#include "editor/look/drawing.h"
#include "editor/look/notice_line.h"
#include "editor/look/window_menus.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

juce::Image makeThemeSwatch (int themeIndex)
{
    const auto& theme = getTheme (themeIndex);
    auto swatch = makeSoftwareImage (juce::Image::ARGB, 66, 22);
    juce::Graphics g (swatch);

    g.setColour (theme.lightSquare);
    g.fillRoundedRectangle (1.0f, 3.0f, 16.0f, 16.0f, 3.0f);
    g.setColour (theme.darkSquare);
    g.fillRoundedRectangle (9.0f, 3.0f, 8.0f, 8.0f, 1.0f);
    g.fillRoundedRectangle (1.0f, 11.0f, 8.0f, 8.0f, 1.0f);

    const juce::Colour dots[] { theme.accent, theme.accent2, theme.accent3 };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (dots[i]);
        // Left edges fall at 24, 38 and 52, so the third dot ends at 66, the swatch's full width.
        g.fillEllipse (24.0f + 14.0f * (float) i, 4.0f, 14.0f, 14.0f);
    }
    return swatch;
}

juce::PopupMenu buildThemeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Theme");
    // IDs are the theme index plus one, as 0 means dismissed: theme 0 gets ID 1, and
    // applyThemeMenuResult takes the one off again.
    for (int i = 0; i < getThemeCount(); ++i)
        menu.addItem (i + 1, getTheme (i).name, true, i == getCurrentThemeIndex(), makeThemeSwatch (i));
    return menu;
}

void applyThemeMenuResult (int result, juce::Component* target)
{
    if (result <= 0)
        return;
    // Done before the null check, so the choice counts even if the control went while the menu was
    // open.
    const auto remembered = applyTheme (result - 1);
    if (target == nullptr)
        return;
    target->getTopLevelComponent()->repaint();
    if (remembered.failed())
        showNotice (*target, "The theme is used now but not remembered. " + remembered.getErrorMessage());
}

void showThemeMenu (juce::Component& target)
{
    showWindowMenu (buildThemeMenu(), target, [safeTarget = juce::Component::SafePointer<juce::Component> (&target)] (int result) {
        applyThemeMenuResult (result, safeTarget.getComponent());
    });
}

} // namespace tavrel
