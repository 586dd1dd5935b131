#include "platform/checked_file_writer.h"
#include "tests/support/temporary_disk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavrel
{
namespace
{

using test::FileSizeLimit;
using test::namesIn;
using test::TemporaryFolder;
using test::TinyDisk;

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return std::string (block.begin(), block.end());
}

juce::Result writeBytes (const juce::File& target, const std::string& bytes)
{
    return writeFileChecked (target, bytes.data(), bytes.size());
}

class CheckedFileWriter : public ::testing::Test
{
protected:
    TinyDisk disk;
    const juce::File target = disk.folder.getChildFile ("old.txt");
    const std::string oldBytes = std::string (4000, 'o') + "\r\nthe end";

    void SetUp() override
    {
        ASSERT_TRUE (writeBytes (target, oldBytes).wasOk());
    }

    // The write failed with a reason, and left the old file as it was and nothing else.
    void expectOldFileKept (const juce::Result& result) const
    {
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("Could not write old.txt: ")) << result.getErrorMessage();
        EXPECT_GT (result.getErrorMessage().length(), juce::String ("Could not write old.txt: ").length());
        EXPECT_TRUE (bytesOf (target) == oldBytes) << "the old file changed";
        EXPECT_EQ (namesIn (disk.folder), std::vector<juce::String> { "old.txt" });
    }
};

struct WriteCase
{
    const char* label;
    std::optional<std::string> existing;   // the target's bytes before the write
    std::string bytes;                     // written as they are
    const char* text;                      // or written as text, when set
    std::string expected;
};

std::string everyByteValue()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += (char) value;
    return bytes + bytes;
}

const WriteCase writeCases[] {
    { "every byte value", std::nullopt, everyByteValue(), nullptr, everyByteValue() },
    { "an empty file", std::nullopt, "", nullptr, "" },
    { "a longer file replaced by a shorter one", std::string (100000, 'x'), "short", nullptr, "short" },
    { "an empty text", "old", "", "", "" },
    { "mixed line ends", std::nullopt, "", "one\ntwo\r\nthree\rfour\r\r\nfive\n\n",
      "one\r\ntwo\r\nthree\r\nfour\r\n\r\nfive\r\n\r\n" },
    { "text beyond ASCII", std::nullopt, "", "K\xc3\xb6nig \xe2\x99\x9e\nSpringer",
      "K\xc3\xb6nig \xe2\x99\x9e\r\nSpringer" },
};

TEST (CheckedFileWriterCases, WritesExactlyTheGivenBytes)
{
    for (const auto& testCase : writeCases)
    {
        SCOPED_TRACE (testCase.label);
        const TemporaryFolder temporary;
        const auto target = temporary.folder.getChildFile ("a new folder").getChildFile ("file.txt");
        if (testCase.existing)
        {
            ASSERT_TRUE (writeBytes (target, *testCase.existing).wasOk());
        }

        const auto result = testCase.text != nullptr ? writeTextFileChecked (target, juce::String::fromUTF8 (testCase.text))
                                                     : writeBytes (target, testCase.bytes);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (bytesOf (target), testCase.expected);
        EXPECT_EQ (namesIn (target.getParentDirectory()), std::vector<juce::String> { "file.txt" });
    }
}

TEST_F (CheckedFileWriter, AFullDiskKeepsTheOldFile)
{
    const std::string larger (2 * TinyDisk::capacity, 'n');
    if (disk.mounted)
    {
        expectOldFileKept (writeBytes (target, larger));
        return;
    }

    const FileSizeLimit limit (TinyDisk::capacity);
    if (! limit.active)
        GTEST_SKIP() << "neither a small disk can be mounted nor the file size limited here";
    expectOldFileKept (writeBytes (target, larger));
}

TEST_F (CheckedFileWriter, AReadOnlyDiskKeepsTheOldFile)
{
    if (! disk.makeReadOnly())
    {
        if (geteuid() == 0)
            GTEST_SKIP() << "a read-only disk cannot be mounted here, and root may write anywhere else";
        ASSERT_EQ (chmod (disk.folder.getFullPathName().toRawUTF8(), 0555), 0);
    }
    expectOldFileKept (writeTextFileChecked (target, "new"));
}

