/*
 * Keeps the waveform pair and morph amount twice, as targets and as shown values, and moves the
 * shown ones toward the targets with every advance. Painting and the frame number read the shown
 * values alone, so setTargets changes nothing on screen until advance runs. The layers are drawn
 * from back to front, blending from the first waveform to the second by depth, and the layer
 * nearest the shown amount is filled and glows.
 */
#include "editor/pages/wave_stack.h"

#include "editor/look/fonts.h"
#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

void WaveStack::setTargets (const Wave& first, const Wave& second, float amount)
{
    targetFirst = first;
    targetSecond = second;
    targetAmount = amount;
}

namespace
{
    // Far below a pixel of the stack at any size it is drawn at.
    constexpr float landingDistance = 1.0e-4f;

    // One easing step of a shown value toward its target; whether it moved.
    bool easeToward (float& shown, float target, float share) noexcept
    {
        if (shown == target)
            return false;
        // A proportional step alone has no definite end; the landing makes both values equal,
        // which isEasing and the early return above rely on.
        shown = std::abs (target - shown) <= landingDistance ? target : shown + (target - shown) * share;
        return true;
    }
}

void WaveStack::advance()
{
    bool moved = false;
    for (size_t i = 0; i < (size_t) points; ++i)
    {
        // The call stands left of the || so that it runs even when moved is already true; the
        // other way round, short-circuiting would hold back the remaining points.
        moved = easeToward (shownFirst[i], targetFirst[i], 0.18f) || moved;
        moved = easeToward (shownSecond[i], targetSecond[i], 0.18f) || moved;
    }
    moved = easeToward (shownAmount, targetAmount, 0.15f) || moved;
    if (moved)
        repaint();
}

bool WaveStack::isEasing() const noexcept
{
    return shownFirst != targetFirst || shownSecond != targetSecond || shownAmount != targetAmount;
}

int WaveStack::currentLayer() const
{
    // An amount of 0.4 gives 0.4 * 13 = 5.2, so layer 5, which frameText counts from one as "Frame
    // 6 / 14".
    return juce::jlimit (0, layers - 1, juce::roundToInt (shownAmount * (float) (layers - 1)));
}

juce::String WaveStack::frameText() const
{
    return "Frame " + juce::String (currentLayer() + 1) + " / " + juce::String (layers);
}

void WaveStack::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float w = (float) getWidth(), h = (float) getHeight();
    drawScreen (g, { 0.0f, 0.0f, w, h }, 10.0f);

    // One peak for both waveforms keeps their sizes in proportion, and its tiny starting value
    // avoids a division by zero while both are flat.
    float peak = 0.000001f;
    for (size_t i = 0; i < (size_t) points; ++i)
        peak = std::max ({ peak, std::abs (shownFirst[i]), std::abs (shownSecond[i]) });

    const auto frontColour = colours.*front, backColour = colours.*back;
    const int current = currentLayer();
    const float amplitude = 0.42f * h, curveWidth = 0.78f * w;
    constexpr float lastLayer = (float) (layers - 1);

    for (int j = layers - 1; j >= 0; --j)
    {
        const float baseline = h - amplitude * 0.62f - 8.0f - (float) j * 0.32f * h / (float) layers;
        const float left = 0.04f * w + (float) j * 0.16f * w / (float) layers;
        const float blend = (float) j / lastLayer;

        juce::Path curve;
        for (int k = 0; k < points; k += 2)
        {
            const float a = shownFirst[(size_t) k], value = a + (shownSecond[(size_t) k] - a) * blend;
            const juce::Point<float> point { left + (float) k * curveWidth / 255.0f, baseline - value / peak * amplitude * 0.5f };
            if (k == 0)
                curve.startNewSubPath (point);
            else
                curve.lineTo (point);
        }

        if (j == current)
        {
            auto filled = curve;
            // The loop above takes every second point and ends at k = 254, so the outline drops to
            // the baseline directly below the curve's last point.
            filled.lineTo (left + 254.0f * curveWidth / 255.0f, baseline);
            filled.lineTo (left, baseline);
            filled.closeSubPath();
            g.setGradientFill ({ frontColour.withAlpha ((juce::uint8) 56), 0.0f, baseline - 0.21f * h,
                                 backColour.withAlpha ((juce::uint8) 0), 0.0f, baseline + 0.21f * h, false });
            g.fillPath (filled);
            strokeGlowPath (g, curve, frontColour, backColour, { 0.0f, 0.0f, w, h }, 2.2f, 1.0f);
            continue;
        }

        const auto colour = blend < 0.5f ? colours.accent.interpolatedWith (colours.accent2, 2.0f * blend)
                                         : colours.accent2.interpolatedWith (colours.accent3, 2.0f * (blend - 0.5f));
        // Layers fade with distance from the current one: a direct neighbour gets an alpha of
        // 0.23, one 13 layers away 0.11.
        const float alpha = (1.0f - (float) std::abs (j - current) / (float) layers) * 0.14f + 0.1f;
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (curve, juce::PathStrokeType (1.0f));
    }

    drawCaption (g, frameText(), { 12, 8, juce::jmax ((int) w - 24, 0), juce::jmax ((int) h - 16, 0) },
                 juce::Justification::topRight, colours.text.withAlpha ((juce::uint8) 115), 7.5f);
}

} // namespace tavrel
