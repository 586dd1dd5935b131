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

} // namespace
} // namespace tavrel
