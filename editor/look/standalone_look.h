#pragma once

// The look of the standalone program's own windows. The framework's wrapper gives its
// window's title bar with the "Options" button, the Options menu and the Audio/MIDI
// settings window no look-and-feel of their own, so they draw with the process's default
// one, which is the framework's stock grey. While the standalone program's window is
// open, this look is the default, in the current theme's colours. Message thread only.

#include "editor/look/tavrel_look_and_feel.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

class StandaloneLook : public TavrelLookAndFeel,
                       private ThemeListener
{
public:
    // Becomes the process's default look-and-feel for as long as it lives.
    StandaloneLook();
    ~StandaloneLook() override;

private:
    // The current theme's colours, for the framework's widgets as for the window's own.
    void setThemeColours();
    void themeApplied() override;
};

} // namespace tavrel
