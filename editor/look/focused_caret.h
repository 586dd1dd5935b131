#pragma once

// A text field's caret that blinks only while its field has the keyboard focus. The
// framework's caret keeps blinking for as long as its field lives, focused or not: every
// field that ever showed text woke the program twice and more a second, hidden or not.
// This one looks and blinks the same, and sleeps while its field is not being typed in.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class FocusedCaret : public juce::CaretComponent
{
public:
    explicit FocusedCaret (juce::Component* keyFocusOwner);

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

    bool isBlinking() const noexcept { return blink.isTimerRunning(); }

private:
    class Blink : public juce::Timer
    {
    public:
        explicit Blink (FocusedCaret& c) : caret (c) {}
        void timerCallback() override { caret.blinkOnce(); }

    private:
        FocusedCaret& caret;
    };

    static constexpr int blinkMilliseconds = 380;

    juce::Component* owner;
    Blink blink { *this };

    bool shouldBeShown() const;
    void blinkOnce();
};

} // namespace tavrel
