/*
 * Checks the favourites code against the real favourites.txt in the user's Presets folder, byte
 * for byte. The fixture empties that folder around each test and gives raw access to the file, so
 * what isFavourite, toggleFavourite and readFavouriteKeys report can be compared with what is on
 * disk. One test runs a table of toggles, one reads a file with mixed line ends, and the last
 * covers files that cannot be read and a file with a byte-order mark.
 */
#include "platform/platform.h"
#include "processor/user_files/favourites.h"
#include "tests/support/temporary_disk.h"
#include "tests/support/unreadable_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrel
{
namespace
{

// favourites.txt as the user's disk holds it, read and written around the code under test.
class Favourites : public ::testing::Test
{
protected:
    // Declared before favourites, whose initialiser is built from it.
    const juce::File presets = tavrelUserFolder().getChildFile ("Presets");
    const juce::File favourites = presets.getChildFile ("favourites.txt");

    void SetUp() override { presets.deleteRecursively(); }
    void TearDown() override { presets.deleteRecursively(); }

    // Writes the bytes untranslated, so a test controls the exact line ends. The ASSERT macros
    // need a void function and leave only this helper, not the test that called it.
    void writeFavourites (const std::string& bytes) const
    {
        ASSERT_TRUE (presets.createDirectory().wasOk());
        ASSERT_TRUE (favourites.replaceWithData (bytes.data(), bytes.size()));
    }

    // A file that cannot be loaded fails the test and does not merely read as empty, so a row
    // expecting "" still needs the file to be there.
    std::string favouritesBytes() const
    {
        juce::MemoryBlock block;
        EXPECT_TRUE (favourites.loadFileAsData (block));
        return std::string (block.begin(), block.end());
    }

    // A preset by its path below the Presets folder, "/" between folders.
    juce::File preset (const char* relativePath) const { return presets.getChildFile (relativePath); }
};

struct ToggleCase
{
    const char* label;
    // No value and an empty string differ: with none, the row starts without even the Presets
    // folder.
    std::optional<std::string> before;      // favourites.txt before; none when missing
    std::vector<const char*> toggled;       // presets toggled in turn
    std::string after;
};

// The expected text has CR LF between entries and none after the last. For example A, B, A, A with
// A toggled once leaves just "B.tavrelpreset".
const ToggleCase toggleCases[] {
    { "a missing file is created", std::nullopt, { "My Bass.tavrelpreset" }, "My Bass.tavrelpreset" },
    { "entries in the order marked, factory presets under their folder", std::nullopt,
      { "My Bass.tavrelpreset", "Factory/Air Pad - Neon Majority.tavrelpreset" },
      "My Bass.tavrelpreset\r\nFactory\\Air Pad - Neon Majority.tavrelpreset" },
    { "toggled twice, the entry is gone", std::nullopt,
      { "A.tavrelpreset", "B.tavrelpreset", "A.tavrelpreset" }, "B.tavrelpreset" },
    { "the last entry gone leaves an empty file", std::nullopt, { "A.tavrelpreset", "A.tavrelpreset" }, "" },
    { "one toggle removes every copy", "A.tavrelpreset\r\nB.tavrelpreset\r\nA.tavrelpreset\r\nA.tavrelpreset",
      { "A.tavrelpreset" }, "B.tavrelpreset" },
    { "empty lines and lines of blanks are dropped", "\r\n\r\nA.tavrelpreset\r\n\r\n   \r\n\t\r\n",
      { "B.tavrelpreset" }, "A.tavrelpreset\r\nB.tavrelpreset" },
    { "a file written with LF is rewritten with CR LF", "A.tavrelpreset\nB.tavrelpreset\n",
      { "C.tavrelpreset" }, "A.tavrelpreset\r\nB.tavrelpreset\r\nC.tavrelpreset" },
    { "CR alone ends a line", "A.tavrelpreset\rB.tavrelpreset", { "A.tavrelpreset" }, "B.tavrelpreset" },
    { "entries match with case", "a.tavrelpreset", { "A.tavrelpreset" }, "a.tavrelpreset\r\nA.tavrelpreset" },
    { "a user and a factory preset of one name are separate", std::nullopt,
      { "Air Pad.tavrelpreset", "Factory/Air Pad.tavrelpreset", "Air Pad.tavrelpreset" },
      "Factory\\Air Pad.tavrelpreset" },
};

TEST_F (Favourites, TogglingRewritesTheFileExactly)
{
    for (const auto& testCase : toggleCases)
    {
        SCOPED_TRACE (testCase.label);
        // The rows share one test, so SetUp does not run between them; without this a row that
        // expects a missing file would start with the previous row's entries.
        presets.deleteRecursively();
        if (testCase.before)
            writeFavourites (*testCase.before);

        for (const auto* path : testCase.toggled)
        {
            // Taken before each toggle so that one check serves marking and unmarking: toggling A,
            // B, A must turn A on, B on, then A off.
            const bool wasFavourite = isFavourite (preset (path));
            const auto result = toggleFavourite (preset (path));
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_NE (isFavourite (preset (path)), wasFavourite) << path;
        }
        EXPECT_EQ (favouritesBytes(), testCase.after);
    }
}

TEST_F (Favourites, AHandWrittenFileIsReadLineByLine)
{
    EXPECT_FALSE (isFavourite (preset ("My Bass.tavrelpreset")));   // no file: no favourites
    // Asking about a preset must not create the file.
    EXPECT_FALSE (favourites.exists());

    // Mixes LF, CR LF, an empty line and a final lone CR in one file.
    writeFavourites ("Factory\\Air Pad.tavrelpreset\nMy Bass.tavrelpreset\r\n\r\nOld.tavrelpreset\r");
    const std::pair<const char*, bool> expected[] {
        { "Factory/Air Pad.tavrelpreset", true },
        { "Air Pad.tavrelpreset", false },
        { "My Bass.tavrelpreset", true },
        { "my bass.tavrelpreset", false },
        { "Old.tavrelpreset", true },
        { "Factory/Old.tavrelpreset", false },
    };
    for (const auto& [path, marked] : expected)
        EXPECT_EQ (isFavourite (preset (path)), marked) << path;
}

// A favourites file that is there but cannot be read is never written over: a star is
// refused, saying why, and every favourite the file holds is kept. It reads as no
// favourites, and the reading says why too. A byte-order mark before UTF-8 is read.
TEST_F (Favourites, AFileThatCannotBeReadIsNotWrittenOver)
{
    // Ends without a line end, so the entry appended further down must bring its own CR LF before
    // it.
    const std::string held = "My Bass.tavrelpreset\r\nFactory\\Air Pad.tavrelpreset";
    juce::StringArray skipped;
    for (const auto& c : test::unreadableCases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (presets.createDirectory().wasOk());
        test::UnreadableFile unreadable (c.kind, favourites, held);
        // Skipping here would leave the whole test, so the case is noted and the others still run.
        if (! unreadable.active)
        {
            skipped.add (c.label);
            continue;
        }
        const auto before = unreadable.contents();
        const auto toggled = toggleFavourite (preset ("Mine.tavrelpreset"));
        EXPECT_TRUE (toggled.getErrorMessage().startsWith ("Could not read favourites.txt: " + juce::String (c.reason)))
            << toggled.getErrorMessage();
        EXPECT_TRUE (toggled.getErrorMessage().endsWith (", so no star was changed")) << toggled.getErrorMessage();
        EXPECT_EQ (unreadable.contents(), before);
        // An exact list of names, so a temporary file left by the refused toggle would show.
        EXPECT_TRUE (test::namesIn (presets) == std::vector<juce::String> { "favourites.txt" }) << "a file was left beside it";

        // isFavourite answers false both for an unmarked preset and for an unreadable file; only
        // this result carries the reason.
        const auto read = readFavouriteKeys();
        EXPECT_TRUE (read.keys.isEmpty());
        EXPECT_TRUE (read.read.getErrorMessage().startsWith ("Could not read favourites.txt: ")) << read.read.getErrorMessage();
        EXPECT_FALSE (isFavourite (preset ("My Bass.tavrelpreset")));
    }

    writeFavourites ("\xef\xbb\xbf" + held);
    EXPECT_TRUE (isFavourite (preset ("Factory/Air Pad.tavrelpreset")));
    ASSERT_TRUE (toggleFavourite (preset ("Mine.tavrelpreset")).wasOk());
    // The rewritten file keeps both old entries in order but no longer starts with the byte-order
    // mark.
    EXPECT_EQ (favouritesBytes(), held + "\r\nMine.tavrelpreset");
    // Comes last because the skip returns from the test, and the checks above must have run by
    // then.
    if (! skipped.isEmpty())
        GTEST_SKIP() << "not made here: " << skipped.joinIntoString (", ");
}

} // namespace
} // namespace tavrel
