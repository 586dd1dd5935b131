/*
 * Hashes the seed and the board's placement into a repeatable choice among the allowed
 * instruments.
 */
#include "processor/position_sound/instrument_choice.h"

#include "chess/notation.h"

#include <bit>

namespace tavrel
{

int pickArchetypeFromMask (std::uint64_t mask, const ChessPosition& position, std::uint32_t seed)
{
    mask &= allArchetypesMask;
    const int allowed = std::popcount (mask);
    if (allowed == 0)
        return -1;

    auto h = ((std::uint64_t) seed * 0x9E3779B97F4A7C15ull) ^ 0x14650FB0739D0383ull;
    const auto fen = positionToFen (position);
    // The cast gives the same hash whether char is signed or not.
    for (const char c : fen.substr (0, fen.find (' ')))
        h = (h ^ (std::uint8_t) c) * 0x100000001B3ull;
    const auto g = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
    // A rank among the set bits, not a bit number: with mask 0b1010, k = 1 picks archetype 3.
    auto k = (int) ((g ^ (g >> 32)) % (std::uint64_t) allowed);

    for (int archetype = 0; archetype < numArchetypes; ++archetype)
        if ((mask >> archetype) & 1)
            if (k-- == 0)
                return archetype;
    return -1;
}

} // namespace tavrel
