#pragma once

// The instrument a position plays when the user allows only some instruments.

#include "chess/position.h"
#include "sound/archetypes.h"

#include <cstdint>

namespace tavrel
{

// Every instrument allowed: bits 0..32.
inline constexpr std::uint64_t allArchetypesMask = (1ull << numArchetypes) - 1;

// One of the archetypes whose bit is set in `mask` (bits 0..32), chosen by the seed and
// the board's placement alone (the side to move does not change it); -1 when no bit
// is set, which leaves the choice to the sound design's own weighted pick.
int pickArchetypeFromMask (std::uint64_t mask, const ChessPosition& position, std::uint32_t seed);

} // namespace tavrel
