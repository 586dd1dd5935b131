/*
 * Computes one rhythm cycle as a level curve and paints it with its grid, hit marks and playhead.
 * Positions are measured in steps, and stepTime turns a step number into its swung start, which
 * the grid, curve, sparkles and playhead share so that they line up. followStep eases the playhead
 * one frame at a time, and paint only reads the result. The public fields are plain inputs, so
 * their ranges are held where they are used.
 */
#include "editor/pages/groove_view.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/pages/rhythm_mask.h"
#include "editor/theme/colour_themes.h"

#include <cmath>
#include <numbers>

namespace tavrel
{

namespace
{
    constexpr float left = 14.0f, top = 16.0f;
}

// Steps go in pairs: the even one stays on the grid and the odd one moves. With swing 0.3, step 2
// begins at 2.0 and step 3 at 3.3. The 0.45 limit keeps an odd step ahead of the next even one, so
// no step has zero length.
double GrooveView::stepTime (int i) const noexcept
{
    const double late = (i % 2 != 0) ? 1.0 + juce::jlimit (0.0, 0.45, (double) swing) : 0.0;
    return 2.0 * std::floor (i / 2) + late;
}

double GrooveView::beatsPerStep() const noexcept
{
    constexpr std::array<double, 4> lengths { 0.25, 0.5, 1.0 / 3.0, 1.0 };
    return lengths[(size_t) juce::jlimit (0, 3, (int) rateIndex)];
}

// Samples must be computed in order, because modes 0 and 2 carry the smoothed level from one to
// the next, starting from 1.
std::array<float, GrooveView::curveSegments + 1> GrooveView::levels() const noexcept
{
    const int n = drawnSteps();
    const double b = beatsPerStep();
    std::array<float, curveSegments + 1> v {};
    double level = 1.0;
    int j = 0;   // steps only move forward with p
    for (int k = 0; k <= curveSegments; ++k)
    {
        const double p = (double) n * k / curveSegments;
        while (j < n - 1 && p >= stepTime (j + 1))
            ++j;
        const double begin = stepTime (j), end = stepTime (j + 1);
        // The last sample can lie exactly on the end of the last step. It then counts as the start
        // of step 0, so the curve closes on the state that begins the next cycle.
        const bool inside = p >= begin && p < end;
        const int step = inside ? j : 0;
        const double f = inside ? (p - begin) / (end - begin) : 0.0;
        // The gate is a share of the step's swung length: 0.7 of a step lasting 1.3 ends after
        // 0.91. The strict comparison means a gate of 0 never sounds, even at the step's first
        // instant.
        const bool on = stepPlays (mask, step) && gate > f;

        double value = 0.0;
        switch (mode)
        {
            case 0:
                // Covers half the remaining distance per sample. With depth 0.8 a rest aims for
                // 0.2, so the level goes 1, 0.6, 0.4, 0.3. The slope therefore depends on
                // curveSegments.
                level += ((on ? 1.0 : 1.0 - depth) - level) * 0.5;
                value = level;
                break;
            case 1:
            {
                const double beats = p * b;
                const double u = beats - std::floor (beats);
                // The dip restarts on every beat and ignores mask and gate. At depth 0.8 it begins
                // at 0.28, reaches 0.82 after 0.3 of a beat and is back at 1 from 0.6 on.
                const double duck = juce::jmax (1.0 - u / 0.6, 0.0);
                value = 1.0 - 0.9 * depth * duck * duck;
                break;
            }
            case 2:
                // Like mode 0 but slower, with a higher floor: depth 0.8 aims for 0.32 in a rest.
                level += ((on ? 1.0 : 1.0 - 0.85 * depth) - level) * 0.12;
                value = level;
                break;
            case 3:
                // One sine swing every four steps around the middle, whatever the mask; depth 0.8
                // runs from 0.1 to 0.9.
                value = 0.5 + 0.5 * depth * std::sin (2.0 * std::numbers::pi * p / 4.0);
                break;
            default:
                value = on ? 1.0 : 0.08;
                break;
        }
        v[(size_t) k] = (float) juce::jlimit (0.0, 1.0, value);
    }
    return v;
}

namespace
{
    // Easing by a quarter of the distance only creeps closer, so within this distance followStep
    // sets the target exactly.
    constexpr float playheadLanding = 0.001f;
}

bool GrooveView::followStep (int s) noexcept
{
    const int n = drawnSteps();
    currentStep = s;
    const auto target = (float) stepWithin (s, n);
    float l = target - playhead;
    // Takes the shorter way round: with 16 steps, going from 15 to 0 gives -15, which becomes +1,
    // so the playhead moves on to 15.25.
    if (l < -(float) n / 2.0f)
        l += (float) n;
    if (l > (float) n / 2.0f)
        l -= (float) n;
    if (l == 0.0f)
        return false;
    playhead = std::abs (l) < playheadLanding ? target : playhead + 0.25f * l;
    // The lower wrap comes first: adding n to a tiny negative value can round to n itself, which
    // the upper wrap then turns into 0.
    if (playhead < 0.0f)
        playhead += (float) n;
    if (playhead >= (float) n)
        playhead -= (float) n;
    return true;
}

bool GrooveView::isMoving() const noexcept
{
    // Exact comparison of floats works here because followStep finally assigns the target itself.
    return playhead != (float) stepWithin (currentStep, drawnSteps());
}

void GrooveView::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x47));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 10.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (W - 1.0f, 0.0f), juce::jmax (H - 1.0f, 0.0f), 10.0f, 1.0f);

    const float pw = juce::jmax (W - 28.0f, 0.0f);
    const float ph = juce::jmax (juce::jmax (H - 32.0f, 0.0f) - 14.0f, 0.0f);
    const float base = ph + top;
    const int n = drawnSteps();
    const double b = beatsPerStep();
    const auto xOf = [&] (double t) { return left + (float) (t / n) * pw; };

    for (int i = 0; i <= n; ++i)
    {
        const double beats = i * b;
        // Tolerance is needed because step lengths such as 1/3 are not exact. The line at i == n
        // gets no number, as it already belongs to the next cycle.
        const bool wholeBeat = std::abs (beats - std::round (beats)) < 1.0e-6;
        const float x = xOf (stepTime (i));
        g.setColour (juce::Colours::white.withAlpha (wholeBeat ? 0.12f : 0.04f));
        g.fillRect (x, top, 1.0f, ph);
        if (wholeBeat && i < n)
            drawCaption (g, juce::String ((int) std::round (beats) + 1), { (int) (x + 4.0f), (int) (ph + 18.0f), 30, 12 },
                         juce::Justification::centredLeft, colours.text.withAlpha ((juce::uint8) 0x66), 7.5f);
    }

    // With the rhythm off, the grid stays and a flat line replaces the curve, sparkles and
    // playhead.
    if (off)
    {
        g.setColour (colours.accentSoft.withAlpha ((juce::uint8) 0x99));
        g.drawLine (left, 24.0f, pw + left, 24.0f, 2.0f);
        drawCaption (g, offText, { (int) left, (int) top, (int) pw, (int) ph }, juce::Justification::centred,
                     colours.text.withAlpha ((juce::uint8) 0x80), 9.0f);
        return;
    }

    // Computed once for both the curve and the playhead dot, so the dot sits on the drawn line.
    const auto v = levels();
    const auto pointAt = [&] (int k) {
        return juce::Point<float> (left + (float) k * pw / curveSegments, base - ph * v[(size_t) k]);
    };
    juce::Path area, line;
    area.startNewSubPath (left, base);
    line.startNewSubPath (pointAt (0));
    for (int k = 0; k <= curveSegments; ++k)
    {
        area.lineTo (pointAt (k));
        if (k > 0)
            line.lineTo (pointAt (k));
    }
    area.lineTo (pw + left, base);
    area.closeSubPath();

    g.setGradientFill ({ colours.accent.withAlpha ((juce::uint8) 0x47), 0.0f, top,
                         colours.accent2.withAlpha ((juce::uint8) 0x05), 0.0f, base, false });
    g.fillPath (area);
    const juce::PathStrokeType halo (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 0x59), left, 0.0f,
                         colours.accent.withAlpha ((juce::uint8) 0x59), pw + left, 0.0f, false });
    g.strokePath (line, halo);
    g.setGradientFill ({ colours.accent2, left, 0.0f, colours.accent, pw + left, 0.0f, false });
    g.strokePath (line, stroke);

    for (int i = 0; i < n; ++i)
        if (stepPlays (mask, i))
            drawSparkle (g, { xOf (stepTime (i)) + 6.0f, base - 6.0f }, 8.0f, colours.accentSoft.withAlpha ((juce::uint8) 0xCC));

    // Converts the playhead from step numbers to swung time: at 2.5 with swing 0.3 it lies halfway
    // between 2.0 and 3.3, at 2.65.
    const double q = std::floor (playhead);
    const int i = (int) playhead;
    const double t = stepTime (i) + (playhead - q) * (stepTime (i + 1) - stepTime (i));
    const float px = xOf (t);
    // The width check prevents a division by zero when the view is too narrow to have a plot.
    const int k = pw > 0.0f ? juce::jlimit (0, curveSegments, (int) ((px - left) / pw * curveSegments)) : 0;
    const float py = base - ph * v[(size_t) k];
    g.setGradientFill ({ colours.accent.withAlpha ((juce::uint8) 0), 0.0f, top,
                         colours.accent.withAlpha ((juce::uint8) 0x80), 0.0f, base, false });
    g.fillRect (px - 0.75f, top, 1.5f, ph);
    g.setColour (colours.accent.withAlpha ((juce::uint8) 0x4C));
    g.fillEllipse (px - 9.0f, py - 9.0f, 18.0f, 18.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (px - 3.5f, py - 3.5f, 7.0f, 7.0f);
}

} // namespace tavrel
