/*
 * Draws one of five effect pictures from two values, an on flag and a phase counted in frames.
 * show takes new values and repaints the whole glyph, while advanceFrame moves the phase and
 * repaints just the regions phaseMark reports. The paint methods and phaseMark share litEcho,
 * echoBar and discCentre, because a region that did not match the drawing would leave stale pixels
 * behind. Whatever a paint method derives from the phase must therefore be reflected in phaseMark
 * as well.
 */
#include "editor/sound_tabs/fx_glyph.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

// The plot inside the screen, and the strength everything is drawn at.
struct FxGlyph::Plot
{
    float width, height;   // of the plot, which starts at (10, 8)
    float bottom, middle;  // lines across it
    float intensity;       // 1 on, 0.25 bypassed

    float left() const { return 10.0f; }
    float top() const { return 8.0f; }
    juce::Rectangle<float> area() const { return { left(), top(), width, height }; }
};

namespace
{
    // Adds a polyline through `count` + 1 points to a path, continuing its sub-path if it
    // has one: x spread evenly over the plot, y given by the point's share 0..1 of the way.
    template <typename HeightAt>
    void addCurve (juce::Path& path, bool continuing, float left, float width, int count, HeightAt heightAt)
    {
        // The count must be at least 1, since it divides the index. Both ends are included, so a
        // count of 60 gives 61 points.
        for (int i = 0; i <= count; ++i)
        {
            const float u = (float) i / (float) count;
            const juce::Point<float> point { left + width * u, heightAt (u) };
            if (i == 0 && ! continuing)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }
    }

    template <typename HeightAt>
    juce::Path plotCurve (float left, float width, int count, HeightAt heightAt)
    {
        juce::Path curve;
        addCurve (curve, false, left, width, count, heightAt);
        return curve;
    }

    void drawReferenceDiagonal (juce::Graphics& g, float left, float top, float width, float bottom)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
        g.drawLine (left, bottom, left + width, top, 1.0f);
    }

    // The reverb's texture: the same 48-bit linear congruential sequence on every paint,
    // so the decay's grain stands still.
    struct FixedNoise
    {
        std::uint64_t state = 3;

        float next()
        {
            // The product may wrap at 64 bits without harm, as the mask keeps just the low 48.
            state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
            const auto bits = (std::uint32_t) (state >> 16);
            // The largest values would round up to 1 as a float; the cap keeps the result below
            // it.
            return juce::jmin ((float) ((double) bits / 4294967296.0), 0.9999999f);
        }
    };
}

FxGlyph::Values FxGlyph::valuesOf (Kind kind, const SynthPatch& patch)
{
    switch (kind)
    {
        // Two drives feed one curve, and the stronger of them is shown.
        case distortion: return { juce::jmax (patch.fxDrive, patch.drive), patch.lofi };
        case chorus:     return { patch.chorus, patch.width };
        case delay:      return { patch.delayMix, patch.delayFeedback };
        case reverb:     return { patch.reverbMix, patch.reverbSize };
        // Brings the delay to a share of 25, so 12.5 becomes 0.5; the users of this value limit it
        // to 0..1.
        case dynamics:   return { patch.ott, patch.haas / 25.0f };
    }
    return {};
}

FxGlyph::FxGlyph (Kind glyphKind) : kind (glyphKind)
{
    // Neither the glyph nor its children take clicks, so the mouse reaches what lies behind.
    setInterceptsMouseClicks (false, false);
}

void FxGlyph::show (Values values, bool effectOn)
{
    if (values.a == shown.a && values.b == shown.b && effectOn == on)
        return;
    shown = values;
    on = effectOn;
    repaint();
}

// Compares what the phase draws before and after the step. The old area is repainted to erase the
// figure and the new one to draw it. The frame is counted even when nothing is repainted, so the
// phase runs on while the picture stands still.
void FxGlyph::advanceFrame()
{
    const auto before = phaseMark();
    ++frames;
    const auto after = phaseMark();
    if (after.figure == before.figure)
        return;
    repaint (before.area);
    repaint (after.area);
}

FxGlyph::Plot FxGlyph::plot() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float plotHeight = juce::jmax (h - 16.0f, 0.0f);
    // The margins are 10 at the sides and 8 above and below, so the bottom line lies at the plot
    // height plus 8.
    return { juce::jmax (w - 20.0f, 0.0f), plotHeight, plotHeight + 8.0f, plotHeight / 2.0f + 8.0f, on ? 1.0f : 0.25f };
}

namespace
{
    // The delay's lit echo at a phase: 0..6, or 7 while the sweep lies past the last one.
    int litEcho (double phase)
    {
        // A sweep lasts 1 / 1.2 of a phase unit, which is 25 frames at 0.04 a frame. Adding a half
        // rounds to the nearest echo: a fraction of 0.04 gives 0, 0.08 gives 1, and from 13/14 on
        // the result is 7.
        const double sweep = 1.2 * phase;
        return (int) std::floor ((sweep - std::floor (sweep)) * 7.0 + 0.5);
    }

