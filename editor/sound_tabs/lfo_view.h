#pragma once

// The LFO as a live drawing: a sine whose height follows the depth and whose number of
// cycles follows the rate, drifting by a free-running phase, with a marker at its start
// and the target and rate written above. Without a target the line lies flat and dim.
// It shows the derived sound's LFO, which the owner hands in; the phase only animates
// the drawing and is not the sound's.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

// The name of an LFO target of the sound (0 "No LFO" ... 5 "Vowel"), held within them.
juce::String lfoTargetName (int target);

// The drawn wave's height as a share of the full height: 0 without a target, otherwise
// 0.15 plus four times the size of the depth, at most 1.
float lfoWaveHeight (int target, float depth);

// How many cycles the view shows at a rate: 0.6 per hertz, within 0.5..6.
float lfoCyclesShown (float rate);

class LfoView : public juce::Component
{
public:
    // The sound's LFO: its target (0 none), rate in hertz and depth. Repaints on a change.
    void setLfo (int target, float rate, float depth);

    // One frame: the phase moves on by a thirtieth of the rate, wrapping at one cycle;
    // the drawing moves with it only while there is a target.
    void advance();

    int getTarget() const { return target; }
    float getRate() const { return rate; }
    float getDepth() const { return depth; }
    float getPhase() const { return phase; }

    void paint (juce::Graphics&) override;

private:
    int target = 0;
    float rate = 1.0f;
    float depth = 0.0f;
    float phase = 0.0f;   // in cycles, 0..1
};

} // namespace tavrel
