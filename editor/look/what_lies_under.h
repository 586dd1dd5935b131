#pragma once

// What shows through where a component stands: its parent's own painting and the
// siblings behind it. A component that paints this under its own picture can call itself
// opaque, so that a repaint of it paints nothing behind it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrel
{

// Paints, in `component`'s coordinates and within its bounds, what its parent and the
// visible siblings behind it paint there. It reflects their looks at the moment of the
// call: a caller that keeps it must paint it again when they change.
void paintWhatLiesUnder (juce::Graphics&, juce::Component&);

} // namespace tavrel
