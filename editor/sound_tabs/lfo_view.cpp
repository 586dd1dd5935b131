/*
 * Draws an LFO as a glowing sine from three values set from outside and a phase kept here. setLfo
 * stores the values and asks for a repaint when one differs, advance moves the phase one frame on,
 * and paint turns both into a curve, using the two free functions to bound its height and cycle
 * count. The members are shared without a lock, so all of it belongs on the message thread.
 */
#include "editor/sound_tabs/lfo_view.h"

#include "editor/look/fonts.h"
#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"

#include <array>
#include <cmath>

namespace tavrel
{

juce::String lfoTargetName (int target)
{
    static const std::array<const char*, 6> names { "No LFO", "Pitch", "Filter", "Wave", "Amp", "Vowel" };
    // A target outside the table takes the nearest name: -1 reads "No LFO" and 9 reads "Vowel".
    return names[(size_t) juce::jlimit (0, 5, target)];
}

float lfoWaveHeight (int target, float depth)
{
    if (target == 0)
        return 0.0f;
    // Only the size of the depth counts, so -0.1 and 0.1 both give 0.55. The height reaches its
    // limit at a depth of 0.2125.
    return juce::jlimit (0.15f, 1.0f, std::abs (depth) * 4.0f + 0.15f);
}

float lfoCyclesShown (float rate)
{
    // 2 Hz shows 1.2 cycles, and from 10 Hz on the count stays at 6.
    return juce::jlimit (0.5f, 6.0f, rate * 0.6f);
}

void LfoView::setLfo (int newTarget, float newRate, float newDepth)
{
    if (newTarget == target && juce::approximatelyEqual (newRate, rate) && juce::approximatelyEqual (newDepth, depth))
        return;
    target = newTarget;
    rate = newRate;
    depth = newDepth;
    repaint();
}

void LfoView::advance()
{
    const float next = phase + rate / 30.0f;
    // Subtracting the floor keeps the phase in 0..1 even for a negative rate, so it never grows
    // until small steps are lost to rounding.
    phase = next - std::floor (next);
    // Without a target the line lies flat and has no marker: the phase moves nothing.
    if (target != 0)
        repaint();
}

void LfoView::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float w = (float) getWidth(), h = (float) getHeight();
    drawScreen (g, { 0.0f, 0.0f, w, h }, 10.0f);

    const float amplitude = lfoWaveHeight (target, depth);
    const float cycles = lfoCyclesShown (rate);
    constexpr float left = 12.0f, top = 14.0f;
    const float plotWidth = juce::jmax (w - 24.0f, 0.0f), plotHeight = juce::jmax (h - 28.0f, 0.0f);
    const float middle = top + plotHeight / 2.0f;
    const auto heightAt = [&] (float cyclePosition) {
        return middle - plotHeight * std::sin (juce::MathConstants<float>::twoPi * cyclePosition) * amplitude * 0.45f;
    };

    juce::Path curve;
    constexpr int steps = 120;
    for (int i = 0; i <= steps; ++i)
    {
        const float u = (float) i / (float) steps;
        // Subtracting the phase makes the wave drift to the right as the phase grows.
        const juce::Point<float> point { left + plotWidth * u, heightAt (u * cycles - phase) };
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    strokeGlowPath (g, curve, colours.accent3, colours.accent, { left, top, plotWidth, plotHeight }, 2.0f,
                    target == 0 ? 0.3f : 1.0f);

    if (target != 0)
    {
        // The curve's height at u = 0; both circles are centred on x = 12, the plot's left edge,
        // so the marker rides on the line's first point.
        const float startY = heightAt (-phase);
        g.setColour (colours.accent.withAlpha ((juce::uint8) 89));
        g.fillEllipse (4.0f, startY - 8.0f, 16.0f, 16.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (8.5f, startY - 3.5f, 7.0f, 7.0f);
    }

    const auto captions = juce::Rectangle<float> (left, 8.0f, plotWidth, juce::jmax (h - 16.0f, 0.0f)).toNearestInt();
    const auto captionColour = colours.text.withAlpha ((juce::uint8) 140);
    drawCaption (g, "Target  " + lfoTargetName (target), captions, juce::Justification::topLeft, captionColour, 7.5f);
    drawCaption (g, juce::String (rate, 2) + " Hz", captions, juce::Justification::topRight, captionColour, 7.5f);
}

} // namespace tavrel
