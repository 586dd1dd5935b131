#pragma once

// Numbers in texts from outside (preset files, a host's stored state), read one way
// everywhere: a text that starts with no number reads as 0, as such texts always have;
// one that is not finite reads as nothing. Nothing here converts to an integer: callers
// hold a number to its range first.

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

namespace tavrel
{

// The number at the start of the text (after blanks and a sign).
std::optional<double> numberIn (std::string_view text);
std::optional<double> numberIn (const juce::String& text);

// The same as a float: nothing also for a number beyond a float's range.
std::optional<float> floatIn (const juce::String& text);

// A number held to [low, high], then truncated toward zero.
int clampedInteger (double value, int low, int high) noexcept;

} // namespace tavrel
