#pragma once

// A titled card that groups controls: a sparkle and a caption at its top left, and an
// optional smaller subtitle at its top right. An empty title draws a bare card. The card
// is kept as an image at the screen's density: the animations on top of it repaint it
// many times a second.

#include "editor/look/frame_image.h"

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

private:
    FrameImage card;
    juce::String drawnTitle, drawnSubtitle;

    void paintCard (juce::Graphics&);
};

} // namespace tavrel
