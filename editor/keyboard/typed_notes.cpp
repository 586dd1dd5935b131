#include "editor/keyboard/typed_notes.h"

#include <utility>

namespace tavrel
{

TypedNotes::TypedNotes (std::function<juce::MidiKeyboardComponent&()> shown)
    : shownKeyboard (std::move (shown))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

TypedNotes::~TypedNotes()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (window != nullptr)
        window->removeKeyListener (this);
    stopNotes();
}

void TypedNotes::listenToWindowOf (juce::Component& component)
{
    auto* top = component.getTopLevelComponent();
    if (top == window.getComponent())
        return;
    if (window != nullptr)
        window->removeKeyListener (this);
    window = top;
    top->addKeyListener (this);
}

// The keyboard of the view shown; the one that played before lets go of its notes first,
// or the key going up would find no note to stop.
juce::MidiKeyboardComponent& TypedNotes::keyboard()
{
    auto& shown = shownKeyboard();
    if (playing.getComponent() != &shown)
    {
        stopNotes();
        playing = &shown;
    }
    return shown;
}

// The framework's keyboard lets go of every note its keys hold when it loses the focus.
void TypedNotes::stopNotes()
{
    if (playing != nullptr)
        playing->focusLost (juce::Component::focusChangedDirectly);
}

// A key that plays a note is used up here, as the keyboard with the focus uses it.
bool TypedNotes::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyboard().keyPressed (key);
}

bool TypedNotes::keyStateChanged (bool isKeyDown, juce::Component*)
{
    return keyboard().keyStateChanged (isKeyDown);
}

// A key let go in another window never comes here.
void TypedNotes::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr || focused->getTopLevelComponent() != window.getComponent())
        stopNotes();
}

} // namespace tavrel
