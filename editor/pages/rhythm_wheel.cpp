/*
 * Animates and draws a rhythm pattern as a wheel of steps with a cursor that eases round it.
 * followStep() takes the clock step, lights the step if it plays, fades the flashes and moves the
 * cursor, and returns whether the picture changed; isMoving() tells whether further calls would
 * still change it. paint() only reads that state. A step count below 1 is drawn as 1, which keeps
 * the angles free of a division by zero.
 */
#include "editor/pages/rhythm_wheel.h"

#include "editor/look/fonts.h"
#include "editor/pages/rhythm_mask.h"
#include "editor/theme/colour_themes.h"

#include <cmath>
#include <numbers>

namespace tavrel
{

namespace
{
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    constexpr float halfPi = 0.5f * std::numbers::pi_v<float>;
}

namespace
{
    constexpr float faintestFlash = 0.002f, cursorLanding = 0.001f;
}

bool RhythmWheel::followStep (int s) noexcept
{
    bool changed = false;
    // With no steps the clock step is not recorded, so it still counts as new once there is a
    // pattern.
    if (s != lastStep && steps > 0)
    {
        lastStep = s;
        const int step = stepWithin (s, steps);
        // stepPlays() is false from step 32 up, so the index into `flash` stays within 0 to 31.
        if (! off && stepPlays (mask, step))
            flash[(size_t) step] = 1.0f;
        changed = true;
    }
    for (auto& f : flash)
    {
        if (f == 0.0f)
            continue;
        // The fade also applies in the call that lit the step, which therefore shows at 0.88.
        // Cutting to exactly 0 ends the fade after 49 calls and lets isMoving() compare with 0.
        f = f * 0.88f < faintestFlash ? 0.0f : f * 0.88f;
        changed = true;
    }

    const int n = juce::jmax ((int) steps, 1);
    const float target = (float) stepWithin (lastStep, n);
    float d = target - cursor;
    // Takes the short way forward over the seam: of 16 steps, from 15 to 0 is -15, which becomes
    // +1. A jump back of up to half the wheel runs backwards.
    if (d < -(float) steps / 2.0f)
        d += (float) steps;
    if (d == 0.0f)
        return changed;
    // Easing by 35 percent a call would only creep up on the target, so the last bit is a snap
    // onto it.
    if (std::abs (d) < cursorLanding)
        cursor = target;
    else
        cursor += 0.35f * d;
    // Also brings back a cursor left over from a longer pattern: at 20 with 16 steps and target 3,
    // it moves to 19.65 and then wraps to 3.65.
    if (cursor >= (float) steps)
        cursor -= (float) steps;
    return true;
}

bool RhythmWheel::isMoving() const noexcept
{
    for (const auto f : flash)
        if (f != 0.0f)
            return true;
    // An exact comparison works because followStep() lands the cursor on the target value itself.
    return cursor != (float) stepWithin (lastStep, juce::jmax ((int) steps, 1));
}

juce::String RhythmWheel::centreText() const
{
    if (off)
        return "--";
    const int n = juce::jmax ((int) steps, 1);
    // Mask bits beyond the step count are not counted: hits on steps 0, 4 and 12 of 8 steps read
    // "2/8".
    return juce::String (countHits (mask, n)) + "/" + juce::String (n);
}

void RhythmWheel::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f;
    const float R = (float) juce::jmin (getWidth(), getHeight()) * 0.5f - 6.0f;
    if (R <= 0.0f)
        return;
    const int n = juce::jmax ((int) steps, 1);
    // The quarter turn back puts step 0 at the top, and steps run clockwise: of 16, step 4 is at
    // the right.
    const auto angle = [n] (int i) { return twoPi * (float) i / (float) n - halfPi; };
    const auto pointAt = [&] (float a, float radius) { return juce::Point<float> (cx + std::cos (a) * radius, cy + std::sin (a) * radius); };
    const auto circle = [&] (float radius) { return juce::Rectangle<float> (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius); };

