/*
 * Draws the framework's keyboard in the theme's colours and marks the key and scale on it.
 * setScale stores what to mark and asks for a repaint, and the two draw methods read it for each
 * note. Both paint in layers, from the key's body through highlight and tint to the scale dot, and
 * a pressed key shows its accent colours without tint or dot. The framework's timer is stopped at
 * construction, so the owner has to call showChangedKeys to have changed notes redrawn.
 */
#include "editor/keyboard/keys.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "sound/scales.h"

namespace tavrel
{

namespace
{
    // How far a corner's control points lie from the curve's ends, as a share of the radius: with
    // radius 10 they are 4.5 from the end and 5.5 from the square corner.
    constexpr float curveShare = 0.45f;

    // The remainder keeps the sign of note - root, so 12 is added before the second one: note 0
    // with root 9 gives -9, then 3, not a root; note 57 gives 0, a root.
    bool isRoot (int note, int root) noexcept { return root >= 0 && ((note - root) % 12 + 12) % 12 == 0; }

    void fillKey (juce::Graphics& g, const juce::Path& outline, juce::Rectangle<float> key, juce::Colour top, juce::Colour bottom)
    {
        g.setGradientFill ({ top, 0.0f, key.getY(), bottom, 0.0f, key.getBottom(), false });
        g.fillPath (outline);
    }

    void drawScaleDot (juce::Graphics& g, juce::Rectangle<float> key, float aboveBottom, float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ key.getCentreX(), key.getBottom() - aboveBottom }));
    }
}

bool isKeyInScale (int note, int root, int scaleIndex) noexcept
{
    // Tests for a missing root first, so isInScale is not asked about a negative one.
    return root < 0 || isInScale (note, root, scaleIndex);
}

// Radii above half the key's width or height would make the corners cross; the callers limit them.
juce::Path keyOutline (juce::Rectangle<float> key, float rx, float ry)
{
    const float left = key.getX(), right = key.getRight(), top = key.getY(), bottom = key.getBottom();
    juce::Path path;
    path.startNewSubPath (left, top);
    path.lineTo (right, top);
    path.lineTo (right, bottom - ry);
    path.cubicTo (right, bottom - ry * (1.0f - curveShare), right - rx * (1.0f - curveShare), bottom, right - rx, bottom);
    path.lineTo (left + rx, bottom);
    path.cubicTo (left + rx * (1.0f - curveShare), bottom, left, bottom - ry * (1.0f - curveShare), left, bottom - ry);
    path.closeSubPath();
    return path;
}

Keys::Keys (juce::MidiKeyboardState& state, juce::KeyboardComponentBase::Orientation orientation)
    : juce::MidiKeyboardComponent (state, orientation)
{
    // Has to come after the base constructor, which starts the timer.
    keyStateTimer().stopTimer();
}

void Keys::showChangedKeys()
{
    // Runs the framework's own check for changed notes by hand, at the caller's pace.
    keyStateTimer().timerCallback();
}

void Keys::setScale (int newRoot, int newScaleIndex, bool tint)
{
    // Lets the owner call this with unchanged values without redrawing the whole keyboard.
    if (newRoot == root && newScaleIndex == scaleIndex && tint == tintOutOfScale)
        return;
    root = newRoot;
    scaleIndex = newScaleIndex;
    tintOutOfScale = tint;
    repaint();
}

void Keys::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour, juce::Colour)
{
    const auto& theme = getCurrentTheme();
    // One pixel off each side leaves a gap of two between neighbours; the limits keep a very
    // narrow key from a negative size.
    const juce::Rectangle<float> key { area.getX() + 1.0f, area.getY(), juce::jmax (0.0f, area.getWidth() - 2.0f),
                                       juce::jmax (0.0f, area.getHeight() - 1.0f) };
    const auto outline = keyOutline (key, juce::jmin (5.0f, key.getWidth() / 2.0f), juce::jmin (5.0f, key.getHeight() / 2.0f));
    if (isDown)
        fillKey (g, outline, key, theme.accent, theme.accent2);
    else
        fillKey (g, outline, key, theme.whiteKeyTop, theme.whiteKeyBottom);
    if (isOver && ! isDown)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));
        g.fillPath (outline);
    }

    if (! isDown)
    {
        const bool inScale = isKeyInScale (note, root, scaleIndex);
        // The tint goes on before the dot and the label, which would otherwise be dimmed with the
        // key.
        if (tintOutOfScale && ! inScale)
        {
            g.setColour (theme.backgroundTop.withAlpha ((juce::uint8) 115));
            g.fillPath (outline);
        }
        // isKeyInScale is true for every note without a root, so the root is checked again before
        // a dot is drawn.
        if (inScale && root >= 0)
        {
            if (isRoot (note, root))
                drawScaleDot (g, key, 22.0f, 7.0f, theme.accent);
            else
                drawScaleDot (g, key, 22.0f, 5.0f, theme.accent2.withAlpha (0.55f));
        }
    }

    // Labels each C, pressed or not, with middle C as C4: note 60 gives 60 / 12 - 1 = 4, and note
    // 0 gives C-1.
    if (note % 12 == 0)
    {
        g.setColour (isDown ? juce::Colours::white : theme.blackKeyTop.withAlpha (0.7f));
        g.setFont (uiFont (9.5f, true));
        g.drawText ("C" + juce::String (note / 12 - 1), key.withTrimmedBottom (6.0f), juce::Justification::centredBottom, false);
    }
}

void Keys::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver, juce::Colour)
{
    const auto& theme = getCurrentTheme();
    const juce::Rectangle<float> key { area.getX() + 1.5f, area.getY(), juce::jmax (0.0f, area.getWidth() - 3.0f), area.getHeight() };
    const auto outline = keyOutline (key, juce::jmin (3.0f, key.getWidth() / 2.0f), juce::jmin (3.0f, key.getHeight() / 2.0f));
    if (isDown)
        fillKey (g, outline, key, theme.accent2, theme.accent3);
    else
        fillKey (g, outline, key, theme.blackKeyTop, theme.blackKeyBottom);
    if (isDown)
        return;

    // The light strip near the key's lower end is also the hover sign, twice as strong under the
    // mouse.
    g.setColour (juce::Colours::white.withAlpha (isOver ? 0.2f : 0.1f));
    g.fillRect (juce::Rectangle<float> { key.getX() + 2.0f, key.getBottom() - 6.0f, key.getWidth() - 4.0f, 2.0f });

    const bool inScale = isKeyInScale (note, root, scaleIndex);
    if (tintOutOfScale && ! inScale)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        g.fillPath (outline);
    }
    if (inScale && root >= 0)
    {
        if (isRoot (note, root))
            drawScaleDot (g, key, 14.0f, 6.0f, theme.accent);
        else
            drawScaleDot (g, key, 14.0f, 4.5f, theme.accentSoft.withAlpha (0.7f));
    }
}

} // namespace tavrel
