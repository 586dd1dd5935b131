#pragma once

// Step and ray tables; their order fixes the order of generated moves.

#include <array>

namespace tavrel
{

struct Step
{
    int file, rank;
};

inline constexpr std::array<Step, 8> knightSteps { { { 1, 2 }, { 2, 1 }, { 2, -1 }, { 1, -2 }, { -1, -2 }, { -2, -1 }, { -2, 1 }, { -1, 2 } } };
inline constexpr std::array<Step, 8> kingSteps { { { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 } } };
inline constexpr std::array<Step, 4> rookRays { { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } } };
inline constexpr std::array<Step, 4> bishopRays { { { 1, 1 }, { 1, -1 }, { -1, 1 }, { -1, -1 } } };

} // namespace tavrel
