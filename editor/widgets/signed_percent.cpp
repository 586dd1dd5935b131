/*
 * Turns a fraction into whole percent text, judging the sign before rounding.
 */
#include "editor/widgets/signed_percent.h"

namespace tavrel
{

juce::String formatSignedPercent (double value)
{
    return (value >= 0.0 ? "+" : "") + juce::String (juce::roundToInt (value * 100.0)) + "%";
}

} // namespace tavrel
