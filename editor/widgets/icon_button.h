#pragma once

// A round button that draws one of ten vector icons. It is lit (drawn in the accent)
// while its toggle state or `active` is set; owners set its tooltip, click callback and
// toggling themselves, or through a parameter's button attachment.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class IconButton : public juce::Button
{
public:
    enum Kind
    {
        favourite = 0,   // heart
        menu = 1,        // three bars
        scaleLock = 2,   // padlock
        power = 3,       // power symbol
        soundList = 4,   // list with a note
        undo = 5,        // curved arrow to the left
        redo = 6,        // curved arrow to the right
        tailOff = 7,     // filled square
        panelToggle = 8, // chevron, up while `flipped`
        theme = 9        // palette
    };

    explicit IconButton (Kind);

    const Kind kind;
    bool flipped = false;   // panel toggle only; the owner repaints after changing it
    bool active = false;    // drawn lit like the toggle state; the owner repaints

    bool isLit() const { return active || getToggleState(); }

    void paintButton (juce::Graphics&, bool mouseOver, bool buttonDown) override;
};

} // namespace tavrel
