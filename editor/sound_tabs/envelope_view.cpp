/*
 * Turns four envelope numbers into a curve in view coordinates and paints it. setEnvelope stores
 * the numbers and asks for a repaint; curve() then works the geometry out afresh from them and the
 * current size. Both paint and handlePositions read it, so the handles sit on the drawn line.
 * bindMode picks the parameters those handles move, and its rows must keep the order in which
 * handlePositions returns the points.
 */
#include "editor/sound_tabs/envelope_view.h"

#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_ids.h"

#include <cmath>

namespace tavrel
{

// The curve at the current size: its outline from the baseline back to it, and the
// peak, the end of the decay and the end of the release.
struct EnvelopeView::Curve
{
    juce::Path outline;
    juce::Point<float> peak, decayEnd, releaseEnd;
    float baseline = 0.0f, innerWidth = 0.0f;
};

EnvelopeView::EnvelopeView() : DragHandleView (Grab::nearestHandle)
{
}

void EnvelopeView::bindMode (juce::AudioProcessorValueTreeState& tree, int mode)
{
    struct ModeHandles
    {
        const char* ids[3][2];   // horizontal, vertical per handle
    };
    // An empty identifier leaves that direction without a parameter. The third handle of modes 1
    // and 2 has neither, so it is inert, but it keeps the handles matched to the three positions.
    static constexpr ModeHandles modes[] {
        { { { ParamIds::attack, "" }, { ParamIds::decay, ParamIds::sustain }, { ParamIds::release, "" } } },
        { { { "", ParamIds::fenvAmt }, { ParamIds::fdecay, "" }, { "", "" } } },
        { { { "", ParamIds::pitchAmt }, { ParamIds::pitchTime, "" }, { "", "" } } },
    };
    // Held to the table: mode 5 gives row 2, mode -1 row 0.
    const auto& chosen = modes[juce::jlimit (0, 2, mode)];
    std::vector<EnvelopeHandle> handles;
    for (const auto& ids : chosen.ids)
        handles.push_back (makeEnvelopeHandle (tree, ids[0], ids[1]));
    setHandles (std::move (handles));
}

void EnvelopeView::setEnvelope (float newAttack, float newDecay, float newSustain, float newRelease, bool newShowSustain)
{
    // Measured against the stored values, not the last ones passed in, so a slow drift adds up
    // until it passes the threshold and shows.
    const float change = std::abs (newAttack - attack) + std::abs (newDecay - decay) + std::abs (newSustain - sustain)
                       + std::abs (newRelease - release);
    if (change <= 0.0005f && newShowSustain == showSustain)
        return;
    attack = newAttack;
    decay = newDecay;
    sustain = newSustain;
    release = newRelease;
    showSustain = newShowSustain;
    repaint();
}

EnvelopeView::Curve EnvelopeView::curve() const
{
    Curve c;
    const float iw = (float) juce::jmax (getWidth() - 20, 0), ih = (float) juce::jmax (getHeight() - 20, 0);
    const float sustainShare = showSustain ? 0.6f : 0.0f;
    // Pixels per second. The floor of 1.2 keeps a short envelope from being stretched over the
    // whole view. The default values sum to 1.511, so a view 320 wide gets 300 / 1.511 = 198.5
    // pixels a second and the release ends near x = 310.
    const float k = iw / juce::jmax (attack + decay + sustainShare + release + 0.001f, 1.2f);
    const float yb = ih + 10.0f, ys = yb - ih * sustain;

    c.baseline = yb;
    c.innerWidth = iw;
    c.peak = { 10.0f + k * attack, 10.0f };
    c.decayEnd = { c.peak.x + k * decay, ys };
    const float sustainEnd = c.decayEnd.x + sustainShare * k;
    c.releaseEnd = { sustainEnd + k * release, yb };

    c.outline.startNewSubPath (10.0f, yb);
    c.outline.quadraticTo (10.0f + 0.4f * k * attack, 10.0f, c.peak.x, c.peak.y);
    c.outline.quadraticTo (c.peak.x + 0.15f * k * decay, ys, c.decayEnd.x, c.decayEnd.y);
    c.outline.lineTo (sustainEnd, ys);
    c.outline.quadraticTo (sustainEnd + 0.15f * k * release, yb, c.releaseEnd.x, c.releaseEnd.y);
    return c;
}

std::vector<juce::Point<float>> EnvelopeView::handlePositions() const
{
    const auto c = curve();
    return { c.peak, c.decayEnd, c.releaseEnd };
}

void EnvelopeView::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    const auto c = curve();
    // Closed on a copy, so that the stroke below does not run along the baseline.
    auto area = c.outline;
    area.lineTo (10.0f, c.baseline);
    area.closeSubPath();
    g.setGradientFill ({ colours.accent.withAlpha ((juce::uint8) 0x40), 0.0f, 10.0f,
                         colours.accent2.withAlpha ((juce::uint8) 0), 0.0f, c.baseline, false });
    g.fillPath (area);

    g.setGradientFill ({ colours.accent2, 10.0f, 0.0f, colours.accent, c.innerWidth + 10.0f, 0.0f, false });
    g.strokePath (c.outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    paintHandles (g);
}

} // namespace tavrel
