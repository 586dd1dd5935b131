#pragma once

// How the instrument reads a text file of the user's that it also rewrites (favourites):
// a file that is there but cannot be read, or holds no text, is told apart from a
// missing one, so that no writer takes it for empty and writes over what it holds. (The
// framework's loadFileAsString gives an empty text for either.)

#include <juce_core/juce_core.h>

namespace tavrel
{

struct TextFileRead
{
    // Failed: the file is there, but what it holds is unknown; the text says why.
    juce::Result result = juce::Result::ok();
    juce::String text;   // empty for a missing file
};

// The text of `file`, UTF-8 with or without a byte-order mark. A missing file reads as an
// empty text; a folder in its place, a file larger than `largestBytes`, one that cannot be
// opened or read, and bytes that are no UTF-8 text fail with "Could not read <name>: "
// and the reason.
TextFileRead readTextFileChecked (const juce::File& file, juce::int64 largestBytes);

// `bytes` as text: strict UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF) after an optional byte-order mark, and no zero byte, which a text cannot keep.
// `out` is left as it was when they are not.
bool decodeUtf8Text (const void* bytes, size_t numBytes, juce::String& out);

} // namespace tavrel
