#pragma once

// The sequence page's step wheel: the pattern's steps as dots on a circle (step 0 at the
// top, clockwise), the hits joined into a polygon and flashing as they play, a sweep that
// follows the clock, and the hit count in the middle. The page writes the fields and
// repaints the wheel.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace tavrel
{

class RhythmWheel : public juce::Component
{
public:
    std::uint32_t mask = 0xFFFF;
    std::int32_t steps = 16;
    std::int32_t lastStep = 0;
    bool off = false;
    float cursor = 0.0f;                  // eased position, in steps
    std::array<float, 32> flash {};       // per-step hit flash 0..1

    // One frame at clock step s: a new step that plays flashes, every flash fades, and
    // the cursor eases toward the step the shorter way round; a flash too faint to see
    // goes out and a cursor within a thousandth of a step lands. Returns whether the
    // drawing changed.
    bool followStep (int s) noexcept;

    // Whether a flash still fades or the cursor still moves.
    bool isMoving() const noexcept;

    // The middle's text: "5/16", or "--" while the rhythm is off.
    juce::String centreText() const;

    void paint (juce::Graphics&) override;
};

} // namespace tavrel
