/*
 * Tests reading a text file from disk and decoding raw bytes as UTF-8. The first test takes one
 * path through three stages whose order matters: no file yet, readable contents, then each
 * unreadable state that can be set up. The second hands byte strings straight to the decoder,
 * without a file.
 */
#include "platform/checked_file_reader.h"
#include "tests/support/temporary_disk.h"
#include "tests/support/unreadable_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel
{
namespace
{

// A missing file is an empty text; a file that is there is read whole, or refused with
// the reason, each way it can fail.
TEST (CheckedFileReader, ReadsATextOrSaysWhyNot)
{
    const test::TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("lines.txt");
    constexpr juce::int64 largest = 1 << 20;

    // Nothing has written this path yet, so the missing-file check has to come before the loop
    // that creates it.
    auto read = readTextFileChecked (file, largest);
    EXPECT_TRUE (read.result.wasOk());
    EXPECT_TRUE (read.text.isEmpty());

    // Mixes two-, three- and four-byte characters with both CRLF and lone LF, so a reader that
    // converted line ends would fail the comparison.
    const std::string text = "K\xc3\xb6nig \xe2\x99\x9e\r\nSpringer \xf0\x9f\x8e\xb9\nend";
    // Both forms must give the same text: a leading byte-order mark is dropped.
    for (const auto& bytes : { text, "\xef\xbb\xbf" + text })
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        read = readTextFileChecked (file, largest);
        EXPECT_TRUE (read.result.wasOk()) << read.result.getErrorMessage();
        EXPECT_EQ (read.text, juce::String::fromUTF8 (text.data(), (int) text.size()));
    }

    juce::StringArray skipped;
    for (const auto& c : test::unreadableCases)
    {
        SCOPED_TRACE (c.label);
        // Lives for one pass only, so it is destroyed before the next case is set up.
        test::UnreadableFile unreadable (c.kind, file, "A.tavrelpreset");
        if (! unreadable.active)
        {
            skipped.add (c.label);
            continue;
        }
        read = readTextFileChecked (file, largest);
        EXPECT_TRUE (read.result.failed());
        EXPECT_TRUE (read.result.getErrorMessage().startsWith ("Could not read lines.txt: " + juce::String (c.reason)))
            << read.result.getErrorMessage();
        EXPECT_TRUE (read.text.isEmpty());
    }
    // Skipping returns from the test, so it waits until every case that could be made has been
    // checked.
    if (! skipped.isEmpty())
        GTEST_SKIP() << "not made here: " << skipped.joinIntoString (", ");
}

TEST (CheckedFileReader, TakesOnlyStrictUtf8WithoutAZero)
{
    // Some cases sit on either side of a limit: f4 8f bf bf is U+10FFFF and passes, while f4 90 80
    // 80 would be U+110000 and is refused.
    const struct
    {
        const char* label;
        // Holds its own length, so the case with a zero keeps all 3 bytes instead of ending after
        // the "a".
        std::string bytes;
        bool text;
    } cases[] {
        { "empty", "", true },
        { "ASCII", "Air Pad.tavrelpreset", true },
        { "two, three and four bytes", "\xc3\xa9 \xe2\x99\x9e \xf0\x9f\x8e\xb9", true },
        { "the last code points", "\xef\xbf\xbd \xf4\x8f\xbf\xbf", true },
        { "a byte-order mark alone", "\xef\xbb\xbf", true },
        { "a zero", std::string ("a\0b", 3), false },
        { "a code page's byte", "Caf\xe9", false },
        { "a lone continuation byte", "a\x80", false },
        { "a sequence cut short", "a\xe2\x99", false },
        { "an overlong zero", "\xc0\x80", false },
        { "an overlong slash", "\xe0\x80\xaf", false },
        { "an overlong four-byte form", "\xf0\x80\x80\xaf", false },
        { "a surrogate", "\xed\xa0\x80", false },
        { "past U+10FFFF", "\xf4\x90\x80\x80", false },
        { "a lead byte that is never one", "\xf8\x88\x80\x80\x80", false },
    };
    for (const auto& c : cases)
    {
        // A preset value shows that refused bytes leave the output untouched.
        juce::String out ("unchanged");
        // For accepted bytes the expected text starts after a leading mark: the mark alone is 3
        // bytes, so substr (3) leaves an empty string.
        EXPECT_EQ (decodeUtf8Text (c.bytes.data(), c.bytes.size(), out), c.text) << c.label;
        if (c.text)
            EXPECT_EQ (std::string (out.toRawUTF8()), c.bytes.substr (c.bytes.rfind ("\xef\xbb\xbf", 0) == 0 ? 3 : 0)) << c.label;
        else
            EXPECT_EQ (out, "unchanged") << c.label;
    }
}

} // namespace
} // namespace tavrel
