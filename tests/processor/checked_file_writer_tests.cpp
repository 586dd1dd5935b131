#include "processor/user_files/checked_file_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavrel
{
namespace
{

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return std::string (block.begin(), block.end());
}

// The names in the folder, hidden ones included: a temporary file left behind shows here.
std::vector<juce::String> namesIn (const juce::File& folder)
{
    std::vector<juce::String> names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.push_back (entry.getFile().getFileName());
    return names;
}

// A new folder in the system's temporary folder, removed with all it holds at the end.
struct TemporaryFolder
{
    TemporaryFolder()
    {
        auto pattern = (std::filesystem::temp_directory_path() / "tavrel-writer-XXXXXX").string();
        EXPECT_NE (mkdtemp (pattern.data()), nullptr);
        folder = juce::File (pattern);
    }

    ~TemporaryFolder()
    {
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        std::error_code ignored;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    }

    juce::File folder;
};

juce::Result writeBytes (const juce::File& target, const std::string& bytes)
{
    return writeFileChecked (target, bytes.data(), bytes.size());
}

// A folder of its own, a disk of 16 KiB mounted on it when the system lets us, which can
// then be made read-only: as root, the only way to meet a full or a read-only disk, since
// permissions do not stop root.
class TinyDisk
{
    const TemporaryFolder place;   // first: made before the mount, removed after it

public:
    static constexpr size_t capacity = 16 * 1024;

    const juce::File folder = place.folder;
    const bool mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=16k") == 0;

    ~TinyDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool makeReadOnly() const
    {
        return mounted && ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, "size=16k") == 0;
    }
};

// Without a mount, the process's file size limit stands in for a full disk: writes past
// it fail (the signal it would send is ignored meanwhile). Both are restored afterwards.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previousLimit);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = previousLimit;
        limit.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previousLimit);
        std::signal (SIGXFSZ, previousHandler);
    }

    bool active = false;

private:
    rlimit previousLimit {};
    void (*previousHandler) (int) = SIG_DFL;
};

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
