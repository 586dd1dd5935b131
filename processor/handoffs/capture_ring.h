#pragma once

// The last 4096 notes the synthesizer played, for the capture display and exports.
// The audio thread is the only writer; any other thread may copy it at any time
// without a lock. Each slot's fields are atomics, and the ring keeps twice as many
// slots as it hands out, so a copy is torn only when the writer adds more than 4096
// events while it is being taken; those oldest entries are then left out.

#include "sound/loop_phrases.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace tavrel
{

class CaptureRing
{
public:
    static constexpr int size = 4096;              // the events a copy holds
    static constexpr int slotCount = 2 * size;

    // Writer (audio thread): stores one event, then publishes it.
    void write (const CaptureNote& note) noexcept
    {
        const auto count = counter.load (std::memory_order_relaxed);
        // Pairs with the reader's fence: a reader that sees any of these stores also
        // sees the counter that says this slot is being reused.
        std::atomic_thread_fence (std::memory_order_release);
        auto& slot = slots[(size_t) (count & (slotCount - 1))];
        slot.beat.store (note.beat, std::memory_order_relaxed);
        slot.note.store (note.note, std::memory_order_relaxed);
        slot.velocity.store (note.velocity, std::memory_order_relaxed);
        slot.isNoteOn.store (note.isNoteOn, std::memory_order_relaxed);
        counter.store (count + 1, std::memory_order_release);
    }

    // Events ever written.
    std::uint32_t writeCount() const noexcept { return counter.load (std::memory_order_acquire); }

    // Copies the newest events, oldest first, into `out` (room for `size`); returns how
    // many were copied. Entries overwritten during the copy are left out.
    int copyLatest (std::array<CaptureNote, size>& out) const noexcept
    {
        const auto end = writeCount();
        const auto available = end < (std::uint32_t) size ? end : (std::uint32_t) size;
        const auto begin = end - available;
        for (auto i = begin; i != end; ++i)
        {
            const auto& slot = slots[(size_t) (i & (slotCount - 1))];
            out[(size_t) (i - begin)] = { slot.beat.load (std::memory_order_relaxed), slot.note.load (std::memory_order_relaxed),
                                          slot.velocity.load (std::memory_order_relaxed), slot.isNoteOn.load (std::memory_order_relaxed) };
        }

        // The writer may be filling slot `now` and has reused every slot before it: the
        // entries at or below now - slotCount may be torn.
        std::atomic_thread_fence (std::memory_order_acquire);
        const auto now = (std::int64_t) counter.load (std::memory_order_relaxed);
        const auto firstSafe = std::max ((std::int64_t) begin, now + 1 - slotCount);
        const auto skipped = (int) std::min (firstSafe - (std::int64_t) begin, (std::int64_t) available);
        const auto kept = (int) available - skipped;
        for (int i = 0; i < kept; ++i)
            out[(size_t) i] = out[(size_t) (i + skipped)];
        return kept;
    }

private:
    struct Slot
    {
        std::atomic<double> beat { 0.0 };
        std::atomic<std::int32_t> note { 0 };
        std::atomic<float> velocity { 0.0f };
        std::atomic<bool> isNoteOn { false };
    };

    std::array<Slot, slotCount> slots {};
    std::atomic<std::uint32_t> counter { 0 };
};

} // namespace tavrel
