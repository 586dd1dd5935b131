#pragma once

// The game's timers that run with the music: the chess clock and the move-quality
// flashes, both counted in beats of the host's tempo by the audio thread. The audio
// thread is the only writer of what they show; the other threads ask for a reset or a
// flash through request words that the audio thread takes at its next block, so a
// reset can never be overwritten by a count-down that began before it.

#include <array>
#include <atomic>
#include <cstdint>

namespace tavrel
{

class ChessClock
{
public:
    // Any thread but the audio one: both clocks to `lengthBeats` (0: no clock) at the
    // audio thread's next block.
    void requestReset (double lengthBeats) noexcept;

    // True from a reset request until the audio thread has applied it: a clock that ran
    // out meanwhile ran out before the reset.
    bool resetPending() const noexcept;

    struct Tick
    {
        float warning = 0.0f;   // time pressure 0..1: rises over the last quarter of the clock
        bool ranOut = false;    // the side to move's clock is empty
    };

    // Audio thread: applies a requested reset, or, when the clock runs, counts the side
    // to move's time down by the block's beats.
    Tick run (double blockBeats, int sideToMove, bool running) noexcept;

    // Any thread: the time left of a side (+1 White, -1 Black) in beats, and the length;
    // a requested reset shows at once, before the audio thread applies it.
    double timeLeft (int side) const noexcept;
    double length() const noexcept;

private:
    std::array<std::atomic<double>, 2> clockLeft {};   // [0] White, [1] Black
    std::atomic<double> clockLength { 0.0 };            // 0: no clock

    std::atomic<double> requestedLength { 0.0 };
    std::atomic<std::uint32_t> resetsRequested { 0 };
    std::atomic<std::uint32_t> resetsApplied { 0 };
};

class MoveFlashes
{
public:
    // Any thread but the audio one: lights the good or the bad move's flash for `bars`.
    void request (bool good, float bars) noexcept { (good ? goodRequest : badRequest).store (bars); }

    // Audio thread: takes the requests, then lets both flashes fade by the block's beats.
    void run (double blockBeats) noexcept;

    // Any thread: bars left of each flash.
    float good() const noexcept { return goodMoveFlash.load(); }
    float bad() const noexcept { return badMoveFlash.load(); }

private:
    std::atomic<float> goodMoveFlash { 0.0f };
    std::atomic<float> badMoveFlash { 0.0f };
    std::atomic<float> goodRequest { 0.0f };
    std::atomic<float> badRequest { 0.0f };
};

} // namespace tavrel
