#pragma once

// The compact view: the instrument on a 980 x 588 canvas, the window's other view. Until
// it is built, a card with its name holds its place, with the way back to the full view.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrel
{

class TavrelAudioProcessor;

class CompactView : public juce::Component
{
public:
    explicit CompactView (TavrelAudioProcessor&);

    // Set by the editor: the "Full view" button asks for the full view.
    std::function<void()> onFullView;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TextButton fullViewButton { "Full view" };
};

} // namespace tavrel
