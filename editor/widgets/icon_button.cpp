/*
 * Draws the icon buttons: a translucent disc or pill, an outline that takes the accent when lit,
 * and one vector icon chosen by the button's kind. paintButton measures the body, derives a centre
 * and a unit s from it, and hands both to a short-lived IconPainter, whose paint picks the drawing
 * method. The icons are laid out in multiples of s and so grow with the button, while stroke
 * widths and a few small parts keep fixed pixel sizes. Colours are read from uiColours() while
 * painting, so a change of theme shows at the next repaint.
 */
#include "editor/widgets/icon_button.h"

#include "editor/theme/colour_themes.h"

#include <cmath>

namespace tavrel
{

namespace
{
    juce::PathStrokeType sharpStroke (float thickness)
    {
        return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
    }

    // Curved joints and rounded ends for the open lines: the power ring, the arrow and the
    // chevron.
    juce::PathStrokeType roundStroke (float thickness)
    {
        return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }

    // An arc of an ellipse, angles clockwise from straight up.
    juce::Path ellipseArc (float cx, float cy, float radiusX, float radiusY, float from, float to)
    {
        juce::Path arc;
        // The final true starts a new sub-path at the arc's first point; without it a line would
        // lead there from the path's current position.
        arc.addCentredArc (cx, cy, radiusX, radiusY, 0.0f, from, to, true);
        return arc;
    }

    // The icons in a w x h button, centred on (cx, cy) with the unit s.
    struct IconPainter
    {
        juce::Graphics& g;
        const IconButton& button;
        bool mouseOver;
        float cx, cy, s;

        juce::Colour text() const { return uiColours().text; }
        juce::Colour accent() const { return uiColours().accent; }
        juce::Colour whiteWhenOver() const { return mouseOver ? juce::Colours::white : text(); }

        void heart() const
        {
            juce::Path heart;
            // Starts at the bottom tip, curves up the left side to the notch at cy - 0.35 s, then
            // mirrors that curve down the right side.
            heart.startNewSubPath (cx, cy + 0.9f * s);
            heart.cubicTo (cx - 1.6f * s, cy - 0.1f * s, cx - 0.8f * s, cy - 1.3f * s, cx, cy - 0.35f * s);
            heart.cubicTo (cx + 0.8f * s, cy - 1.3f * s, cx + 1.6f * s, cy - 0.1f * s, cx, cy + 0.9f * s);
            heart.closeSubPath();
            if (button.isLit())
            {
                g.setGradientFill ({ accent(), cx, cy - s, uiColours().accent2, cx, cy + s, false });
                g.fillPath (heart);
            }
            else
            {
                g.setColour (text());
                g.strokePath (heart, sharpStroke (1.5f));
            }
        }

        void bars() const
        {
            g.setColour (text());
            for (int i = -1; i <= 1; ++i)
                g.fillRoundedRectangle (cx - s, cy + 0.6f * (float) i * s - 0.75f, 2.0f * s, 1.5f, 0.75f);
        }

        void padlock() const
        {
            g.setColour (button.isLit() ? accent() : text());
            // From -pi/2 to pi/2 is the upper half of the ellipse. Its ends lie at cy - 0.3 s, the
            // top edge of the body drawn next, so the shackle meets it without a gap.
            g.strokePath (ellipseArc (cx, cy - 0.3f * s, 0.65f * s, 0.75f * s, -juce::MathConstants<float>::halfPi,
                                      juce::MathConstants<float>::halfPi),
                          sharpStroke (1.6f));
            g.fillRoundedRectangle (cx - s, cy - 0.3f * s, 2.0f * s, 1.5f * s, 2.0f);
        }

        void powerSymbol() const
        {
            // The cast selects withAlpha's byte overload (0x80 is about half opaque); a plain int
            // would be ambiguous between it and the float one.
            g.setColour (button.isLit() ? accent() : text().withAlpha ((juce::uint8) 0x80));
            // Leaves 0.6 radians open on each side of the top, about 69 degrees in all, for the
            // upright bar.
            g.strokePath (ellipseArc (cx, cy, s, s, 0.6f, juce::MathConstants<float>::twoPi - 0.6f), roundStroke (1.6f));
            g.drawLine (cx, cy - 1.1f * s, cx, cy - 0.2f * s, 1.6f);
        }

        void listWithNote() const
        {
            g.setColour (text());
            // The third line is 1.1 s long instead of 1.6 s and ends at cx, which leaves room for
            // the note head starting at cx + 0.35 s.
            for (int j = 0; j < 3; ++j)
                g.fillRoundedRectangle (cx - 1.1f * s, cy - 0.75f * s + 0.6f * (float) j * s, (j == 2 ? 1.1f : 1.6f) * s, 1.5f, 0.75f);
            g.fillEllipse (cx + 0.35f * s, cy + 0.35f * s, 0.6f * s, 0.5f * s);
            g.fillRect (cx + 0.85f * s, cy - 0.6f * s, 1.4f, 1.15f * s);
        }

