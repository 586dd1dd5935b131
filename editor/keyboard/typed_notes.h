#pragma once

// The standalone program's computer keyboard: typed notes play whenever its window has
// the focus and no text field has it, whatever was clicked last. A key that no control
// uses rises through the window to its top, and there it reaches the on-screen keyboard
// of the view shown, which turns it into a note as it does when it has the focus itself.
// A note held when the window loses the focus, or when the other view takes its place,
// stops. (A plug-in leaves typing to its host and has none of this.) Message thread only.

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

namespace tavrel
{

class TypedNotes : private juce::KeyListener, private juce::FocusChangeListener
{
public:
    // `shownKeyboard` gives the keyboard of the view shown at the moment.
    explicit TypedNotes (std::function<juce::MidiKeyboardComponent&()> shownKeyboard);
    ~TypedNotes() override;

    // Hears the keys that reach the top of the window `component` is in; called again,
    // it follows the component into another window.
    void listenToWindowOf (juce::Component& component);

private:
    std::function<juce::MidiKeyboardComponent&()> shownKeyboard;
    juce::Component::SafePointer<juce::Component> window;
    juce::Component::SafePointer<juce::MidiKeyboardComponent> playing;

    juce::MidiKeyboardComponent& keyboard();
    void stopNotes();

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool isKeyDown, juce::Component*) override;
    void globalFocusChanged (juce::Component* focused) override;

    JUCE_DECLARE_NON_COPYABLE (TypedNotes)
};

} // namespace tavrel
