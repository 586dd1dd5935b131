#pragma once

// The keys held down, oldest first, and the sustain pedal.

#include <array>
#include <cstdint>

namespace tavrel
{

struct HeldNotes
{
    static constexpr int capacity = 128;

    bool sustainPedal = false;
    std::array<std::int32_t, capacity> notes {};
    std::array<std::uint32_t, capacity> serials {};   // press order, ascending
    std::int32_t count = 0;
    std::uint32_t serialCounter = 0;

    // Stacks a key as the newest; false when the stack is full.
    bool push (int note) noexcept
    {
        if (count >= capacity)
            return false;
        notes[(size_t) count] = note;
        serials[(size_t) count] = ++serialCounter;
        ++count;
        return true;
    }

    // Removes the first entry of a key; later entries move down with their serials.
    bool remove (int note) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(size_t) i] == note)
            {
                for (int j = i + 1; j < count; ++j)
                {
                    notes[(size_t) j - 1] = notes[(size_t) j];
                    serials[(size_t) j - 1] = serials[(size_t) j];
                }
                --count;
                return true;
            }
        return false;
    }

    // The most recent key still held; only meaningful when count > 0.
    int newest() const noexcept { return notes[(size_t) count - 1]; }
};

} // namespace tavrel
