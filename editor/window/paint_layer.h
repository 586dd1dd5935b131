#pragma once

// A see-through child laid over the whole view, added last, so that what its painter
// draws lies above the board and the cards. It never takes the mouse.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrel
{

class PaintLayer : public juce::Component
{
public:
    PaintLayer();

    std::function<void (juce::Graphics&)> painter;

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