        // d must be 1 or -1: it mirrors the arrow left to right, and the head sits at the angle
        // -1.9 d.
        void curvedArrow (float d) const
        {
            g.setColour (button.isEnabled() ? text() : text().withAlpha ((juce::uint8) 0x4C));
            g.strokePath (ellipseArc (cx, cy + 0.2f * s, 0.95f * s, 0.8f * s, -1.9f * d, 1.2f * d), roundStroke (1.6f));
            // The arc's first point, from the same radii and angle. Sine is odd, so d flips x;
            // cosine is even, so y needs no d. With d = 1 and s = 10 it lies about 9.0 left of cx
            // and 4.6 below cy.
            const juce::Point<float> t { cx - 0.95f * s * d * std::sin (1.9f), cy + 0.2f * s - 0.8f * s * std::cos (1.9f) };
            juce::Path head;
            head.addTriangle (t.x - 3.5f * d, t.y - 3.0f, t.x + 2.5f * d, t.y - 1.0f, t.x - d, t.y + 4.0f);
            g.fillPath (head);
        }

        void square() const
        {
            g.setColour (whiteWhenOver());
            g.fillRoundedRectangle (cx - 0.75f * s, cy - 0.75f * s, 1.5f * s, 1.5f * s, 2.5f);
        }

        void chevron() const
        {
            // The sign of v turns the shape over: the middle point lies 0.5 s below cy normally
            // and 0.5 s above it when flipped.
            const float v = button.flipped ? -s : s;
            juce::Path chevron;
            chevron.startNewSubPath (cx - s, cy - 0.4f * v);
            chevron.lineTo (cx, cy + 0.5f * v);
            chevron.lineTo (cx + s, cy - 0.4f * v);
            g.setColour (whiteWhenOver());
            g.strokePath (chevron, roundStroke (1.8f));
        }

        void palette() const
        {
            const auto& colours = uiColours();
            g.setColour (whiteWhenOver());
            g.drawEllipse (cx - 1.1f * s, cy - s, 2.2f * s, 2.0f * s, 1.5f);
            const std::pair<juce::Point<float>, juce::Colour> dots[] {
                { { cx - 0.5f * s, cy - 0.35f * s }, colours.accent },
                { { cx + 0.4f * s, cy - 0.45f * s }, colours.accent2 },
                { { cx + 0.55f * s, cy + 0.35f * s }, colours.accent3 },
            };
            for (const auto& [centre, colour] : dots)
            {
                g.setColour (colour);
                g.fillEllipse (juce::Rectangle<float> (3.5f, 3.5f).withCentre (centre));
            }
        }

        void paint (IconButton::Kind kind) const
        {
            switch (kind)
            {
                case IconButton::favourite:   heart(); break;
                case IconButton::menu:        bars(); break;
                case IconButton::scaleLock:   padlock(); break;
                case IconButton::power:       powerSymbol(); break;
                case IconButton::soundList:   listWithNote(); break;
                case IconButton::undo:        curvedArrow (1.0f); break;
                case IconButton::redo:        curvedArrow (-1.0f); break;
                case IconButton::tailOff:     square(); break;
                case IconButton::panelToggle: chevron(); break;
                case IconButton::theme:       palette(); break;
            }
        }
    };
}

IconButton::IconButton (Kind iconKind) : juce::Button ({}), kind (iconKind)
{
}

void IconButton::paintButton (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    // With one pixel less than the button and a start at 0.5, the one-pixel outline covers whole
    // pixels and is not cut off at the edge. The clamp keeps an empty button from giving negative
    // sizes.
    const float w = (float) juce::jmax (getWidth() - 1, 0), h = (float) juce::jmax (getHeight() - 1, 0);
    const juce::Rectangle<float> body { 0.5f, 0.5f, w, h };
    const float corner = juce::jmin (w, h) * 0.5f;

    g.setColour (juce::Colours::white.withAlpha (buttonDown ? 0.16f : mouseOver ? 0.11f : 0.06f));
    g.fillRoundedRectangle (body, corner);
    g.setColour (isLit() ? uiColours().accent : juce::Colours::white.withAlpha ((juce::uint8) 0x1F));
    g.drawRoundedRectangle (body, corner, 1.0f);

    // A 29 x 29 button gives w = h = 28, a centre of 14.5 and s = 7.84. The painter holds
    // references to g and the button, so it must not outlive this call.
    IconPainter { g, *this, mouseOver, w * 0.5f + 0.5f, h * 0.5f + 0.5f, 0.28f * juce::jmin (w, h) }.paint (kind);
}

} // namespace tavrel
