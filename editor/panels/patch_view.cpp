/*
 * Shows the sound's name as a title and animates its change. One value, nameFlash, drives the
 * effect: update sets it to 1, tick lowers it, and paint turns it into offset, opacity and glow.
 * The effect therefore stands still unless tick keeps being called.
 */
#include "editor/panels/patch_view.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"

namespace tavrel
{

namespace
{
constexpr float flashFadePerFrame = 0.035f;
constexpr float risePixels = 8.0f;
constexpr float glowRadius = 18.0f;
}

float patchNameFontSize (const juce::String& capitals, float width)
{
    for (float size = 30.0f; size >= 17.0f; size -= 1.0f)
        if (titleFont (size).getStringWidthFloat (capitals) <= width - 4.0f)
            return size;
    return 16.0f;
}

PatchView::PatchView()
{
    setInterceptsMouseClicks (false, false);
}

void PatchView::update (const UiSnapshot& snapshot)
{
    if (snapshot.soundName != soundName)
        nameFlash = 1.0f;
    soundName = snapshot.soundName;
    repaint();
}

void PatchView::tick()
{
    if (nameFlash <= 0.0f)
        return;
    // From 1 it takes 29 ticks to reach 0, as 28 take off only 0.98; the clamp ends it at exactly
    // 0, where ticks stop repainting.
    nameFlash = juce::jmax (0.0f, nameFlash - flashFadePerFrame);
    repaint();
}

// The opacity goes through a layer: the title's own fills would replace a plain opacity.
void PatchView::paint (juce::Graphics& g)
{
    const auto text = soundName.toUpperCase();
    if (text.isEmpty())
        return;
    const float width = (float) getWidth();
    const auto font = titleFont (patchNameFontSize (text, width));
    const juce::Rectangle<float> area { 0.0f, risePixels * nameFlash, width, juce::jmin (40.0f, (float) getHeight()) };

    g.beginTransparencyLayer (1.0f - 0.6f * nameFlash);
    drawTitleText (g, font, text, area, juce::Justification::centredLeft, glowRadius * nameFlash);
    g.endTransparencyLayer();
}

} // namespace tavrel