    g.setGradientFill ({ colours.accent2.withAlpha ((juce::uint8) 0x38), cx, cy,
                         colours.accent2.withAlpha ((juce::uint8) 0), cx + R, cy, true });
    g.fillEllipse (circle (R));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    for (const float share : { 1.0f, 0.62f, 0.3f })
        g.drawEllipse (circle (R * share), 1.0f);

    if (! off)
    {
        juce::Path polygon;
        bool started = false;
        for (int i = 0; i < n; ++i)
            if (stepPlays (mask, i))
            {
                const auto p = pointAt (angle (i), 0.62f * R);
                if (started)
                    polygon.lineTo (p);
                else
                    polygon.startNewSubPath (p);
                started = true;
            }
        // One hit gives a point and two a line, so the fill shows from three hits on.
        if (started)
        {
            polygon.closeSubPath();
            g.setColour (colours.accent.withAlpha ((juce::uint8) 0x14));
            g.fillPath (polygon);
            g.setColour (colours.accent.withAlpha ((juce::uint8) 0x73));
            g.strokePath (polygon, juce::PathStrokeType (1.2f));
        }

        const float c = twoPi * cursor / (float) n - halfPi;
        juce::Path sweep;
        // JUCE measures pie angles from twelve o'clock, cos and sin from three, hence the added
        // quarter turn. The wedge trails the cursor by 0.6 radians and fades towards its tail.
        sweep.addPieSegment (circle (R), c + halfPi - 0.6f, c + halfPi, 0.0f);
        const auto from = pointAt (c - 0.6f, R), to = pointAt (c, R);
        g.setGradientFill ({ colours.accent.withAlpha ((juce::uint8) 0), from.x, from.y,
                             colours.accent.withAlpha ((juce::uint8) 0x38), to.x, to.y, false });
        g.fillPath (sweep);
        g.setColour (colours.accent.withAlpha ((juce::uint8) 0xCC));
        g.drawLine ({ { cx, cy }, to }, 1.5f);
    }

    for (int i = 0; i < n; ++i)
    {
        // Steps beyond the flash array are drawn unlit rather than read past its end.
        const float fl = i < (int) flash.size() ? flash[(size_t) i] : 0.0f;
        const auto centre = pointAt (angle (i), 0.86f * R);
        if (! off && stepPlays (mask, i))
        {
            // The dot grows from 15 towards 23 with the flash, and its halo is twice as wide.
            const float glow = 15.0f + 8.0f * fl;
            const auto glowArea = juce::Rectangle<float> (2.0f * glow, 2.0f * glow).withCentre (centre);
            g.setColour (colours.accent.withAlpha (juce::jlimit (0.0f, 1.0f, 0.25f + 0.5f * fl)));
            g.fillEllipse (glowArea);
            g.setGradientFill ({ colours.accent, 0.0f, glowArea.getY(), colours.accent2, 0.0f, glowArea.getBottom(), false });
            g.fillEllipse (juce::Rectangle<float> (glow, glow).withCentre (centre));
        }
        else
        {
            const float size = 8.0f + 8.0f * fl;
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
            g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (centre));
        }
        // Every fourth step carries a beat number: steps 0, 4, 8 and 12 read 1 to 4.
        if (i % 4 == 0)
        {
            const auto label = pointAt (angle (i), R + 2.0f);
            drawCaption (g, juce::String (i / 4 + 1), { (int) (label.x - 10.0f), (int) (label.y - 6.0f), 20, 12 },
                         juce::Justification::centred, colours.text.withAlpha ((juce::uint8) 0x66), 7.5f);
        }
    }

    g.setColour (off ? colours.text.withAlpha ((juce::uint8) 0x66) : colours.text);
    g.setFont (titleFont (26.0f));
    g.drawText (centreText(), juce::Rectangle<float> (cx - R / 2.0f, cy - 21.0f, R, 30.0f), juce::Justification::centred, true);
    drawCaption (g, "Hits", { (int) (cx - R / 2.0f), (int) (cy + 10.0f), (int) R, 12 }, juce::Justification::centred,
                 colours.text.withAlpha ((juce::uint8) 0x73), 7.5f);
}

} // namespace tavrel
