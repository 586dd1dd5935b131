/*
 * Eases a drawn wave toward its target and strokes it as a glowing line. setTarget just stores the
 * new wave; the movement happens in tick, which asks for a repaint, and paint reads the eased
 * points alone. isEasing repeats tick's step and threshold, so the two must change together.
 */
#include "editor/sound_tabs/scope.h"

#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

void Scope::setTarget (const std::array<float, points>& wave)
{
    target = wave;
}

void Scope::tick()
{
    float largestStep = 0.0f;
    for (int i = 0; i < points; ++i)
    {
        // The step shrinks with the distance left: a gap of 1.0 moves by 0.15, then by 0.1275,
        // leaving 0.85 of the gap after a tick.
        const float step = (target[(size_t) i] - shown[(size_t) i]) * 0.15f;
        shown[(size_t) i] += step;
        largestStep = juce::jmax (largestStep, std::abs (step));
    }
    if (largestStep > 1.0e-4f)
        repaint();
}

bool Scope::isEasing() const noexcept
{
    for (int i = 0; i < points; ++i)
        if (std::abs ((target[(size_t) i] - shown[(size_t) i]) * 0.15f) > 1.0e-4f)
            return true;
    return false;
}

void Scope::paint (juce::Graphics& g)
{
    // The floor keeps the division below defined for an all-zero wave, which then draws as a flat
    // middle line.
    float peak = 1.0e-6f;
    for (const float value : shown)
        peak = juce::jmax (peak, std::abs (value));

    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Path wave;
    for (int i = 0; i < points; ++i)
    {
        // With a height of 108 the middle lies at y = 54 and a full peak reaches 45 pixels from
        // it.
        const juce::Point<float> point { (float) i * (w - 4.0f) / (float) (points - 1) + 2.0f,
                                         (h - 8.0f) / 2.0f + 4.0f - shown[(size_t) i] / peak * (h - 8.0f) * 0.45f };
        if (i == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    const auto& colours = uiColours();
    const auto startColour = gradient == Gradient::accentToAccent2    ? colours.accent
                           : gradient == Gradient::accent2ToAccent3 ? colours.accent2
                                                                      : colours.accentSoft;
    const auto endColour = gradient == Gradient::accentToAccent2 ? colours.accent2 : colours.accent3;
    const juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::curved;
    const auto glow = (juce::uint8) 0x4C;
    g.setGradientFill ({ startColour.withAlpha (glow), 2.0f, 0.0f, endColour.withAlpha (glow), w - 2.0f, 0.0f, false });
    g.strokePath (wave, juce::PathStrokeType (6.0f, joints, juce::PathStrokeType::rounded));
    g.setGradientFill ({ startColour.withAlpha (1.0f), 2.0f, 0.0f, endColour.withAlpha (1.0f), w - 2.0f, 0.0f, false });
    g.strokePath (wave, juce::PathStrokeType (1.8f, joints, juce::PathStrokeType::rounded));
}

} // namespace tavrel
