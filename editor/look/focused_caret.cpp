#include "editor/look/focused_caret.h"

namespace tavrel
{

FocusedCaret::FocusedCaret (juce::Component* keyFocusOwner)
    : juce::CaretComponent (keyFocusOwner),
      owner (keyFocusOwner)
{
}

// The field moves its caret as the text changes and as it gains or loses the focus.
void FocusedCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    const bool shown = shouldBeShown();
    if (shown)
        blink.startTimer (blinkMilliseconds);
    else
        blink.stopTimer();
    setVisible (shown);
    setBounds (characterArea.withWidth (2));
}

bool FocusedCaret::shouldBeShown() const
{
    return owner == nullptr || (owner->hasKeyboardFocus (false) && ! owner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusedCaret::blinkOnce()
{
    if (! shouldBeShown())
    {
        blink.stopTimer();
        setVisible (false);
        return;
    }
    setVisible (! isVisible());
}

} // namespace tavrel
