#pragma once

// The one way the instrument writes a user's file (presets, favourites, the theme file,
// exports): the new content goes to a temporary file beside the target, is flushed and
// checked, and only then replaces the target. On any failure the old file is kept as it
// was and the caller is told; a full disk never leaves a truncated file behind.

#include <juce_core/juce_core.h>

namespace tavrel
{

// Writes `bytes` as the whole new content of `target`, creating its folder when missing.
// A failed result names what went wrong in a short text.
juce::Result writeFileChecked (const juce::File& target, const void* bytes, size_t numBytes);

// The same for a text written as UTF-8 without a byte-order mark, every line end
// (LF, CR LF or CR) written as CR LF.
juce::Result writeTextFileChecked (const juce::File& target, const juce::String& text);

} // namespace tavrel