// The temporary file a write goes through is known by its name, on every system (where
// a leading dot hides nothing too), so that listings leave it out: the name the writer
// gives, and the one earlier builds gave. No name a user gives a file is taken for one.
TEST (CheckedFileWriterCases, ItsTemporaryFilesAreKnownByTheirName)
{
    const TemporaryFolder temporary;
    {
        ReplacementFile file (temporary.folder.getChildFile ("My Bass.tavrelpreset"));
        file.getStream().write ("new", 3);
        const auto names = namesIn (temporary.folder);
        ASSERT_EQ (names.size(), 1u);
        EXPECT_TRUE (isWritersTemporaryFile (temporary.folder.getChildFile (names[0]))) << names[0];
        EXPECT_TRUE (names[0].endsWith (".tavrelpreset")) << names[0];
    }
    EXPECT_TRUE (namesIn (temporary.folder).empty());

    const struct
    {
        const char* name;
        bool temporary;
    } cases[] {
        { ".My Bass_temp0badf00d.tavrelpreset", true },
        { ".My Bass_temp1f3a9c.tavrelpreset", true },       // an earlier build's
        { ".My Bass_temp1f3a9c_2.tavrelpreset", true },     // ... when its first choice was taken
        { "._temp0badf00d.txt", true },
        { "My Bass.tavrelpreset", false },
        { "My Bass_temp0badf00d.tavrelpreset", false },     // no dot: a user's name
        { ".My Bass.tavrelpreset", false },
        { ".My Bass_temp.tavrelpreset", false },
        { ".My Bass_tempo.tavrelpreset", false },
        { ".My_temp0badf00d Bass.tavrelpreset", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isWritersTemporaryFile (temporary.folder.getChildFile (c.name)), c.temporary) << c.name;
}

// A new file (an export) never takes another's place: it takes the first free name
// numbered after its own, also when another writer (another instance exporting the same
// name) took the name while it was being written.
TEST (CheckedFileWriterCases, ANewFileTakesTheNextFreeName)
{
    const struct
    {
        const char* label;
        std::vector<std::string> before;   // files "take.mid", "take(2).mid", ... there first
        bool rivalKeptFirst;               // another writer of the same name finishes first
        const char* expected;
    } cases[] {
        { "a free name", {}, false, "take.mid" },
        { "a name taken before", { "old" }, false, "take(2).mid" },
        { "two names taken before", { "old", "older" }, false, "take(3).mid" },
        { "a name taken while writing", {}, true, "take(2).mid" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const TemporaryFolder temporary;
        const auto numbered = [&] (size_t i) { return temporary.folder.getChildFile (i == 0 ? "take.mid" : "take(" + juce::String (i + 1) + ").mid"); };
        for (size_t i = 0; i < c.before.size(); ++i)
        {
            ASSERT_TRUE (writeBytes (numbered (i), c.before[i]).wasOk());
        }

        const auto target = numbered (0);
        ReplacementFile mine (target);
        mine.getStream().write ("mine", 4);
        if (c.rivalKeptFirst)
        {
            ReplacementFile rival (target);
            rival.getStream().write ("rival", 5);
            ASSERT_TRUE (rival.keepAsNewFile().wasOk());
        }
        const auto kept = mine.keepAsNewFile();
        ASSERT_TRUE (kept.wasOk()) << kept.getErrorMessage();

        EXPECT_EQ (mine.getTarget().getFileName(), c.expected);
        EXPECT_EQ (bytesOf (mine.getTarget()), "mine");
        EXPECT_EQ (namesIn (temporary.folder).size(), c.before.size() + (c.rivalKeptFirst ? 2u : 1u)) << "a file was replaced or left behind";
        for (size_t i = 0; i < c.before.size(); ++i)
            EXPECT_EQ (bytesOf (numbered (i)), c.before[i]);
        if (c.rivalKeptFirst)
        {
            EXPECT_EQ (bytesOf (target), "rival");
        }
    }
}

} // namespace
} // namespace tavrel
