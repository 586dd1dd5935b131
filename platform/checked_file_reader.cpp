#include "platform/checked_file_reader.h"

#include <array>
#include <limits>

namespace tavrel
{

namespace
{
    // The length of the UTF-8 sequence at `bytes` (at most `left` long), 0 when it is none:
    // a lead byte, its continuation bytes, and a code point that its length is the
    // shortest for, no surrogate and no more than U+10FFFF.
    size_t utf8SequenceLength (const unsigned char* bytes, size_t left)
    {
        const unsigned lead = bytes[0];
        if (lead < 0x80)
            return lead == 0 ? 0 : 1;

        const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        if (length == 0 || length > left)
            return 0;
        for (size_t i = 1; i < length; ++i)
            if ((bytes[i] & 0xc0) != 0x80)
                return 0;

        const unsigned second = bytes[1];
        const bool shortest = (lead != 0xe0 || second >= 0xa0) && (lead != 0xf0 || second >= 0x90);
        const bool inRange = (lead != 0xed || second < 0xa0) && (lead != 0xf4 || second < 0x90);
        return shortest && inRange ? length : 0;
    }
}

bool decodeUtf8Text (const void* bytes, size_t numBytes, juce::String& out)
{
    auto* start = static_cast<const unsigned char*> (bytes);
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
    {
        start += 3;
        numBytes -= 3;
    }
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return false;
    for (size_t at = 0; at < numBytes;)
    {
        const auto length = utf8SequenceLength (start + at, numBytes - at);
        if (length == 0)
            return false;
        at += length;
    }
    out = juce::String::fromUTF8 (reinterpret_cast<const char*> (start), (int) numBytes);
    return true;
}

TextFileRead readTextFileChecked (const juce::File& file, juce::int64 largestBytes)
{
    const auto failure = [&file] (const juce::String& reason)
    {
        return TextFileRead { juce::Result::fail ("Could not read " + file.getFileName() + ": " + reason), {} };
    };
    if (file.isDirectory())
        return failure ("a folder is in its place");
    if (! file.exists())
        return {};
    if (file.getSize() > largestBytes)
        return failure ("it is too large");

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return failure ("it could not be opened (" + in.getStatus().getErrorMessage() + ")");

    // Read to its end, whatever size the system gave: a read that fails is told from an
    // end, which the framework's own reading of a whole file does not do.
    juce::MemoryOutputStream bytes;
    std::array<char, 4096> chunk;
    for (int got; (got = in.read (chunk.data(), (int) chunk.size())) > 0;)
    {
        bytes.write (chunk.data(), (size_t) got);
        if ((juce::int64) bytes.getDataSize() > largestBytes)
            return failure ("it is too large");
    }
    if (in.getStatus().failed())
        return failure ("reading it failed (" + in.getStatus().getErrorMessage() + ")");

    TextFileRead read;
    if (! decodeUtf8Text (bytes.getData(), bytes.getDataSize(), read.text))
        return failure ("it is not UTF-8 text");
    return read;
}

} // namespace tavrel
