/*
 * Forwards to JUCE's file and time calls and keeps no state: the music folder is looked up anew on
 * each call.
 */
#include "processor/support/platform.h"

namespace tavrel
{

juce::File tavrelUserFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Tavrel");
}

std::int64_t highResolutionTicks() noexcept
{
    return juce::Time::getHighResolutionTicks();
}

double ticksToSeconds (std::int64_t ticks) noexcept
{
    return juce::Time::highResolutionTicksToSeconds (ticks);
}

} // namespace tavrel
