#pragma once

// The live spectrum of the settings page: 48 bars over the output's 64 bands, rising
// fast and falling slowly, each with a peak mark that sinks a little every frame.

#include "processor/audio/spectrum_meter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tavrel
{

class TavrelAudioProcessor;

class SpectrumBars : public juce::Component
{
public:
    static constexpr int numBars = 48;
    using Bands = std::array<float, SpectrumMeter::numBands>;

    explicit SpectrumBars (TavrelAudioProcessor&);

    // One frame: the bars follow the processor's output spectrum; repaints when a bar or
    // a peak moved as drawn (in silence they all come to rest on the floor).
    void tick();

    // One frame toward these bands: a bar moves half the way up or 0.12 of the way
    // down, landing on a band within a hundred-thousandth, and its peak sinks by 0.006
    // but never below the bar.
    void ease (const Bands&);

    // Whether a bar or a peak still moves as drawn.
    bool isEasing() const;

    float getBar (int i) const { return bars[(size_t) i]; }
    float getPeak (int i) const { return peaks[(size_t) i]; }

    void paint (juce::Graphics&) override;

private:
    TavrelAudioProcessor* processor;
    std::array<float, numBars> bars {}, peaks {};
    // The bars and peaks as drawn at the last repaint: their heights, shares of the full one.
    std::array<float, numBars> drawnBars {}, drawnPeaks {};
    Bands lastBands {};

    static float drawnHeight (float value);
    bool movedSinceDrawn() const;
};

} // namespace tavrel
