#pragma once

// The check that no two parts of a player strip overlap and that every part lies inside
// the strip, shared by the strip's own tests and the compact view's.

#include "editor/player_strips/player_strip.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tavrel::test
{

inline void expectNothingInTheStripOverlaps (const StripLayout& layout, juce::Rectangle<int> strip)
{
    std::vector<std::pair<const char*, juce::Rectangle<float>>> parts {
        { "tile", layout.tile },         { "name", layout.name },
        { "rating", layout.rating },     { "subtitle", layout.subtitle },
        // The pill behind the captured pieces reaches 3 pixels to each side.
        { "captured", layout.captured.isEmpty() ? layout.captured : layout.captured.expanded (3.0f, 2.0f) },
        { "lead", layout.lead },         { "main text", layout.mainText.toFloat() },
        { "second text", layout.secondText.toFloat() },
    };
    std::erase_if (parts, [] (const auto& part) { return part.second.isEmpty(); });
    for (size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_TRUE (strip.toFloat().contains (parts[i].second)) << parts[i].first;
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE (parts[i].second.intersects (parts[j].second)) << parts[i].first << " runs into " << parts[j].first;
    }
}

} // namespace tavrel::test
