#pragma once

// The height a title is drawn at in the title font so that it fits its width: from the
// largest height down one at a time, never below the smallest (where it may still be
// too wide).

#include <juce_graphics/juce_graphics.h>

namespace tavrel
{

float fittedTitleHeight (const juce::String& title, float largest, float smallest, float width);

} // namespace tavrel