    // Where the dynamics' two discs stand at a phase, across the plot.
    float discCentre (float plotLeft, float plotWidth, double phase)
    {
        return plotLeft + plotWidth * (float) (0.5 + 0.4 * std::sin (3.0 * phase));
    }

    constexpr float discTop = 10.5f, discSize = 7.0f;
}

// The figure decides whether advanceFrame repaints, the area where. For the kinds the phase does
// not move, both stay at their defaults, so two marks compare equal.
FxGlyph::PhaseMark FxGlyph::phaseMark() const
{
    const auto area = plot();
    // A pixel around for the edges' smoothing.
    const auto around = [] (juce::Rectangle<float> r) { return r.expanded (1.0f).getSmallestIntegerContainer(); };
    switch (kind)
    {
        case chorus:
            if (shown.a == 0.0f)
                return {};   // without depth the lines do not wobble
            // The lines cross the whole plot, so the phase itself serves as the figure and each
            // frame repaints everything.
            return { phase(), getLocalBounds() };
        case delay:
        {
            const int echo = litEcho (phase());
            // Echo 7 has no bar and so an empty area, but its figure still differs from 6, which
            // gets the last lit bar repainted in its normal colour.
            return { (double) echo, echo < 7 ? around (echoBar (area, echo)) : juce::Rectangle<int>() };
        }
        case dynamics:
        {
            const float centre = discCentre (area.left(), area.width, phase());
            const float spread = juce::jlimit (0.0f, 1.0f, shown.b) * 10.0f;
            // One box around both discs. Spread, top and size have to agree with paintDynamics.
            return { (double) centre, around ({ centre - spread - discSize / 2.0f, discTop, 2.0f * spread + discSize, discSize }) };
        }
        case distortion:
        case reverb:
            break;
    }
    return {};
}

juce::Rectangle<float> FxGlyph::echoBar (const Plot& area, int echo) const
{
    // The echo must be 0..6, as it indexes the seven shares unchecked; phaseMark tests for 7
    // before calling.
    const float height = delayEchoShares (shown.a, shown.b)[(size_t) echo] * area.height;
    return { 11.0f + (area.width - 12.0f) * (float) echo / 6.0f, area.bottom - height, 6.0f, height };
}

int distortionCurveSteps (float lofi)
{
    if (lofi <= 0.02f)
        return 0;
    // An amount of 0.5 gives 12 steps; 0.9 would give 2 and is raised to 4.
    return juce::jmax (4, (int) ((1.0f - lofi) * 24.0f));
}

std::array<float, 7> delayEchoShares (float mix, float feedback)
{
    // The first echo stays visible without any mix: the level is then 0.3 and the bar 0.65 * 0.3 +
    // 0.35 = 0.545 of the height. A mix of 0.35 or more reaches full height.
    const float level = juce::jlimit (0.0f, 1.0f, 2.0f * mix + 0.3f);
    const float repeat = juce::jlimit (0.05f, 0.95f, feedback);
    std::array<float, 7> shares {};
    for (size_t j = 0; j < shares.size(); ++j)
        shares[j] = (0.65f * level + 0.35f) * std::pow (repeat, (float) j);
    return shares;
}

void FxGlyph::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 9.0f);

    const auto area = plot();
    switch (kind)
    {
        case distortion: paintDistortion (g, area); break;
        case chorus:     paintChorus (g, area); break;
        case delay:      paintDelay (g, area); break;
        case reverb:     paintReverb (g, area); break;
        case dynamics:   paintDynamics (g, area); break;
    }

    if (! on)
        drawCaption (g, "Bypassed", getLocalBounds(), juce::Justification::centred,
                     uiColours().text.withAlpha ((juce::uint8) 140), 8.5f);
}

void FxGlyph::paintDistortion (juce::Graphics& g, const Plot& plot) const
{
    const auto& colours = uiColours();
    const float gain = shown.a * 9.0f + 1.0f;
    const int steps = distortionCurveSteps (shown.b);
    const auto curve = plotCurve (plot.left(), plot.width, 80, [&] (float u) {
        // Dividing by tanh (gain) pins the ends at -1 and 1 for whatever drive. The gain starts at
        // 1, so the divisor is not zero at rest.
        float v = std::tanh ((2.0f * u - 1.0f) * gain) / std::tanh (gain);
        // The steps count for each half of the curve: 4 steps allow nine levels from -1 to 1.
        if (steps > 0)
            v = std::round ((float) steps * v) / (float) steps;
        return plot.middle - plot.height * v * 0.45f;
    });
    drawReferenceDiagonal (g, plot.left(), plot.top(), plot.width, plot.bottom);
    strokeGlowPath (g, curve, colours.accent, colours.accent2, plot.area(), 2.0f, plot.intensity);
}

