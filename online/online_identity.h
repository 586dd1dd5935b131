#pragma once

// Who the user is to the online-play server: a device id that stays the same on this
// computer, and the display name the user chose, kept in a small file.

#include <juce_core/juce_core.h>

namespace tavrel
{

namespace DisplayNameRule
{
    inline const char* const allowedCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _.-";
    constexpr int maxLength = 18;
    // A longer file was not written by us: it is not read.
    constexpr juce::int64 maxFileBytes = 1024;
}

// 32 lowercase hexadecimal digits, the same for every call in one process.
juce::String deviceId();

// The digest of the fixed prefix and `base`, as `deviceId` makes it.
juce::String deviceIdFrom (const juce::String& base);

// "online.txt" in the application-data folder's Tavrel folder.
juce::File displayNameFile();

// A name as the rule keeps it: allowed characters only, at most 18, trimmed.
juce::String cleanDisplayName (const juce::String& name);

// The name in the file, cleaned; "Producer " and four digits of the device id when the
// file is missing, too big, or holds nothing the rule keeps.
juce::String displayName();

// Stores the cleaned name (an empty one too, which brings back the default). A failing
// write keeps the old file, and the result says why.
juce::Result storeDisplayName (const juce::String& name);

} // namespace tavrel
