#pragma once

// A selectable tile for one sound source of the edit page: its title, a caption that
// describes it, a preview of one period of its waveform and a bar of its level. The
// selected tile glows in the accent colours; a click selects it through `onClick`.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tavrel
{

class OscSlot : public juce::Component
{
public:
    static constexpr int wavePoints = 256;

    std::function<void()> onClick;
    juce::String title, caption;
    std::array<float, wavePoints> waveform {};
    float gain = 1.0f;   // the level bar's share, shown within 0..1
    bool selected = false;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

} // namespace tavrel
