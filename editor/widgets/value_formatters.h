#pragma once

// The value texts the panels hand to their knobs: each takes a parameter's real value.
// Rounding to a whole number takes halves to the even neighbour.

#include <juce_core/juce_core.h>

namespace tavrel
{

juce::String formatDecibels (double value);     // -6 -> "-6.0 dB"
juce::String formatTime (double seconds);       // 0.25 -> "250 ms", 1.5 -> "1.50 s"
juce::String formatHertz (double hertz);        // 2500 -> "2.5 kHz", 150 -> "150 Hz"
juce::String formatSigned (double value);       // 2 -> "+2", 0 -> "0", -1 -> "-1"
juce::String formatMultiplier (double value);   // 1.25 -> "x1.25"
juce::String formatPercent (double value);      // 0.5 -> "50%"

} // namespace tavrel
