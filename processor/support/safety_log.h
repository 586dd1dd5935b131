#pragma once

// The safety log: one line per output-guard trip, so that a user can report what
// happened. Written on the message thread only, into Logs/safety.log in the instrument's
// folder; when the file passes its size limit it is moved aside to safety.old.log (which
// it replaces) and a new one begins, so the log never holds more than about twice the limit.

#include "processor/audio/output_guard.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

// What the line tells of the sound that was playing.
struct LoggedSound
{
    juce::String name;
    juce::String category;
    juce::String effects;
};

inline constexpr juce::int64 safetyLogLimitBytes = 1 << 20;

// "safety.log" in the folder "Logs" of the instrument's folder; not created here.
juce::File safetyLogFile();

// The line of a trip, without its line end: the time, the reason, the host, the sample
// rate, the sound and the effect chain's stage peaks with the output peak.
juce::String makeSafetyLogLine (const juce::String& time, const GuardTrip&, const juce::String& host, const LoggedSound&);

// Appends the line and CR LF to the file, creating its folder; a file that would grow
// past `limitBytes` is moved aside first. A line is written whole or not at all; a
// failure says why, in words for the user.
juce::Result appendSafetyLogLine (const juce::File& file, const juce::String& line, juce::int64 limitBytes = safetyLogLimitBytes);

} // namespace tavrel
