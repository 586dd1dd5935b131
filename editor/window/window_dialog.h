#pragma once

// A dialog of the window: the framework's alert window in the window's look-and-feel and
// the theme's colours. Its text fields take the theme's colours as well (a field is a
// component of its own, which would otherwise keep the framework's stock colours) and are
// made as wide as the text they hold needs, such as a FEN, up to a width of their own. Its
// fields take the keys before its buttons, and keep them while the dialog is up.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrel
{

class WindowDialog : public juce::AlertWindow,
                     private juce::FocusChangeListener
{
public:
    WindowDialog (const juce::String& title, const juce::String& message, juce::MessageBoxIconType,
                  juce::Component& associatedComponent, juce::LookAndFeel&);
    ~WindowDialog() override;

    // A text field named `name` holding `text`, as wide as the text needs between
    // `minimumWidth` and `maximumWidth` (a longer text scrolls in it), within what the
    // screen allows.
    void addField (const juce::String& name, const juce::String& text, int minimumWidth = 0, int maximumWidth = 400);

    // A line under the field `name`, added after it, that says what `describe` makes of
    // the field's text as it is typed (such as the name a preset will be saved as); an
    // empty text leaves the line blank. It has room for two lines of text.
    void addFieldNote (const juce::String& name, std::function<juce::String (const juce::String&)> describe);

    // What the field's note says now.
    juce::String getFieldNote() const { return fieldNote.getText(); }

    // The button that would close the dialog with `result` runs `action` instead; the
    // action closes the dialog itself when it is done with it.
    void setButtonAction (int result, std::function<void()> action);

    // In a dialog without a field, the button that has the keys when it opens (Return
    // presses the button that has them).
    void setKeyboardButton (int result);

    // The text under the title.
    const juce::String& getMessage() const noexcept { return message; }

    // Grows to at least the size of a dialog it opens over, centred on it, so that none of
    // the one beneath shows around it.
    void cover (const juce::Component& dialogBeneath);

    // Gives the keys to the field as it left them, with what was typed and selected in it
    // (a field selects all it holds whenever it gets the keys); to the keyboard button in
    // a dialog without a field.
    void takeTheKeys();

    // A key that reaches the dialog itself, while the focus is outside it, goes to its
    // field.
    bool keyPressed (const juce::KeyPress&) override;

    // The field's note is as wide as the fields (80 % of the dialog).
    void resized() override;

private:
    const juce::String message;

    juce::Button* buttonFor (int result);
    juce::TextEditor* firstField();

    // The display may hand the window under the dialog its focus after the dialog's own
    // (the click that opened the dialog was that window's): the dialog takes it back.
    void globalFocusChanged (juce::Component* focused) override;

    // Empty rows that ask the dialog for room: the dialog makes its fields 80 % as wide as
    // itself, and itself 125 % as wide as its widest extra row and 10 taller than each.
    juce::Component fieldWidthRow, coveringRow;
    juce::Label fieldNote;
};

} // namespace tavrel
