/*
 * Turns the output's band levels into an animated bar meter. A tick copies the current levels out
 * of the processor, eases the bars and peaks toward them, and asks for a repaint if something has
 * moved visibly since the last one. The stored values stay unscaled: gain and limits are applied
 * in drawnHeight, which the painting and both movement tests share, so they agree on what can be
 * seen.
 */
#include "editor/pages/spectrum_bars.h"

#include "editor/look/fonts.h"
#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

SpectrumBars::SpectrumBars (TavrelAudioProcessor& owner) : processor (&owner)
{
    setInterceptsMouseClicks (false, false);
}

void SpectrumBars::tick()
{
    const auto& spectrum = processor->getSpectrum();
    Bands bands;
    for (int j = 0; j < SpectrumMeter::numBands; ++j)
        bands[(size_t) j] = spectrum.band (j);
    ease (bands);
    // The comparison is with the heights at the last repaint, not the previous frame, so a slow
    // drift adds up until it passes drawnStep.
    if (! movedSinceDrawn())
        return;
    for (size_t i = 0; i < (size_t) numBars; ++i)
    {
        drawnBars[i] = drawnHeight (bars[i]);
        drawnPeaks[i] = drawnHeight (peaks[i]);
    }
    repaint();
}

void SpectrumBars::ease (const Bands& bands)
{
    lastBands = bands;
    for (size_t i = 0; i < (size_t) numBars; ++i)
    {
        // Bars map to bands by integer division: bars 0, 1, 2, 3 and 4 read bands 0, 1, 2, 4 and
        // 5, so one band in four is skipped.
        const float band = bands[i * SpectrumMeter::numBands / numBars];
        const float step = (band - bars[i]) * (band > bars[i] ? 0.5f : 0.12f);
        bars[i] = std::abs (band - bars[i]) <= 1.0e-5f ? band : bars[i] + step;
        peaks[i] = std::max (peaks[i] - 0.006f, bars[i]);
    }
}

namespace
{
    // A change of a bar this small is far below a pixel of the meter.
    constexpr float drawnStep = 0.001f;
}

float SpectrumBars::drawnHeight (float value)
{
    // The gain fills the meter from a value of about 0.77, and the floor keeps a sliver visible in
    // silence.
    return juce::jlimit (0.02f, 1.0f, value * 1.3f);
}

bool SpectrumBars::movedSinceDrawn() const
{
    for (size_t i = 0; i < (size_t) numBars; ++i)
        if (std::abs (drawnHeight (bars[i]) - drawnBars[i]) > drawnStep
            || std::abs (drawnHeight (peaks[i]) - drawnPeaks[i]) > drawnStep)
            return true;
    return false;
}

bool SpectrumBars::isEasing() const
{
    for (size_t i = 0; i < (size_t) numBars; ++i)
    {
        const float band = lastBands[i * SpectrumMeter::numBands / numBars];
        // Exact comparison can end because ease lands bars on their bands and peaks on their bars.
        if (drawnHeight (band) != drawnHeight (bars[i]) || drawnHeight (peaks[i]) != drawnHeight (bars[i]))
            return true;
    }
    return false;
}

void SpectrumBars::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float width = (float) getWidth(), height = (float) getHeight();
    drawScreen (g, getLocalBounds().toFloat(), 10.0f);

    const float slot = std::max (width - 24.0f, 0.0f) / (float) numBars;
    const float full = std::max (std::max (height - 24.0f, 0.0f) - 14.0f, 0.0f);
    // At height 200, full is 162 and base is 188, so a full bar spans 26 to 188.
    const float base = full + 26.0f;
    const juce::ColourGradient fill (colours.accent, 0.0f, 26.0f, colours.accent3, 0.0f, base, false);
    for (size_t i = 0; i < (size_t) numBars; ++i)
    {
        const float x = 13.0f + (float) i * slot;
        const float level = drawnHeight (bars[i]) * full;
        g.setGradientFill (fill);
        g.fillRoundedRectangle (x, base - level, slot - 2.0f, level, 1.5f);

        const float peak = drawnHeight (peaks[i]);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 153));
        g.fillRect (x, base - full * peak - 2.0f, slot - 2.0f, 1.5f);
    }

    drawCaption (g, "Live spectrum", juce::Rectangle<int> (12, 8, std::max (getWidth() - 24, 0), std::max (getHeight() - 16, 0)),
                 juce::Justification::topLeft, colours.text.withAlpha ((juce::uint8) 128), 7.5f);
}

} // namespace tavrel
