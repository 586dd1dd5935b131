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

// Makes `folder`, and the folders it lies in, when missing. A failed result names the
// folder and what went wrong in a short text.
juce::Result makeFolderChecked (const juce::File& folder);

// Writes `bytes` as the whole new content of `target`, creating its folder when missing.
// A failed result names what went wrong in a short text.
juce::Result writeFileChecked (const juce::File& target, const void* bytes, size_t numBytes);

// The same for a text written as UTF-8 without a byte-order mark, every line end
// (LF, CR LF or CR) written as CR LF.
juce::Result writeTextFileChecked (const juce::File& target, const juce::String& text);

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
    juce::Result keepAsNewFile();

    // The file the content is for: the target, or the name keepAsNewFile kept it under.
    const juce::File& getTarget() const noexcept { return target; }

private:
    class CheckedStream;

    juce::File target;
    const juce::Result folderMade;
    const juce::TemporaryFile temporary;
    std::unique_ptr<CheckedStream> stream;   // after `temporary`: closed before it is deleted

    // Flushes and checks the new content, then `move`s it from the temporary file into
    // place; `notMoved` says why when the move fails.
    juce::Result putInPlace (const std::function<bool (const juce::File&)>& move, const char* notMoved);

    JUCE_DECLARE_NON_COPYABLE (ReplacementFile)
};

} // namespace tavrel
