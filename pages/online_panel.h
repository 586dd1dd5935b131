#pragma once

// The online-play overlay: lobby, match-making and the game's chat and offers. Until it is
// built, a card with its name holds its place in the window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class TavrelAudioProcessor;

class OnlinePanel : public juce::Component
{
public:
    explicit OnlinePanel (TavrelAudioProcessor&);

    // Shows the panel in front of the view.
    void open();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
};

} // namespace tavrel
