#pragma once

// The sequence page's "One bar": one cycle of the rhythm pattern as a level curve over
// its steps (late odd steps by the swing), with a sparkle under every hit and a playhead
// that glides along. The page writes the fields and repaints the view.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace tavrel
{

class GrooveView : public juce::Component
{
public:
    static constexpr int curveSegments = 480;   // the curve has one more sample than this

    std::int32_t mode = 0;          // RhythmMode: 0 Gate, 1 Pump, 2 Filter, 3 Pan, 4 Arp, 5 Off
    std::int32_t steps = 16;        // steps a cycle, at least 1
    std::int32_t currentStep = 0;   // the step the processor reported last
    std::int32_t rateIndex = 1;     // a step lasts 0 a 16th, 1 an 8th, 2 an 8th triplet, 3 a quarter
    std::uint32_t mask = 0xFFFF;    // bit i set: step i plays
    float gate = 0.7f;              // the share of a step a hit lasts
    float swing = 0.0f;             // delay of every odd step, in steps
    float depth = 0.8f;             // 0..1
    float playhead = 0.0f;          // eased playing position, in steps
    bool off = false;               // the rhythm is off

    // The steps a cycle as drawn: at least 1.
    int drawnSteps() const noexcept { return juce::jmax (steps, 1); }

    // When step i begins, in steps: odd steps come late by the swing (held within 0..0.45).
    double stepTime (int i) const noexcept;

    // Step length in beats by `rateIndex` (held within 0..3).
    double beatsPerStep() const noexcept;

    // The curve's levels 0..1 at steps x k / 480, k = 0..480.
    std::array<float, curveSegments + 1> levels() const noexcept;

    // One frame of the playhead's easing toward step s: it takes the shorter way round,
    // so it glides forward through the wrap from the last step to the first, and lands
    // within a thousandth of a step. Returns whether the playhead moved.
    bool followStep (int s) noexcept;

    // Whether the playhead still moves toward the step.
    bool isMoving() const noexcept;

    void paint (juce::Graphics&) override;

    static constexpr const char* offText = "Rhythm off  -  plays straight";
};

} // namespace tavrel
