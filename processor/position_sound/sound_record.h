#pragma once

// One generated sound as the sound lists keep it: the position it was derived from and
// the nine parameter values that, with the position, identify it.

#include "chess/position.h"
#include "processor/parameters/parameter_values.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tavrel
{

// The parameters that identify a sound besides its position, in record order.
inline constexpr std::array<ParamKey, 9> SoundKeyParameters {
    ParamIds::seed, ParamIds::variation, ParamIds::category, ParamIds::vibe, ParamIds::mutation,
    ParamIds::shapeA, ParamIds::shapeB, ParamIds::srcA, ParamIds::srcB
};

struct SoundRecord
{
    std::int32_t ply = 0;                 // the game's ply count when the sound was made
    juce::String san;                     // the move's SAN and quality suffix, or "Start"
    juce::String name;
    juce::String category;                // the instrument's name
    ChessPosition position;
    std::array<float, SoundKeyParameters.size()> keyValues {};   // real values, in SoundKeyParameters order
    std::uint64_t soundHash = 0;
};

} // namespace tavrel
