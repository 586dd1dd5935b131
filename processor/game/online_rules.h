#pragma once

// What an online game on the board keeps fixed, in the words the views' resting controls
// and the processor's notices both use: the game is the server's, running or ended, until
// the board makes way for another.

#include <juce_core/juce_core.h>

namespace tavrel
{

// Why the user's side does not change: +1 White, -1 Black.
inline juce::String onlineSideText (int side)
{
    return juce::String ("You play ") + (side < 0 ? "Black" : "White") + " in this online game - the side changes with your next game";
}

} // namespace tavrel
