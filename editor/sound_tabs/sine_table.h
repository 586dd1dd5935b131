#pragma once

// One period of a sine in 256 steps, for the waveform previews of the sound editors.

#include <array>
#include <cmath>

namespace tavrel
{

inline constexpr int sineTableSize = 256;

// sin(i 2 pi / 256) for i = 0..255, built on first use; safe to call from any thread.
inline const std::array<float, sineTableSize>& sineTable()
{
    static const auto table = [] {
        std::array<float, sineTableSize> values {};
        for (int i = 0; i < sineTableSize; ++i)
            values[(size_t) i] = (float) std::sin ((double) i * 2.0 * M_PI / sineTableSize);
        return values;
    }();
    return table;
}

} // namespace tavrel
