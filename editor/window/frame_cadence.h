#pragma once

// How often a view's frame timer wakes. A frame is 1/60 s (a 16 ms tick). While anything on
// screen glides a step every frame the timer wakes every frame; while only the slower
// rhythms run (a snapshot every second or fourth frame, the turn pulse every fourth, the
// turning pieces every second) it wakes every second frame and steps both frames at once.
// Every rate stays as it was, a change still shows within two frames, and a view at rest
// wakes half as often.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tavrel
{

class FrameCadence
{
public:
    static constexpr int frameMilliseconds = 16;

    int framesPerTick() const noexcept { return resting ? 2 : 1; }
    int tickMilliseconds() const noexcept { return framesPerTick() * frameMilliseconds; }

    // After a wake, whether anything still glides; true when the timer's interval changes.
    bool follow (bool gliding) noexcept
    {
        const bool changed = resting == gliding;
        resting = ! gliding;
        return changed;
    }

    // Every frame again, as after the view is shown.
    void wake() noexcept { resting = false; }

    // A view shown gets its frames, a frame a wake at first, and its tooltips; a view
    // hidden gets neither.
    void followVisibility (juce::Component& view, juce::Timer& timer, std::optional<juce::TooltipWindow>& tooltips)
    {
        if (view.isVisible())
        {
            wake();
            timer.startTimer (tickMilliseconds());
            tooltips.emplace (&view);
        }
        else
        {
            timer.stopTimer();
            tooltips.reset();
        }
    }

    // One wake of the view's timer: a frame, and a second one while at rest unless the first
    // set something gliding; then the timer follows what still glides.
    template <typename StepFrame, typename IsGliding>
    void wakeUp (juce::Timer& timer, StepFrame&& stepFrame, IsGliding&& isGliding)
    {
        stepFrame();
        if (framesPerTick() > 1 && ! isGliding())
            stepFrame();
        if (follow (isGliding()) && timer.isTimerRunning())
            timer.startTimer (tickMilliseconds());
    }

private:
    bool resting = false;
};

} // namespace tavrel
