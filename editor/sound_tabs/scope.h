#pragma once

// A small oscilloscope of one waveform period (256 points). The drawn wave eases toward
// a new one over a few frames and is always scaled to 0.9 of the height.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tavrel
{

class Scope : public juce::Component
{
public:
    static constexpr int points = 256;

    // The stroke's gradient, left to right, in two of the theme's colours, read as it
    // paints so that a new theme shows at once.
    enum class Gradient
    {
        accentToAccent2,
        accent2ToAccent3,
        accentSoftToAccent3
    };
    Gradient gradient = Gradient::accentToAccent2;

    // The wave to ease toward.
    void setTarget (const std::array<float, points>&);
    const std::array<float, points>& getTarget() const { return target; }
    const std::array<float, points>& getShown() const { return shown; }

    // One frame: every point moves 0.15 of the way; repaints while the wave moves.
    void tick();

    // Whether the wave is still on its way to its target: the next ticks move it.
    bool isEasing() const noexcept;

    void paint (juce::Graphics&) override;

private:
    std::array<float, points> target {};
    std::array<float, points> shown {};
};

} // namespace tavrel
