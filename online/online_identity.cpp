/*
 * Hashes a text that identifies the machine into a device id, and keeps the user's display name in
 * a small file whose content is cleaned on the way out as well as in, so that an edited file
 * cannot bring in a name outside the rule.
 */
#include "online/online_identity.h"

#include "platform/checked_file_writer.h"
#include "platform/platform.h"

#include <juce_cryptography/juce_cryptography.h>

namespace tavrel
{

juce::String deviceIdFrom (const juce::String& base)
{
    const auto text = juce::String ("quorz-deviceid:") + base;
    const juce::SHA256 digest (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // Half of the SHA-256 digest is kept: 32 of its 64 hexadecimal digits, 128 bits.
    return digest.toHexString().removeCharacters (" ").toLowerCase().substring (0, 32);
}

juce::String deviceId()
{
    // Computed on the first call only; later calls copy the stored text.
    static const juce::String id = deviceIdFrom (machineIdentityText());
    return id;
}

juce::File displayNameFile()
{
    return tavrelApplicationDataFolder().getChildFile ("online.txt");
}

juce::String cleanDisplayName (const juce::String& name)
{
    // Disallowed characters go first, so they don't count towards the length; trimming comes last,
    // because the cut can leave a space at the end.
    return name.retainCharacters (DisplayNameRule::allowedCharacters)
               .substring (0, DisplayNameRule::maxLength)
               .trim();
}

juce::String displayName()
{
    const auto file = displayNameFile();
    juce::String name;
    if (file.existsAsFile() && file.getSize() <= DisplayNameRule::maxFileBytes)
        name = cleanDisplayName (file.loadFileAsString());
    if (name.isNotEmpty())
        return name;
    return "Producer " + deviceId().substring (0, 4).toUpperCase();
}

juce::Result storeDisplayName (const juce::String& name)
{
    const auto cleaned = cleanDisplayName (name);
    return writeFileChecked (displayNameFile(), cleaned.toRawUTF8(), cleaned.getNumBytesAsUTF8());
}

} // namespace tavrel
