#pragma once

// The synthesizer's own randomness: one 32-bit linear congruential generator per object,
// started from a fixed value, so an offline render of the same job is repeatable.

#include <cstdint>

namespace tavrel
{

inline std::uint32_t nextRandom (std::uint32_t& state) noexcept
{
    state = 1664525u * state + 1013904223u;
    return state;
}

// In [0, 1), from the top 24 bits.
inline float unitDraw (std::uint32_t& state) noexcept
{
    return (float) (nextRandom (state) >> 8) * 0x1p-24f;
}

// In [-1, 1).
inline float signedDraw (std::uint32_t& state) noexcept
{
    return 2.0f * unitDraw (state) - 1.0f;
}

} // namespace tavrel
