#pragma once

// A file that is there but cannot be read, each way it happens: its permissions refuse
// it, a folder stands in its place, its bytes are no UTF-8 text or hold a zero, reading it
// fails midway, or it is larger than such a file can be. As root, whom permissions do not
// stop, the thread that makes it is refused for as long as it lives.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrel::test
{

enum class Unreadable
{
    notPermitted,
    folderInPlace,
    notUtf8,
    zeroByte,
    readFails,
    tooLarge
};

struct UnreadableCase
{
    Unreadable kind;
    const char* label;
    const char* reason;   // what the reader's refusal says after "Could not read <name>: "
};

inline const UnreadableCase unreadableCases[] {
    { Unreadable::notPermitted, "its permissions refuse it", "it could not be opened (Permission denied)" },
    { Unreadable::folderInPlace, "a folder in its place", "a folder is in its place" },
    { Unreadable::notUtf8, "bytes that are no UTF-8", "it is not UTF-8 text" },
    { Unreadable::zeroByte, "a zero byte", "it is not UTF-8 text" },
    { Unreadable::readFails, "a read that fails", "reading it failed (" },
    { Unreadable::tooLarge, "too large", "it is too large" },
};

// Puts an unreadable file at `file`, which holds `text` where it holds any (the bytes
// that are no UTF-8 or hold a zero come after it). Removed when this goes. `active` is
// false where this system does not let it be made.
class UnreadableFile
{
public:
    UnreadableFile (Unreadable made, const juce::File& where, const std::string& text) : kind (made), file (where)
    {
        file.deleteRecursively();
        const auto path = file.getFullPathName().toStdString();
        switch (kind)
        {
            case Unreadable::notPermitted:
                active = write (text) && ::chmod (path.c_str(), 0) == 0 && (::geteuid() != 0 || setOverrides (false));
                break;
            case Unreadable::folderInPlace:
                active = file.createDirectory().wasOk() && file.getChildFile ("inside.txt").replaceWithText (text);
                break;
            case Unreadable::notUtf8:
                active = write (text + "\r\nCaf\xe9.tavrelpreset");
                break;
            case Unreadable::zeroByte:
                active = write (text + std::string ("\r\nA\0B.tavrelpreset", 17));
                break;
            case Unreadable::readFails:
                // The process's own memory read from address 0 opens but fails to read.
                active = readOfMemoryFails() && ::symlink ("/proc/self/mem", path.c_str()) == 0;
                break;
            case Unreadable::tooLarge:
                active = write (text + "\r\n" + std::string (2 << 20, 'x'));
                break;
        }
    }

    ~UnreadableFile()
    {
        if (overridesDropped)
            setOverrides (true);
        file.deleteRecursively();
    }

    // What is there, to be compared before and after: a folder and what it holds, a link
    // and where it leads, or the bytes (read past the permissions).
    std::string contents()
    {
        const auto path = file.getFullPathName().toStdString();
        if (file.isSymbolicLink())
            return "a link to " + file.getLinkedTarget().getFullPathName().toStdString();
        if (file.isDirectory())
            return "a folder holding " + file.getChildFile ("inside.txt").loadFileAsString().toStdString();
        const bool refused = kind == Unreadable::notPermitted, dropped = overridesDropped;
        if (dropped)
            setOverrides (true);
        if (refused)
            ::chmod (path.c_str(), 0600);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        if (refused)
            ::chmod (path.c_str(), 0);
        if (dropped)
            setOverrides (false);
        return std::string (bytes.begin(), bytes.end());
    }

    bool active = false;

private:
    const Unreadable kind;
    const juce::File file;
    bool overridesDropped = false;

    bool write (const std::string& bytes) const { return file.replaceWithData (bytes.data(), bytes.size()); }

    // Root's capabilities to read and write past permissions, in this thread's effective set.
    bool setOverrides (bool on)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[2] {};
        if (::syscall (SYS_capget, &header, data) != 0)
            return false;
        const auto overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = on ? data[0].effective | overrides : data[0].effective & ~overrides;
        const bool set = ::syscall (SYS_capset, &header, data) == 0;
        overridesDropped = set ? ! on : overridesDropped;
        return set;
    }

    static bool readOfMemoryFails()
    {
        const int fd = ::open ("/proc/self/mem", O_RDONLY);
        if (fd < 0)
            return false;
        char byte = 0;
        const bool failed = ::pread (fd, &byte, 1, 0) < 0;
        ::close (fd);
        return failed;
    }
};

} // namespace tavrel::test
