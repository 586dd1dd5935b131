#pragma once

// The selected oscillator's waveform morph as a stack of fourteen frames in
// perspective, from the pure waveform in front to the board-shaped one at the back; the
// frame the sound plays is filled and glows, and "Frame n / 14" names it. The waveforms
// and the morph ease toward their targets one frame at a time.

#include "editor/theme/colour_themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tavrel
{

class WaveStack : public juce::Component
{
public:
    static constexpr int points = 256;
    static constexpr int layers = 14;
    using Wave = std::array<float, points>;

    // The theme roles of the front and the back colour, read when painting so that the
    // stack follows a theme change at once.
    juce::Colour UiColours::* front = &UiColours::accent;
    juce::Colour UiColours::* back = &UiColours::accent2;

    // The front and back waveforms and the morph amount (0..1) to ease toward.
    void setTargets (const Wave& first, const Wave& second, float amount);

    // One frame: each shown point moves 18 % of the way to its target, the amount 15 %;
    // a value within a ten-thousandth of its target lands on it. Repaints only while
    // something moved.
    void advance();

    // Whether the shown waveforms or the amount still move toward their targets.
    bool isEasing() const noexcept;

    // The frame the shown morph lands on, 0 (front) to 13 (back).
    int currentLayer() const;

    // "Frame 6 / 14".
    juce::String frameText() const;

    void paint (juce::Graphics&) override;

private:
    Wave targetFirst {}, targetSecond {}, shownFirst {}, shownSecond {};
    float targetAmount = 0.0f, shownAmount = 0.0f;
};

} // namespace tavrel
