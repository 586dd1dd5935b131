/*
 * Turns a raw parameter value into a short text with its sign or unit; the functions are
 * independent of one another and keep no state.
 */
#include "editor/widgets/value_formatters.h"

namespace tavrel
{

juce::String formatDecibels (double value)
{
    return juce::String (value, 1) + " dB";
}

juce::String formatTime (double seconds)
{
    if (seconds < 1.0)
        return juce::String (juce::roundToInt (seconds * 1000.0)) + " ms";
    return juce::String (seconds, 2) + " s";
}

juce::String formatHertz (double hertz)
{
    if (hertz >= 1000.0)
        return juce::String (hertz / 1000.0, 1) + " kHz";
    return juce::String (juce::roundToInt (hertz)) + " Hz";
}

juce::String formatSigned (double value)
{
    // The sign is chosen after rounding, so 0.4 reads "0" and not "+0".
    const int rounded = juce::roundToInt (value);
    return (rounded > 0 ? "+" : "") + juce::String (rounded);
}

juce::String formatMultiplier (double value)
{
    return "x" + juce::String (value, 2);
}

juce::String formatPercent (double value)
{
    return juce::String (juce::roundToInt (value * 100.0)) + "%";
}

} // namespace tavrel
