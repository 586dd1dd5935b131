#pragma once

// The filter's response from 20 Hz to 20 kHz with one handle on the cutoff: across moves
// the cutoff, up the resonance. A press anywhere grabs the handle.

#include "editor/sound_tabs/drag_handle_view.h"

namespace tavrel
{

// The drawn response of a filter type (0 low pass 24, 1 low pass 12, 2 band pass, 3 off)
// at a frequency, in decibels, at least -100.
float filterResponseDecibels (int filterType, float cutoffHz, float resonance, float frequencyHz);

class FilterCurve : public DragHandleView
{
public:
    FilterCurve();

    // The filter to draw; changes too small to see are dropped.
    void setFilter (int type, float cutoffHz, float resonance);

    int getFilterType() const { return filterType; }
    float getCutoff() const { return cutoffHz; }

    std::vector<juce::Point<float>> handlePositions() const override;

    void paint (juce::Graphics&) override;

private:
    int filterType = 0;
    float cutoffHz = 2000.0f;
    float resonance = 0.2f;
};

} // namespace tavrel
