#pragma once

// A titled card that groups controls: a sparkle and a caption at its top left, and an
// optional smaller subtitle at its top right. An empty title draws a bare card.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

class Panel : public juce::Component
{
public:
    explicit Panel (const juce::String& title);

    juce::String title;
    juce::String subtitle;   // set by the owner, such as "locked to your project tempo"

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
