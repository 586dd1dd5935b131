#pragma once

// The engine's playing strength in words: six tiers by Elo, each shown by a piece.

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tavrel
{

// 0 "Beginner" (below 700), 1 "Casual" (below 1000), 2 "Club" (below 1300), 3 "Strong"
// (below 1700), 4 "Expert" (below 2100), 5 "Master".
int strengthTierOf (int elo) noexcept;
juce::String strengthTierName (int tier);

// The piece of a tier: a pawn for the weakest up to a king for the strongest.
constexpr int strengthTierPiece (int tier) noexcept { return std::clamp (tier + 1, 1, 6); }

} // namespace tavrel
