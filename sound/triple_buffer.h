#pragma once

// Hands whole records from one writer thread to one reader thread (the audio thread)
// without locks, waiting or copying: three slots, and an atomic word that holds the
// index of the spare slot plus a fresh mark. The writer fills its own slot and swaps
// it with the spare; the reader swaps its slot with the spare only when that is fresh.
// Large records (a SoundDesign): keep the buffer on the heap.

#include <array>
#include <atomic>
#include <cstdint>

namespace tavrel
{

template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() = default;

    // Writer: the slot to fill, owned by the writer until publishLatest().
    T& writeSlot() noexcept { return slots[(size_t) writeIndex]; }

    // Writer: hands the filled slot over, marked fresh, and moves on to the old spare.
    // Publishing again before the reader looks replaces the unread record.
    void publishLatest() noexcept
    {
        writeIndex = publish.exchange (writeIndex | freshMark) & indexMask;
    }

    // Reader: the newest published record, or the one it already holds when nothing
    // new came. Never blocks; the record stays valid until the next call.
    T* acquireLatest() noexcept
    {
        if (publish.load() & freshMark)
            readIndex = publish.exchange (readIndex) & indexMask;
        return &slots[(size_t) readIndex];
    }

private:
    static constexpr std::int32_t indexMask = 3;
    static constexpr std::int32_t freshMark = 4;

    std::array<T, 3> slots {};
    std::atomic<std::int32_t> publish { 1 };   // the spare slot, plus freshMark when it holds new data
    std::int32_t readIndex = 0;                // the reader's alone
    std::int32_t writeIndex = 2;               // the writer's alone
};

} // namespace tavrel
