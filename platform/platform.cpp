/*
 * Wraps JUCE's special folders, machine identity and high-resolution clock in free functions that
 * keep no state of their own.
 */
#include "platform/platform.h"

namespace tavrel
{

juce::File tavrelUserFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Tavrel");
}

juce::File tavrelApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Tavrel");
}

juce::String machineIdentityText()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's device id starts shell commands here; the machine id is a file.
    for (const auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        const juce::File file (path);
        constexpr juce::int64 longestId = 256;
        // The size is checked before loading, so a file over 256 bytes is never read; the loop
        // then tries the next path, as it does after a blank file.
        if (file.existsAsFile() && file.getSize() <= longestId)
            if (auto text = file.loadFileAsString().trim(); text.isNotEmpty())
                return text;
    }
#else
    if (auto id = juce::SystemStats::getUniqueDeviceID(); id.isNotEmpty())
        return id;
#endif
    // Reached on Linux and BSD when neither file gives an id, elsewhere when the device id is
    // empty. USERNAME counts only where USER is not set.
    auto user = juce::SystemStats::getEnvironmentVariable ("USER", juce::SystemStats::getEnvironmentVariable ("USERNAME", {}));
    return juce::SystemStats::getComputerName() + user;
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
