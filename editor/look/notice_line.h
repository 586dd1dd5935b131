#pragma once

// The window's notice line: one short text over the view, such as why a command was
// refused or an operation failed, shown for about four and a half seconds and faded out
// in its last three quarters of a second. Each view has one, over the bottom of its
// board and in front of every other child (the pages and the overlays included), so it
// is seen wherever the user is looking; it takes no clicks. It is hidden while it has
// nothing to say. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class NoticeLine : public juce::Component
{
public:
    // Frames of 1/60 s that a notice is shown.
    static constexpr int lifeFrames = 270;

    NoticeLine();

    // Shows `text` from now on, replacing what was shown; an empty text hides the line.
    void show (const juce::String& text);

    // One frame of the view's: the notice ages and fades at its end.
    void advance();

    const juce::String& getText() const noexcept { return text; }
    // 1 when shown, down to 0 when gone.
    float getLife() const noexcept { return (float) framesLeft / (float) lifeFrames; }

    void paint (juce::Graphics&) override;

private:
    juce::String text;
    int framesLeft = 0;

    float opacity() const noexcept;
};

// Shows `text` on the notice line of the view that `inside` lies in (the view itself or
// any component within it); false when it lies in none.
bool showNotice (juce::Component& inside, const juce::String& text);

} // namespace tavrel
