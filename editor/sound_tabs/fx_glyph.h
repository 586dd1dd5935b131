#pragma once

// The animated picture of what one effect does to the current sound, on a dark screen:
// the drive's transfer curve, the chorus's wobbling lines, the delay's echoes, the
// reverb's decay and the compressor's curve with the Haas spread. A bypassed effect is
// drawn at a quarter of its strength under "Bypassed".

#include "sound/synth_patch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace tavrel
{

class FxGlyph : public juce::Component
{
public:
    enum Kind
    {
        distortion = 0,
        chorus = 1,
        delay = 2,
        reverb = 3,
        dynamics = 4
    };

    // The two values a glyph of this kind shows of a sound.
    struct Values
    {
        float a = 0.0f, b = 0.0f;
    };
    static Values valuesOf (Kind, const SynthPatch&);

    explicit FxGlyph (Kind);

    const Kind kind;

    // Repaints when anything changed.
    void show (Values, bool effectOn);

    // One animation frame: the phase moves on by 1/30, and only what it moves repaints:
    // the chorus's lines, the delay's lit echo and the Haas discs. The drive's curve and
    // the reverb's decay stand still.
    void advanceFrame();

    // Counted in frames, so the phase keeps its precision however long the window is open.
    double phase() const { return (double) frames / 30.0; }
    Values values() const { return shown; }
    bool isOn() const { return on; }

    void paint (juce::Graphics&) override;

private:
    Values shown;
    bool on = true;
    std::int64_t frames = 0;

    struct Plot;
    Plot plot() const;
    // What of the glyph the phase moves now: a figure that differs whenever the drawing
    // does, and the area it is drawn in; no area when the phase moves nothing.
    struct PhaseMark
    {
        double figure = 0.0;
        juce::Rectangle<int> area;
    };
    PhaseMark phaseMark() const;
    juce::Rectangle<float> echoBar (const Plot&, int echo) const;
    void paintDistortion (juce::Graphics&, const Plot&) const;
    void paintChorus (juce::Graphics&, const Plot&) const;
    void paintDelay (juce::Graphics&, const Plot&) const;
    void paintReverb (juce::Graphics&, const Plot&) const;
    void paintDynamics (juce::Graphics&, const Plot&) const;
};

// The levels the distortion curve is quantised to for a lofi amount (at least 4); 0 for
// an amount of 0.02 or less, which leaves the curve smooth.
int distortionCurveSteps (float lofi);

// The heights of the delay's seven echoes as shares of the plot height: the feedback is
// held within 0.05..0.95, so the echoes never all vanish nor all stay at full height.
std::array<float, 7> delayEchoShares (float mix, float feedback);

} // namespace tavrel
