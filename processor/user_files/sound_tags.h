#pragma once

// The words that describe a sound (family, hard or smooth, bright or dark, wide,
// rhythmic, mono), as a preset stores them and the preset browser filters by them.

#include "processor/snapshot/ui_snapshot.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

// The tags of the snapshot's sound joined with "," (as in "Pad,Smooth,Bright,Wide").
juce::String soundTags (const UiSnapshot&);

} // namespace tavrel
