#include "processor/user_files/checked_file_writer.h"

namespace tavrel
{

namespace
{
    juce::Result writeFailure (const juce::File& target, const juce::String& reason)
    {
        return juce::Result::fail ("Could not write " + target.getFileName() + ": " + reason);
    }

    // A full disk is the usual cause and gets plain words; the system's own text names
    // the others (a read-only disk, a missing permission).
    juce::String reasonForFailure (const juce::File& folder, size_t numBytes, const juce::Result& failed)
    {
        if (folder.getBytesFreeOnVolume() < (juce::int64) numBytes)
            return "the disk is full";
        return failed.getErrorMessage();
    }

    // A disk that fills up first takes part of a write and refuses only the next one, so
    // the rest is written again until nothing moves: that refusal carries the reason.
    bool writeAll (juce::FileOutputStream& out, const char* bytes, size_t numBytes)
    {
        while ((size_t) out.getPosition() < numBytes)
        {
            const auto done = (size_t) out.getPosition();
            if (! out.write (bytes + done, numBytes - done) && (size_t) out.getPosition() == done)
                return false;
        }
        return true;
    }

    juce::Result writeNewFile (const juce::File& file, const void* bytes, size_t numBytes)
    {
        {
            // Unbuffered: the stream's flush does not say when writing out its buffer failed.
            juce::FileOutputStream out (file, 0);
            if (out.failedToOpen())
                return out.getStatus();
            if (! writeAll (out, static_cast<const char*> (bytes), numBytes))
                return out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("the disk took only part of it");

            // Onto the disk itself (fsync), so the rename cannot publish data still in memory.
            out.flush();
            if (out.getStatus().failed())
                return out.getStatus();
        }
        if (file.getSize() != (juce::int64) numBytes)
            return juce::Result::fail ("the disk kept only part of it");
        return juce::Result::ok();
    }
}

juce::Result writeFileChecked (const juce::File& target, const void* bytes, size_t numBytes)
{
    const auto folder = target.getParentDirectory();
    if (const auto made = folder.createDirectory(); made.failed())
        return writeFailure (target, made.getErrorMessage());

    // Hidden and in the target's own folder: on the same disk, so the rename below swaps
    // the whole new file in at once, and a reader sees either the old file or the new one.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    auto result = writeNewFile (temporary.getFile(), bytes, numBytes);
    if (result.wasOk() && ! (temporary.getFile().replaceFileIn (target) && target.getSize() == (juce::int64) numBytes))
        result = juce::Result::fail ("the old file could not be replaced");
    if (result.wasOk())
        return result;

    temporary.deleteTemporaryFile();
    return writeFailure (target, reasonForFailure (folder, numBytes, result));
}

juce::Result writeTextFileChecked (const juce::File& target, const juce::String& text)
{
    const auto withCrLf = text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n').replace ("\n", "\r\n");
    return writeFileChecked (target, withCrLf.toRawUTF8(), withCrLf.getNumBytesAsUTF8());
}

} // namespace tavrel
