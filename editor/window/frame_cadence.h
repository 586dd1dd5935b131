#pragma once

// How often a view wakes for its frames. A frame is 1/60 s (a 16 ms tick). While anything on
// screen glides a step every frame the view wakes every frame; while only the slower
// rhythms run (a snapshot every second or fourth frame, the turn pulse every fourth, the
// turning pieces every second) it wakes every second frame and steps both frames at once.
// Every rate stays as it was, a change still shows within two frames, and a view at rest
// wakes half as often.
//
// The wakes ride on the display's refreshes rather than a timer of their own: a refresh
// wakes the view once its tick is due, and the window paints what the frame repainted in
// that same refresh. A timer beside the refreshes would wake the program once more for
// every frame, and the frame's painting would wait for the refresh after it.

#include "editor/window/pointer_polls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace tavrel
{

class FrameCadence
{
public:
    static constexpr int frameMilliseconds = 16;

    int framesPerTick() const noexcept { return resting ? 2 : 1; }
    int tickMilliseconds() const noexcept { return framesPerTick() * frameMilliseconds; }

    // Every frame again, from the next refresh, as after the view is shown.
    void wake() noexcept
    {
        resting = false;
        nextWakeMs = 0.0;
    }

    // A view shown gets its wakes, a frame a wake at first, and its tooltips while the
    // pointer is over it (see followPointer); a view hidden gets neither. `onWake` is the
    // view's wake (see wakeUp).
    void followVisibility (juce::Component& view, std::function<void()> onWake, std::optional<juce::TooltipWindow>& tooltips)
    {
        shown = view.isVisible();
        if (shown)
        {
            wake();
            // Kept while hidden: a frame may hide its own view from within a refresh.
            if (! refreshes)
                refreshes.emplace (&view, [this, &view, &tooltips, wakeView = std::move (onWake)]
                {
                    if (! shown)
                        return;
                    followPointer (view, tooltips);
                    if (juce::Time::getMillisecondCounterHiRes() >= nextWakeMs - 1.0)
                        wakeView();
                });
        }
        else
        {
            tooltips.reset();
        }
    }

    // One wake of the view: a frame, and a second one while at rest unless the first set
    // something gliding; the next wake comes a tick after this one was due, or after now
    // when the refreshes fell behind by more than a frame.
    template <typename StepFrame, typename IsGliding>
    void wakeUp (StepFrame&& stepFrame, IsGliding&& isGliding)
    {
        const double due = std::max (nextWakeMs, juce::Time::getMillisecondCounterHiRes() - frameMilliseconds);
        stepFrame();
        if (framesPerTick() > 1 && ! isGliding())
            stepFrame();
        resting = ! isGliding();
        nextWakeMs = due + tickMilliseconds();
    }

private:
    bool resting = false;
    bool shown = false;
    double nextWakeMs = 0.0;   // on the high-resolution millisecond counter
    std::optional<juce::VBlankAttachment> refreshes;
};

} // namespace tavrel
