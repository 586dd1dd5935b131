#include "processor/audio/game_timers.h"

#include <algorithm>

namespace tavrel
{

void ChessClock::requestReset (double lengthBeats) noexcept
{
    requestedLength.store (lengthBeats);
    resetsRequested.fetch_add (1);
}

bool ChessClock::resetPending() const noexcept
{
    return resetsApplied.load() != resetsRequested.load();
}

double ChessClock::timeLeft (int side) const noexcept
{
    return resetPending() ? requestedLength.load() : clockLeft[side == 1 ? 0 : 1].load();
}

double ChessClock::length() const noexcept
{
    return resetPending() ? requestedLength.load() : clockLength.load();
}

ChessClock::Tick ChessClock::run (double blockBeats, int sideToMove, bool running) noexcept
{
    const auto requested = resetsRequested.load();
    if (requested != resetsApplied.load (std::memory_order_relaxed))
    {
        // The time left first: a reader never sees the new length with an old, empty clock.
        const double length = requestedLength.load();
        for (auto& left : clockLeft)
            left.store (length);
        clockLength.store (length);
        resetsApplied.store (requested);

        // The new clock counts from the next block: whether this one runs was decided
        // on the game as it was before the reset.
        return {};
    }

    const double length = clockLength.load (std::memory_order_relaxed);
    if (! running || ! (length > 0.0))
        return {};

    auto& clock = clockLeft[sideToMove == 1 ? 0 : 1];
    const double left = std::max (clock.load (std::memory_order_relaxed) - blockBeats, 0.0);
    clock.store (left);
    return { (float) std::clamp ((0.25 - left / length) * 4.0, 0.0, 1.0), left <= 0.0 };
}

void MoveFlashes::run (double blockBeats) noexcept
{
    const float fade = (float) blockBeats / 4.0f;
    for (auto [flash, request] : { std::pair { &goodMoveFlash, &goodRequest }, std::pair { &badMoveFlash, &badRequest } })
    {
        const float bars = request->exchange (0.0f);
        const float start = bars > 0.0f ? bars : flash->load (std::memory_order_relaxed);
        flash->store (std::max (start - fade, 0.0f));
    }
}

} // namespace tavrel