void FxGlyph::paintChorus (juce::Graphics& g, const Plot& plot) const
{
    // Depth scales both the wobble and the offset between lines. At 0 the three coincide and stand
    // still, which is why phaseMark then reports nothing.
    const float depth = shown.a * 0.6f;
    for (int line = 0; line < 3; ++line)
    {
        // Each line swings at its own rate, 0.8, 1.15 and 1.5, so they drift against each other.
        const float wobble = (float) std::sin ((0.35 * line + 0.8) * phase() + 1.3 * line);
        const auto curve = plotCurve (plot.left(), plot.width, 60, [&] (float u) {
            const float angle = 3.0f * wobble * depth + 4.0f * juce::MathConstants<float>::pi * u + (float) line * depth;
            return plot.middle - plot.height * 0.38f * std::sin (angle);
        });
        const float ramp = 0.5f * (float) line;
        strokeGlowPath (g, curve, accentRamp (ramp), accentRamp (ramp + 0.2f), plot.area(), 1.4f,
                        line == 0 ? plot.intensity : 0.6f * plot.intensity);
    }
}

void FxGlyph::paintDelay (juce::Graphics& g, const Plot& plot) const
{
    const auto& colours = uiColours();
    // A result of 7 matches no bar, so none is white at the end of a sweep.
    const int lit = litEcho (phase());
    for (int j = 0; j < 7; ++j)
    {
        const auto bar = echoBar (plot, j);
        const auto top = j == lit ? juce::Colours::white : colours.accent;
        g.setGradientFill ({ top.withAlpha (plot.intensity), 0.0f, bar.getY(),
                             colours.accent2.withAlpha (0.7f * plot.intensity), 0.0f, bar.getBottom(), false });
        g.fillRoundedRectangle (bar, 3.0f);
    }
}

void FxGlyph::paintReverb (juce::Graphics& g, const Plot& plot) const
{
    const auto& colours = uiColours();
    // Size 0 gives 3.3, leaving exp (-6 / 3.3) = 0.16 of the level at the right edge; size 1 gives
    // 9.3 and leaves 0.52.
    const float decayTime = (shown.b + 0.3f) * 6.0f + 1.5f;
    const float level = 0.6f * juce::jlimit (0.0f, 1.0f, 2.0f * shown.a + 0.2f) + 0.4f;
    // Must be local to the paint: a generator kept between paints would go on with its sequence
    // and make the grain flicker.
    FixedNoise noise;
    juce::Path shape;
    shape.startNewSubPath (plot.left(), plot.bottom);
    addCurve (shape, true, plot.left(), plot.width, 90, [&] (float u) {
        return plot.bottom - level * std::exp (-u * 6.0f / decayTime) * (0.75f + 0.25f * noise.next()) * plot.height;
    });
    shape.lineTo (plot.left() + plot.width, plot.bottom);
    shape.closeSubPath();

    g.setGradientFill ({ colours.accent2.withAlpha (0.55f * plot.intensity), plot.left(), plot.top(),
                         colours.accent3.withAlpha (0.1f * plot.intensity), plot.left() + plot.width, plot.bottom, false });
    g.fillPath (shape);
    g.setColour (colours.accentSoft.withAlpha (0.6f * plot.intensity));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void FxGlyph::paintDynamics (juce::Graphics& g, const Plot& plot) const
{
    const auto& colours = uiColours();
    // An amount of 2 is full strength. The top end then falls from 1 to 0.55 + 0.45 * 0.25 = 0.66.
    // The lift below 0.35 is zero at both its ends, so the curve has no jump there.
    const float strength = juce::jlimit (0.0f, 1.0f, shown.a / 2.0f);
    const auto curve = plotCurve (plot.left(), plot.width, 60, [&] (float u) {
        float out = u;
        if (u > 0.55f)
            out = 0.55f + (u - 0.55f) * (1.0f - 0.75f * strength);
        else if (u < 0.35f)
            out = u + 2.0f * 0.6f * strength * u * (0.35f - u) / 0.35f;
        return plot.bottom - plot.height * out;
    });
    drawReferenceDiagonal (g, plot.left(), plot.top(), plot.width, plot.bottom);
    strokeGlowPath (g, curve, colours.accent2, colours.accent, plot.area(), 2.0f, plot.intensity);

    // The Haas spread: two discs drifting together, as far apart as the delay is long.
    const float centre = discCentre (plot.left(), plot.width, phase());
    const float spread = juce::jlimit (0.0f, 1.0f, shown.b) * 10.0f;
    g.setColour (colours.accent.withAlpha (plot.intensity));
    g.fillEllipse (centre - spread - discSize / 2.0f, discTop, discSize, discSize);
    g.setColour (colours.accent3.withAlpha (plot.intensity));
    g.fillEllipse (centre + spread - discSize / 2.0f, discTop, discSize, discSize);
}

} // namespace tavrel
