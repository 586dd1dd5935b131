#include "platform/checked_file_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavrel
{

namespace
{
    constexpr size_t streamBufferBytes = 32768;

    // What marks a temporary file's name, between the target's name and the hex digits.
    constexpr const char* temporaryMark = "_temp";

    // Beside the target, in its own folder: on the same disk, so the rename swaps the whole
    // new file in at once, and a reader sees either the old file or the new one. The name
    // begins with a dot (hidden where the system hides such files) and ends in the
    // target's extension.
    juce::File temporaryFileFor (const juce::File& target)
    {
        // Writers run on several threads: each has its own generator.
        thread_local juce::Random random;
        const auto folder = target.getParentDirectory();
        const auto prefix = "." + target.getFileNameWithoutExtension() + temporaryMark;
        auto file = folder;
        do
            file = folder.getChildFile (prefix + juce::String::toHexString ((juce::uint32) random.nextInt()).paddedLeft ('0', 8)
                                        + target.getFileExtension());
        while (file.exists());
        return file;
    }

    juce::Result writeFailure (const juce::File& target, const juce::String& reason)
    {
        return juce::Result::fail ("Could not write " + target.getFileName() + ": " + reason);
    }

    // Whether new files can be made in the folder. Asked of the system itself: the
    // framework's answer is yes to the administrator everywhere, a read-only disk included.
    bool isWritableFolder (const juce::File& folder)
    {
#if JUCE_WINDOWS
        return folder.isDirectory() && folder.hasWriteAccess();
#else
        return folder.isDirectory() && access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
#endif
    }

    // The two usual causes get plain words a user can act on; the system's own text
    // names the others.
    juce::String reasonForFailure (const juce::File& folder, juce::int64 numBytes, const juce::Result& failed)
    {
        if (! isWritableFolder (folder))
            return "the folder is not writable";
        if (folder.getBytesFreeOnVolume() < numBytes)
            return "the disk is full";
        return failed.getErrorMessage();
    }

    // Two writers (a game export and a loop render) may make the same folders at once,
    // and the one that finds a folder on its way just made by the other stops there. Each
    // try gets at least one level further, so a few tries reach any folder a user has.
    juce::Result makeFolder (const juce::File& folder)
    {
        constexpr int tries = 8;
        auto made = juce::Result::ok();
        for (int attempt = 0; attempt < tries; ++attempt)
        {
            made = folder.createDirectory();
            if (made.wasOk() || folder.isDirectory())
                return juce::Result::ok();
        }
        return made;
    }

    // Moves `from` to `to` unless a file is there. The system looks and moves in one step,
    // so a file another program puts there at the same moment is never replaced.
    bool moveWithoutReplacing (const juce::File& from, const juce::File& to)
    {
#if JUCE_WINDOWS
        return MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                            MOVEFILE_WRITE_THROUGH) != 0;
#else
        const auto source = from.getFullPathName(), destination = to.getFullPathName();
  #if JUCE_LINUX
        if (renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, destination.toRawUTF8(), RENAME_NOREPLACE) == 0)
            return true;
        // EINVAL and ENOSYS: this file system cannot refuse a taken name in the move itself.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
  #endif
        // A link is made only under a free name; the temporary name then goes.
        if (link (source.toRawUTF8(), destination.toRawUTF8()) != 0)
            return false;
        unlink (source.toRawUTF8());
        return true;
#endif
    }

    // Moves `file` to `target`'s name or, when that is taken, to the first free name
    // numbered after it; `target` then names where it went. Another program may take a
    // name between the look and the move: the move refuses it, and the next is taken.
    bool moveToFreeName (const juce::File& file, juce::File& target)
    {
        constexpr int tries = 64;
        const auto folder = target.getParentDirectory();
        const auto name = target.getFileNameWithoutExtension(), extension = target.getFileExtension();
        for (int attempt = 0; attempt < tries; ++attempt)
        {
            if (moveWithoutReplacing (file, target))
                return true;
            if (! target.exists())
                return false;   // refused for another reason than the name
            target = folder.getNonexistentChildFile (name, extension, true);
        }
        return false;
    }
}

// Writes through its own buffer into an unbuffered file stream, whose every write says
// whether it reached the file (a buffered one's flush does not say when writing out its
// buffer failed). Remembers the first failure and how far the file was written.
class ReplacementFile::CheckedStream final : public juce::OutputStream
{
public:
    explicit CheckedStream (const juce::File& file) : out (file, 0)
    {
        if (out.failedToOpen())
            status = out.getStatus();
    }

    bool write (const void* data, size_t numBytes) override
    {
        if (status.failed())
            return false;
        wanted = std::max (wanted, getPosition() + (juce::int64) numBytes);

        const auto* bytes = static_cast<const char*> (data);
        if (buffered + numBytes > buffer.size())
        {
            if (! drain())
                return false;
            if (numBytes >= buffer.size())
                return writeAll (bytes, numBytes);
        }
        std::memcpy (buffer.data() + buffered, bytes, numBytes);
        buffered += numBytes;
        reached = std::max (reached, getPosition());
        return true;
    }

    // Onto the disk itself (fsync), so that a rename cannot publish data still in memory.
    void flush() override
    {
        if (! drain())
            return;
        out.flush();
        if (out.getStatus().failed())
            status = out.getStatus();
    }

