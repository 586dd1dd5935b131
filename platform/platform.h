#pragma once

// The few facilities of the operating system that the instrument needs, in one place:
// the user's music and application-data folders, the computer's identity, and a high-resolution
// clock (for seeds and for measuring the processor's load).

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tavrel
{

// "Tavrel" in the user's music folder ("My Music" on Windows). Not created here.
juce::File tavrelUserFolder();

// "Tavrel" in the user's roaming application-data folder (on Linux the configuration
// folder). Not created here.
juce::File tavrelApplicationDataFolder();

// Text that identifies this computer and stays the same between runs: the system's
// machine id where it keeps one in a file, read directly (no subprocess); else the
// framework's device id; else the computer and user names. Empty when all fail.
juce::String machineIdentityText();

// A tick count of the finest clock the system offers; safe on the audio thread.
std::int64_t highResolutionTicks() noexcept;

// Seconds between two tick counts.
double ticksToSeconds (std::int64_t ticks) noexcept;

} // namespace tavrel
