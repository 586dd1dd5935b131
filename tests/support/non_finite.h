#pragma once

// The faulty samples and values the guards must stop.

#include <limits>

namespace tavrel::test
{

inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinity = std::numeric_limits<float>::infinity();

} // namespace tavrel::test
