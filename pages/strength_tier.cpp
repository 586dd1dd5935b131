/*
 * Turns an Elo into a tier index by counting the limits it reaches, and an index into a name.
 */
#include "pages/strength_tier.h"

#include <array>

namespace tavrel
{

namespace
{
constexpr std::array<int, 5> tierLimits { 700, 1000, 1300, 1700, 2100 };
constexpr std::array<const char*, 6> tierNames { "Beginner", "Casual", "Club", "Strong", "Expert", "Master" };
} // namespace

int strengthTierOf (int elo) noexcept
{
    int tier = 0;
    // Limits must ascend; one reached exactly counts, so 1000 passes 700 and 1000 and gives 2.
    while (tier < (int) tierLimits.size() && elo >= tierLimits[(size_t) tier])
        ++tier;
    return tier;
}

juce::String strengthTierName (int tier)
{
    return tierNames[(size_t) juce::jlimit (0, (int) tierNames.size() - 1, tier)];
}

} // namespace tavrel
