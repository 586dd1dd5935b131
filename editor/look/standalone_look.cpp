#include "editor/look/standalone_look.h"

namespace tavrel
{

namespace
{
    // The framework's widgets take their colours from a scheme of nine: the windows, the
    // widgets and menus in the theme's cards, its text, and its accent for what is
    // selected.
    juce::LookAndFeel_V4::ColourScheme themeScheme (const ThemeRecord& theme)
    {
        const auto outline = juce::Colours::white.withAlpha ((juce::uint8) 0x1F);
        return { theme.cardTop, theme.cardBottom, theme.cardTop, outline, theme.text,
                 theme.accent2, juce::Colours::white, theme.accent2, theme.text };
    }
}

StandaloneLook::StandaloneLook()
{
    setThemeColours();
    addThemeListener (this);
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

StandaloneLook::~StandaloneLook()
{
    removeThemeListener (this);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void StandaloneLook::setThemeColours()
{
    setColourScheme (themeScheme (getCurrentTheme()));
    TavrelLookAndFeel::setThemeColours();
}

void StandaloneLook::themeApplied()
{
    setThemeColours();
    // Made the default again, it tells every window on the desktop, whose widgets take
    // the colours they keep copies of, and repaint.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (this);
}

} // namespace tavrel
