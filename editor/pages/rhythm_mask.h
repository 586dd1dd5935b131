#pragma once

// Reading a rhythm pattern's mask: bit i set means step i plays; a pattern has at most
// 32 steps.

#include <bit>
#include <cstdint>

namespace tavrel
{

inline bool stepPlays (std::uint32_t mask, int step) noexcept
{
    return step >= 0 && step < 32 && ((mask >> step) & 1u) != 0;
}

// The step of a pattern of `steps` (at least 1) that a clock step `s` falls on.
inline int stepWithin (int s, int steps) noexcept
{
    return ((s % steps) + steps) % steps;
}

// The hits among steps 0..steps - 1.
inline int countHits (std::uint32_t mask, int steps) noexcept
{
    if (steps <= 0)
        return 0;
    return std::popcount (steps >= 32 ? mask : mask & ((1u << steps) - 1u));
}

} // namespace tavrel
