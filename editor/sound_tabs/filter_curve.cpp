/*
 * Computes a filter's magnitude response and paints it on a logarithmic frequency axis. setFilter
 * stores the filter and asks for a repaint; paint samples filterResponseDecibels across the width
 * and clips the result to the drawn range. handlePositions maps the cutoff with the same axis and
 * margins, so a change to one mapping has to be made in the other too.
 */
#include "editor/sound_tabs/filter_curve.h"

#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

namespace
{
    constexpr int responsePoints = 121;
    constexpr float lowestDrawnDb = -36.0f, highestDrawnDb = 12.0f;
}

float filterResponseDecibels (int filterType, float cutoffHz, float resonance, float frequencyHz)
{
    const float v = frequencyHz / juce::jmax (cutoffHz, 30.0f);
    // Damping: it stays at 1 up to a resonance of about 0.54, then falls to 0.15 at 1. At the
    // cutoff v is 1 and b equals d, so type 1 peaks there at 1 / 0.15, or 16.5 dB, which paint
    // clips to 12.
    const float d = juce::jlimit (0.0f, 1.0f, 2.0f - 1.85f * resonance);
    const float b = std::sqrt ((1.0f - v * v) * (1.0f - v * v) + (v * d) * (v * d));
    float magnitude = 1.0f;
    switch (filterType)
    {
        // The second factor is capped at 1, so the resonant peak counts once while the slope above
        // the cutoff doubles.
        case 0: magnitude = juce::jmin (1.0f / b, 1.0f) / b; break;
        case 1: magnitude = 1.0f / b; break;
        case 2: magnitude = v * d / b; break;
        default: break;
    }
    // Written as a negation so that NaN, like zero, leaves here before the logarithm.
    if (! (magnitude > 0.0f))
        return -100.0f;
    return juce::jmax (-100.0f, 20.0f * std::log10 (magnitude));
}

FilterCurve::FilterCurve() : DragHandleView (Grab::onlyHandle)
{
}

void FilterCurve::setFilter (int type, float newCutoff, float newResonance)
{
    if (type == filterType && std::abs (newCutoff - cutoffHz) <= 1.0f && std::abs (newResonance - resonance) <= 0.002f)
        return;
    filterType = type;
    cutoffHz = newCutoff;
    resonance = newResonance;
    repaint();
}

std::vector<juce::Point<float>> FilterCurve::handlePositions() const
{
    const float pw = (float) juce::jmax (getWidth() - 16, 0), ph = (float) juce::jmax (getHeight() - 16, 0);
    // The axis spans a factor of 1000 from 20 Hz, so 2000 Hz lands at log 100 / log 1000, two
    // thirds across. The handle's height follows the resonance alone, not the response line.
    const float across = juce::jlimit (0.0f, 1.0f, std::log (juce::jmax (cutoffHz, 20.0f) / 20.0f) / std::log (1000.0f));
    return { { pw * across + 8.0f, (0.75f - 0.45f * juce::jlimit (0.0f, 1.0f, resonance)) * ph + 8.0f } };
}

void FilterCurve::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    const float pw = (float) juce::jmax (getWidth() - 16, 0), ph = (float) juce::jmax (getHeight() - 16, 0);
    const float bottom = ph + 8.0f;
    juce::Path response;
    for (int i = 0; i < responsePoints; ++i)
    {
        const float share = (float) i / (float) (responsePoints - 1);
        const float frequency = 20.0f * std::pow (1000.0f, share);
        const float level = juce::jlimit (lowestDrawnDb, highestDrawnDb,
                                          filterResponseDecibels (filterType, cutoffHz, resonance, frequency));
        // 0 dB lies a quarter of the way down: 1 - 36 / 48.
        const juce::Point<float> point { pw * share + 8.0f,
                                         (1.0f - (level - lowestDrawnDb) / (highestDrawnDb - lowestDrawnDb)) * ph + 8.0f };
        if (i == 0)
            response.startNewSubPath (point);
        else
            response.lineTo (point);
    }

    auto area = response;
    area.lineTo (pw + 8.0f, bottom);
    area.lineTo (8.0f, bottom);
    area.closeSubPath();
    g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 0x4C), 0.0f, 8.0f,
                         colours.accent2.withAlpha ((juce::uint8) 0), 0.0f, bottom, false });
    g.fillPath (area);

    g.setGradientFill ({ colours.accent2, 8.0f, 0.0f, colours.accent, pw + 8.0f, 0.0f, false });
    g.strokePath (response, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    paintHandles (g);
}

} // namespace tavrel
