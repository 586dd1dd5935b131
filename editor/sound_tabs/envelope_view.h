#pragma once

// An envelope drawn as a curve with three handles (peak, end of decay, end of release).
// In mode 0 it is the amplifier's (attack, decay and sustain, release); in modes 1 and 2
// the filter's and the pitch's, drawn as an instant attack, a decay to the baseline and a
// short release, the amount handle on the peak.

#include "editor/sound_tabs/drag_handle_view.h"

namespace tavrel
{

class EnvelopeView : public DragHandleView
{
public:
    EnvelopeView();

    // The handles of an envelope: 0 amplifier, 1 filter, 2 pitch. Repaints.
    void bindMode (juce::AudioProcessorValueTreeState&, int mode);

    // The envelope to draw, in seconds and a level 0..1; changes too small to see are dropped.
    void setEnvelope (float attack, float decay, float sustain, float release, bool showSustain);

    float getAttack() const { return attack; }
    float getDecay() const { return decay; }
    float getRelease() const { return release; }
    bool getShowSustain() const { return showSustain; }

    std::vector<juce::Point<float>> handlePositions() const override;

    void paint (juce::Graphics&) override;

private:
    float attack = 0.01f, decay = 0.5f, sustain = 0.5f, release = 0.4f;
    bool showSustain = true;

    struct Curve;
    Curve curve() const;
};

} // namespace tavrel
