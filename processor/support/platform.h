#pragma once

// The few facilities of the operating system that the processor needs, in one place:
// the user's music folder (where the instrument keeps its files) and a high-resolution
// clock (for seeds and for measuring the processor's load).

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tavrel
{

// "Tavrel" in the user's music folder ("My Music" on Windows). Not created here.
juce::File tavrelUserFolder();

// A tick count of the finest clock the system offers; safe on the audio thread.
std::int64_t highResolutionTicks() noexcept;

// Seconds between two tick counts.
double ticksToSeconds (std::int64_t ticks) noexcept;

} // namespace tavrel
