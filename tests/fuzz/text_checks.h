#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace tavrel
{

// UTF-8 the framework can walk without leaving the text, naming only code points that exist
// (and no zero hidden in an overlong sequence).
inline bool isSoundText (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = (int) std::strlen (bytes);
    if (! juce::CharPointer_UTF8::isValidString (bytes, size))
        return false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c <= 0 || c > 0x10ffff)
            return false;
    }
    return true;
}

} // namespace tavrel
