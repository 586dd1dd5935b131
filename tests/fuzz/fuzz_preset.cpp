// Arbitrary bytes into the preset reader. Whatever it accepts must hold a playable board,
// finite values a float can carry, name and tags that are sound text, must read back the
// same after being written again, and must be refused once cut before its last ">". The
// same bytes as the favourites file beside the presets: a text taken is sound text whose
// UTF-8 is the bytes themselves, a byte-order mark aside.

#include "processor/user_files/preset_text.h"
#include "chess/notation.h"
#include "platform/checked_file_reader.h"
#include "tests/fuzz/board_checks.h"
#include "tests/fuzz/text_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace tavrel;

const juce::String fileName ("/presets/Fuzzed.tavrelpreset");

void checkContents (const PresetContents& read)
{
    const int whiteKings = countKings (read.position, white), blackKings = countKings (read.position, black);
    checkBoard (read.position, whiteKings, blackKings);
    playOn (read.position, 2);
    if (read.position.enPassantSquare < -1 || read.position.enPassantSquare > 63)
        std::abort();

    if (! isSoundText (read.name) || ! isSoundText (read.tags))
        std::abort();
    if (! read.hasName && read.name != "Fuzzed")
        std::abort();

    for (const auto& value : read.values)
        if (value && (! std::isfinite (*value) || std::abs (*value) > std::numeric_limits<float>::max()))
            std::abort();
}

// Written again and read back, the preset is the same: every value that was there (missing
// ones are written as 0), the name, the tags and the position.
void checkRoundTrip (const PresetContents& read)
{
    std::array<float, PresetParameterIds.size()> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = read.values[i].value_or (0.0f);

    const auto text = makePresetText (read.name, read.tags, read.position, values);
    PresetContents again;
    if (! isSoundText (text) || parsePresetText (text, fileName, again).failed())
        std::abort();

    if (! again.hasName || again.name != read.name || again.tags != read.tags)
        std::abort();
    // The FEN reader ignores the clocks, so the whole position compares.
    if (again.position != read.position || positionToFen (again.position) != positionToFen (read.position))
        std::abort();
    for (size_t i = 0; i < values.size(); ++i)
        if (! again.values[i] || *again.values[i] != values[i])
            std::abort();
}

void readText (const juce::String& text)
{
    PresetContents read;
    const auto result = parsePresetText (text, fileName, read);
    if (result.failed())
    {
        if (result.getErrorMessage().isEmpty())
            std::abort();
        return;
    }
    checkContents (read);
    checkRoundTrip (read);

    // A file cut short is refused whole, never read as far as it goes.
    PresetContents cut;
    if (parsePresetText (text.substring (0, text.lastIndexOfChar ('>')), fileName, cut).wasOk())
        std::abort();
}

// Taken as a text, the bytes are what the text's UTF-8 is; refused, nothing is made.
void readFavourites (const std::uint8_t* data, size_t size)
{
    juce::String text ("untouched");
    if (! decodeUtf8Text (data, size, text))
    {
        if (text != "untouched")
            std::abort();
        return;
    }
    const size_t skipped = size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf ? 3 : 0;
    const auto* utf8 = text.toRawUTF8();
    if (! isSoundText (text) || std::strlen (utf8) != size - skipped || std::memcmp (utf8, data + skipped, size - skipped) != 0)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;
    readFavourites (data, size);

    // The bytes as they stand, when they are UTF-8 the framework's strings can hold (its
    // strings are never built from anything else)...
    const auto* chars = (const char*) data;
    juce::String asUtf8;
    if (juce::CharPointer_UTF8::isValidString (chars, (int) size))
    {
        asUtf8 = juce::String::fromUTF8 (chars, (int) size);
        readText (asUtf8);
    }

    // ...and decoded the way a preset file is: byte order marks, UTF-16, and another code
    // page for bytes that are no UTF-8. The decoder looks one byte past a text that is a
    // byte order mark alone; a file's bytes come in a larger stream buffer, so here too.
    std::vector<std::uint8_t> file (data, data + size);
    file.push_back (0);
    const auto decoded = juce::String::createStringFromData (file.data(), (int) size);
    if (decoded != asUtf8)
        readText (decoded);
    return 0;
}
