#pragma once

// The server's move lists read through the rules before they are compared with the
// board's or played: "e7e8" and "e7e8q" are one move, "e7e8n" is none here (the rules
// promote to a queen only), so lists are never compared as the server wrote them.

#include <juce_core/juce_core.h>

#include <optional>

namespace tavrel
{

// `serverMoves`, played from the standard start after `before` (moves known to be legal,
// such as the board's own), in the board's own notation; nullopt when one of them is no
// legal move where it stands.
std::optional<juce::StringArray> readServerMoves (const juce::StringArray& before, const juce::StringArray& serverMoves);

} // namespace tavrel
