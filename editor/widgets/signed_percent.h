#pragma once

// The value text of a control centred on zero, such as the delay feedback's offset.

#include <juce_core/juce_core.h>

namespace tavrel
{

// round(100 x) followed by "%", with "+" in front when x >= 0: 0.25 -> "+25%",
// 0.004 -> "+0%", -0.004 -> "0%", -0.25 -> "-25%".
juce::String formatSignedPercent (double value);

} // namespace tavrel
