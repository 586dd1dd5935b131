/*
 * Exercises the player's display name and device id against the real file that displayNameFile()
 * names. The name tests share that file, so each puts its own content there before reading:
 * through storeDisplayName to check what is written, or directly to check that displayName()
 * filters what it reads. The id test uses no file of its own and checks the value's form and its
 * stability across threads.
 */
#include "online/online_identity.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavrel::test
{

namespace
{
    juce::String fileText() { return displayNameFile().loadFileAsString(); }
}

TEST (OnlineIdentity, StoredNamesKeepTheRulesCharactersOnly)
{
    // Accented letters are dropped, not turned into plain ones: the "e" in "Rene" is the literal
    // one after the two UTF-8 bytes. Thirty letters are cut to 18, and tab and newline vanish
    // without leaving a space.
    const struct { const char* given; const char* stored; } cases[] = {
        { "  Ann!! Lee  ", "Ann Lee" },
        { "aaaaaaaaaabbbbbbbbbbcccccccccc", "aaaaaaaaaabbbbbbbb" },
        { "Ren\xc3\xa9" "e_1.-x", "Rene_1.-x" },
        { "!!!", "" },
        { "a\tb\nc", "abc" },
    };
    for (const auto& c : cases)
    {
        storeDisplayName (juce::String::fromUTF8 (c.given));
        EXPECT_EQ (fileText(), c.stored) << c.given;
    }
}

TEST (OnlineIdentity, AnEmptyNameFallsBackToTheDefault)
{
    // Nothing of "!!!" survives the filter, so the file exists but is empty; the fallback is thus
    // tested on empty content, not on a missing file.
    storeDisplayName ("!!!");
    ASSERT_TRUE (displayNameFile().existsAsFile());
    const auto name = displayName();
    EXPECT_TRUE (name.startsWith ("Producer "));
    EXPECT_EQ (name.fromFirstOccurrenceOf (" ", false, false), deviceId().substring (0, 4).toUpperCase());
}

TEST (OnlineIdentity, AHandEditedFileIsReadByTheNameRule)
{
    // Writing here bypasses storeDisplayName, so the test makes the folder itself.
    ASSERT_TRUE (displayNameFile().getParentDirectory().createDirectory());
    const struct { const char* content; const char* read; } cases[] = {
        { "  Lee \n", "Lee" },
        { "  Ren\xc3\xa9\x65 M\xc3\xbcller  ", "Rene Mller" },
        { "a\x01" "b\x1b[31mred", "ab31mred" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (displayNameFile().replaceWithText (juce::String::fromUTF8 (c.content)));
        EXPECT_EQ (displayName(), juce::String::fromUTF8 (c.read)) << c.content;
    }

    // A file far beyond any name the client writes is not read at all.
    ASSERT_TRUE (displayNameFile().replaceWithText ("Ann" + juce::String::repeatedString (" ", 1 << 20)));
    // Trimming alone would have yielded "Ann", so the default name shows that the size was what
    // ruled the file out.
    EXPECT_TRUE (displayName().startsWith ("Producer "));
}

TEST (OnlineIdentity, TheDeviceIdIsStableHexFromAnyThread)
{
    juce::String fromOther;
    std::thread other ([&fromOther] { fromOther = deviceId(); });
    const auto here = deviceId();
    // The join must come before fromOther is read, as the other thread writes it without a lock.
    other.join();

    EXPECT_EQ (here, fromOther);
    EXPECT_EQ (here.length(), 32);
    EXPECT_TRUE (here.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (deviceId(), here);
    // An empty source still gives an id: the digest of the prefix alone.
    EXPECT_EQ (deviceIdFrom ({}).length(), 32);
    EXPECT_NE (deviceIdFrom ({}), deviceIdFrom ("x"));
}

} // namespace tavrel::test
