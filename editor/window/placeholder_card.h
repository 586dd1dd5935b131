#pragma once

// What a view the window already places, but which is not built yet, shows in its place:
// a plain card with the view's name, so the window's layout can be seen whole.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

void drawPlaceholderCard (juce::Graphics&, juce::Rectangle<int> area, const juce::String& name);

} // namespace tavrel
