#pragma once

// The one way the instrument writes a user's file (presets, favourites, the theme file,
// exports): the new content goes to a temporary file beside the target, is flushed and
// checked, and only then replaces the target. On any failure the old file is kept as it
// was and the caller is told; a full disk never leaves a truncated file behind.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace tavrel
{

// Whether new files can be made in the folder, asked of the system itself: the
// framework's answer is yes to the administrator everywhere, a read-only disk included.
bool isWritableFolder (const juce::File& folder);

// Makes `folder`, and the folders it lies in, when missing. A failed result names the
// folder and what went wrong in a short text.
juce::Result makeFolderChecked (const juce::File& folder);

// What a write does with a file of the target's name: replaces it, or, for a file the
// user did not agree to replace (one another program made meanwhile), keeps it and fails.
enum class ExistingFile
{
    replace,
    keep
};

// Writes `bytes` as the whole new content of `target`, creating its folder when missing.
// A failed result names what went wrong in a short text.
juce::Result writeFileChecked (const juce::File& target, const void* bytes, size_t numBytes,
                               ExistingFile existing = ExistingFile::replace);

// The same for a text written as UTF-8 without a byte-order mark, every line end
// (LF, CR LF or CR) written as CR LF.
juce::Result writeTextFileChecked (const juce::File& target, const juce::String& text,
                                   ExistingFile existing = ExistingFile::replace);

// Appends `bytes` to `target` (made when missing, with its folder) whole or not at all:
// an append cut short is taken back, so the file is as it was. A failed result names
// what went wrong in a short text.
juce::Result appendFileChecked (const juce::File& target, const void* bytes, size_t numBytes);

// The system calls that put a written file under its name, each returning 0, or -1 with
// errno set, as the system's own do: a rename that replaces (replaceTarget), and the two
// that put a new file under a name no file has (keepAsNewFile), a rename that refuses a
// taken name and a hard link. Some file systems (FAT, exFAT, many network shares) have
// neither of the last two. A test puts in its own to meet such a system, or a name taken
// at the last moment; the system's are back when the returned value goes. Set only while
// no file is being written.
struct FilePlacementCalls
{
    int (*rename) (const char* from, const char* to);
    int (*renameNoReplace) (const char* from, const char* to);
    int (*hardLink) (const char* from, const char* to);
};

class ScopedFilePlacementCalls
{
public:
    explicit ScopedFilePlacementCalls (FilePlacementCalls);
    ~ScopedFilePlacementCalls();

private:
    FilePlacementCalls previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedFilePlacementCalls)
};

// The system's own calls, for a stand-in that calls on to them.
FilePlacementCalls systemFilePlacementCalls();

// Whether `file` is named as the temporary files a write goes through are (".My Bass_temp"
// and hex digits, then the target's extension): one that a write cut off midway left
// behind is none of the user's files, on every system, hidden or not.
bool isWritersTemporaryFile (const juce::File& file);

// A file's new content written through a stream, for writers that produce it piece by
// piece (the WAV and MIDI writers). The content goes to a temporary file beside `target`;
// `replaceTarget` puts it in the target's place once every byte reached the disk, or
// `keepAsNewFile` beside whatever is there. Until then, and for good when anything
// failed, the target stays as it was (or absent).
class ReplacementFile
{
public:
    // Creates the target's folder when missing.
    explicit ReplacementFile (const juce::File& target);

    // Removes the new file unless it replaced the target.
    ~ReplacementFile();

    // Where the new content goes: buffered and seekable. Every write is checked, and
    // once one failed every later write fails too.
    juce::OutputStream& getStream() noexcept;

    // Flushes the new content onto the disk, checks that all of it is there and puts it
    // in the target's place; a failure names the reason in a short text.
    juce::Result replaceTarget();

    // As replaceTarget, but the content never takes another file's place: when a file of
    // the target's name is there (another instance exported the same name meanwhile), it
    // is kept under the first free name numbered "(2)", "(3)", ... before the extension.
    // On a file system that can neither rename without replacing nor link, the free name
    // is made as a new empty file, which no other program can be making at once, and the
    // content copied into it and checked.
    juce::Result keepAsNewFile();

    // As keepAsNewFile, but a file of the target's name there fails it ("the name is
    // taken") instead of numbering the new one.
    juce::Result keepUnderItsName();

    // The file the content is for: the target, or the name keepAsNewFile kept it under.
    const juce::File& getTarget() const noexcept { return target; }

private:
    class CheckedStream;

    juce::File target;
    const juce::Result folderMade;
    const juce::TemporaryFile temporary;
    std::unique_ptr<CheckedStream> stream;   // after `temporary`: closed before it is deleted

    // Flushes and checks the new content, then `move`s it from the temporary file into
    // place; the move's failure says why it failed.
    juce::Result putInPlace (const std::function<juce::Result (const juce::File&)>& move);

    JUCE_DECLARE_NON_COPYABLE (ReplacementFile)
};

} // namespace tavrel
