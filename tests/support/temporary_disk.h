#pragma once

// Folders and disks for tests of the files the processor writes: a temporary folder, a
// tiny disk that fills up or turns read-only, a folder made read-only, and a file size
// limit standing in for a full disk where no disk can be mounted.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavrel::test
{

// The names in the folder, hidden ones included: a temporary file left behind shows here.
inline std::vector<juce::String> namesIn (const juce::File& folder)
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

// HOME in a new temporary folder for as long as it lives, the one before put back after:
// the user's folders (the presets among them) start empty there, whatever other tests of
// the same program left in the shared ones.
class ScopedHome
{
    const TemporaryFolder place;
    const std::string previous = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";

public:
    ScopedHome() { setenv ("HOME", place.folder.getFullPathName().toRawUTF8(), 1); }

    ~ScopedHome()
    {
        if (previous.empty())
            unsetenv ("HOME");
        else
            setenv ("HOME", previous.c_str(), 1);
    }

    const juce::File& folder() const { return place.folder; }
};

// A folder of its own, a disk of 16 KiB (or `bytes`) mounted on it when the system lets
// us, which can then be made read-only or filled: as root, the only way to meet a full or
// a read-only disk, since permissions do not stop root.
class TinyDisk
{
    const TemporaryFolder place;   // first: made before the mount, removed after it
    const std::string size;

public:
    static constexpr size_t capacity = 16 * 1024;

    explicit TinyDisk (size_t bytes = capacity) : size ("size=" + std::to_string (bytes)) {}

    const juce::File folder = place.folder;
    const bool mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, size.c_str()) == 0;

    ~TinyDisk()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool makeReadOnly() const
    {
        return mounted && ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), nullptr, MS_REMOUNT | MS_RDONLY, size.c_str()) == 0;
    }

    // Writes a file that takes every byte left.
    void fill() const
    {
        juce::FileOutputStream filler (folder.getChildFile ("filler"), 0);
        const std::vector<char> page (4096, 'f');
        while (filler.write (page.data(), page.size())) {}
        filler.write (page.data(), 1);
    }
};

// A folder no file can be made in while this lives, its files kept: a read-only view of
// it mounted over it where the system lets us (as root, the only way: permissions do not
// stop root), else its write permission taken away. `active` says whether either worked.
class ReadOnlyFolder
{
    const std::string path;
    bool mounted = false, chmodded = false;

public:
    explicit ReadOnlyFolder (const juce::File& folder) : path (folder.getFullPathName().toStdString())
    {
        if (::mount (path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0)
        {
            mounted = ::mount (nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
            if (! mounted)
                ::umount2 (path.c_str(), MNT_DETACH);
        }
        chmodded = ! mounted && ::geteuid() != 0 && ::chmod (path.c_str(), 0555) == 0;
        active = mounted || chmodded;
    }

    ~ReadOnlyFolder()
    {
        if (mounted)
            ::umount2 (path.c_str(), MNT_DETACH);
        if (chmodded)
            ::chmod (path.c_str(), 0755);
    }

    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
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

} // namespace tavrel::test
