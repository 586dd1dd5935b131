#pragma once

// A fixed queue of small event records from one writer thread to one reader thread,
// without locks or allocation: the records between the audio thread and the others
// (move sounds in, controller messages out, on-screen keys in, played keys out).

#include <juce_core/juce_core.h>

#include <array>

namespace tavrel
{

// At most slots - 1 events wait at a time.
template <typename Event, int slots>
class EventFifo
{
public:
    // Writer: appends one event; a full queue drops it and returns false.
    bool push (const Event& event) noexcept
    {
        if (fifo.getFreeSpace() == 0)
            return false;
        const auto write = fifo.write (1);
        events[(size_t) (write.blockSize1 > 0 ? write.startIndex1 : write.startIndex2)] = event;
        return true;
    }

    // Reader: hands every waiting event to `handle`, oldest first; returns how many.
    template <typename Handler>
    int drain (Handler&& handle) noexcept
    {
        const auto read = fifo.read (fifo.getNumReady());
        for (int i = 0; i < read.blockSize1; ++i)
            handle (events[(size_t) (read.startIndex1 + i)]);
        for (int i = 0; i < read.blockSize2; ++i)
            handle (events[(size_t) (read.startIndex2 + i)]);
        return read.blockSize1 + read.blockSize2;
    }

    int numReady() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { slots };
    std::array<Event, (size_t) slots> events {};
};

} // namespace tavrel
