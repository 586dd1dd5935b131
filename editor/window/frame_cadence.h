#pragma once

// How often a view's frame timer wakes. A frame is 1/60 s (a 16 ms tick). While anything on
// screen glides a step every frame the timer wakes every frame; while only the slower
// rhythms run (a snapshot every second or fourth frame, the turn pulse every fourth, the
// turning pieces every second) it wakes every second frame and steps both frames at once.
// Every rate stays as it was, a change still shows within two frames, and a view at rest
// wakes half as often.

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

private:
    bool resting = false;
};

} // namespace tavrel