    bool setPosition (juce::int64 position) override
    {
        if (! drain())
            return false;
        if (out.setPosition (position))
            return true;
        status = juce::Result::fail ("the file could not be rewound");
        return false;
    }

    juce::int64 getPosition() override { return out.getPosition() + (juce::int64) buffered; }

    const juce::Result& getStatus() const noexcept { return status; }
    juce::int64 bytesWanted() const noexcept { return wanted; }    // the length meant to be written
    juce::int64 bytesReached() const noexcept { return reached; }  // the length the file should have

private:
    juce::FileOutputStream out;
    std::vector<char> buffer = std::vector<char> (streamBufferBytes);
    size_t buffered = 0;
    juce::int64 wanted = 0, reached = 0;
    juce::Result status = juce::Result::ok();

    bool drain()
    {
        if (status.failed())
            return false;
        const auto pending = buffered;
        buffered = 0;
        return writeAll (buffer.data(), pending);
    }

    // A disk that fills up first takes part of a write and refuses only the next one, so
    // the rest is written again until nothing moves: that refusal carries the reason.
    bool writeAll (const char* bytes, size_t numBytes)
    {
        const auto start = out.getPosition();
        for (auto done = (size_t) 0; done < numBytes; done = (size_t) (out.getPosition() - start))
        {
            if (! out.write (bytes + done, numBytes - done) && (size_t) (out.getPosition() - start) == done)
            {
                status = out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("the disk took only part of it");
                return false;
            }
        }
        reached = std::max (reached, out.getPosition());
        return true;
    }
};

ReplacementFile::ReplacementFile (const juce::File& file)
    : target (file),
      folderMade (makeFolder (file.getParentDirectory())),
      temporary (file, temporaryFileFor (file)),
      stream (std::make_unique<CheckedStream> (temporary.getFile()))
{
}

ReplacementFile::~ReplacementFile()
{
    stream.reset();
    temporary.deleteTemporaryFile();
}

juce::OutputStream& ReplacementFile::getStream() noexcept
{
    return *stream;
}

juce::Result ReplacementFile::replaceTarget()
{
    return putInPlace ([this] (const juce::File& file) { return file.replaceFileIn (target); }, "the old file could not be replaced");
}

juce::Result ReplacementFile::keepAsNewFile()
{
    return putInPlace ([this] (const juce::File& file) { return moveToFreeName (file, target); }, "it could not be put under its name");
}

juce::Result ReplacementFile::putInPlace (const std::function<bool (const juce::File&)>& move, const char* notMoved)
{
    if (folderMade.failed())
        return writeFailure (target, reasonForFailure (target.getParentDirectory(), 0, folderMade));

    stream->flush();
    auto result = stream->getStatus();
    const auto length = stream->bytesReached(), wanted = stream->bytesWanted();
    stream.reset();

    const auto& file = temporary.getFile();
    if (result.wasOk() && file.getSize() != length)
        result = juce::Result::fail ("the disk kept only part of it");
    if (result.wasOk() && ! (move (file) && target.getSize() == length))
        result = juce::Result::fail (notMoved);
    if (result.wasOk())
        return result;

    temporary.deleteTemporaryFile();
    return writeFailure (target, reasonForFailure (target.getParentDirectory(), wanted, result));
}

juce::Result makeFolderChecked (const juce::File& folder)
{
    const auto made = makeFolder (folder);
    if (made.wasOk())
        return made;

    // What stands in the way: the nearest thing on the folder's path that is there.
    auto holder = folder.getParentDirectory();
    while (! holder.exists() && holder != holder.getParentDirectory())
        holder = holder.getParentDirectory();
    const auto reason = folder.existsAsFile()               ? juce::String ("a file of that name is in the way")
                      : holder.existsAsFile()               ? "the file " + holder.getFileName() + " is in the way"
                      : ! isWritableFolder (holder)         ? juce::String ("the folder it goes in is not writable")
                      : holder.getBytesFreeOnVolume() <= 0  ? juce::String ("the disk is full")
                                                            : made.getErrorMessage();
    return juce::Result::fail ("Could not make the folder " + folder.getFileName() + ": " + reason);
}

juce::Result writeFileChecked (const juce::File& target, const void* bytes, size_t numBytes)
{
    ReplacementFile file (target);
    file.getStream().write (bytes, numBytes);
    return file.replaceTarget();
}

juce::Result writeTextFileChecked (const juce::File& target, const juce::String& text)
{
    const auto withCrLf = text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n').replace ("\n", "\r\n");
    return writeFileChecked (target, withCrLf.toRawUTF8(), withCrLf.getNumBytesAsUTF8());
}

bool isWritersTemporaryFile (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();
    const int mark = name.lastIndexOf (temporaryMark);
    if (! name.startsWithChar ('.') || mark < 1)
        return false;
    // Hex digits; earlier builds, naming through the framework, added an underscore and a
    // number when the first name was taken.
    const auto tail = name.substring (mark + juce::String (temporaryMark).length());
    return tail.isNotEmpty() && tail.containsOnly ("0123456789abcdefABCDEF_");
}

} // namespace tavrel
