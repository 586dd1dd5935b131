#pragma once

// A dialog of the window: the framework's alert window in the window's look-and-feel and
// the theme's colours. Its text fields take the theme's colours as well (a field is a
// component of its own, which would otherwise keep the framework's stock colours) and are
// made wide enough for the whole text they hold, such as a FEN.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class WindowDialog : public juce::AlertWindow
{
public:
    WindowDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType,
                  juce::Component& associatedComponent, juce::LookAndFeel&);
    ~WindowDialog() override;

    // A text field named `name` holding `text`, as wide as the text needs and at least
    // `minimumWidth` (within what the screen allows).
    void addField (const juce::String& name, const juce::String& text, int minimumWidth = 0);

private:
    // An empty row that asks the dialog for the fields' width: the dialog makes its
    // fields 80 % as wide as itself, and itself 125 % as wide as its widest extra row.
    juce::Component fieldWidthRow;
};

} // namespace tavrel
