#pragma once

// The ways a write of a user's file fails, for the tables of every writer: a folder that
// is not writable, a full disk, a name another program takes at the moment the file is
// put in place, and a file system with neither a rename that refuses a taken name nor hard
// links. A scene puts the folders the writers write in where the obstacle can be met (on
// a small disk of their own when the obstacle is the disk's), meets it once the user's
// files are there, and tells what became of those files.

#include "platform/checked_file_writer.h"
#include "processor/user_files/preset_text.h"
#include "tests/support/temporary_disk.h"

#include "online/game_record_text.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <unistd.h>
#include <vector>

namespace tavrel::test
{

enum class WriteObstacle
{
    readOnly,
    diskFull,
    nameTakenMeanwhile,
    noLinksNorNoReplaceRename
};

inline const char* nameOf (WriteObstacle obstacle)
{
    switch (obstacle)
    {
        case WriteObstacle::readOnly:                  return "a folder that is not writable";
        case WriteObstacle::diskFull:                  return "a full disk";
        case WriteObstacle::nameTakenMeanwhile:        return "a name taken meanwhile";
        case WriteObstacle::noLinksNorNoReplaceRename: return "no hard links nor no-replace rename";
    }
    return "";
}

inline void PrintTo (WriteObstacle obstacle, std::ostream* out)
{
    *out << nameOf (obstacle);
}

// For the names of a parameterised table's cases.
inline std::string caseNameOf (const ::testing::TestParamInfo<WriteObstacle>& info)
{
    return juce::String (nameOf (info.param)).retainCharacters ("abcdefghijklmnopqrstuvwxyz ").replaceCharacter (' ', '_').toStdString();
}

// What another program writes under the name it takes at the last moment.
inline constexpr const char* theirs = "theirs";

// Every file below the folders (their links followed), hidden ones too, by the folder's
// name and the path within it, with its bytes.
using FilesAndBytes = std::map<std::string, std::string>;

// Whether a file the writers made holds the whole of what they write, by its kind.
inline bool isWholeFile (const std::string& path, const std::string& bytes)
{
    const juce::String name (path);
    const juce::MemoryBlock block (bytes.data(), bytes.size());
    const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    if (name.endsWith (".wav"))
    {
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (block, false), true));
        return reader != nullptr && reader->lengthInSamples > 0;
    }
    if (name.endsWith (".mid"))
    {
        juce::MemoryInputStream in (block, false);
        juce::MidiFile midi;
        return midi.readFrom (in) && midi.getNumTracks() == 1;
    }
    if (name.endsWith (presetExtension))
    {
        PresetContents contents;
        return parsePresetText (text, "preset", contents).wasOk();
    }
    if (name.endsWith (".tavrelstate"))
    {
        struct StateReader : juce::AudioProcessor
        {
            using juce::AudioProcessor::getXmlFromBinary;
        };
        return StateReader::getXmlFromBinary (bytes.data(), (int) bytes.size()) != nullptr;
    }
    if (name.endsWith ("safety.log"))
        return text.endsWith ("\r\n");
    if (name.endsWith ("online-game.json"))
        return readGameRecordText (bytes.data(), bytes.size()).has_value();
    return text.isNotEmpty() ? ! text.contains (theirs) : bytes.empty();   // the favourites, the theme, the display name
}

class WriteObstacleScene
{
public:
    // `folders`: where the writers write, none of them there yet. `ready` is false where
    // the obstacle cannot be met here (no small disk can be mounted).
    WriteObstacleScene (WriteObstacle met, std::vector<juce::File> writtenFolders)
        : obstacle (met), folders (std::move (writtenFolders))
    {
        if (! isTheDisks())
            return;
        disk.emplace (512 * 1024);
        ready = disk->mounted;
        for (size_t i = 0; ready && i < folders.size(); ++i)
        {
            const auto onDisk = disk->folder.getChildFile (juce::String ((int) i));
            ready = folders[i].getParentDirectory().createDirectory() && onDisk.createDirectory()
                 && onDisk.createSymbolicLink (folders[i], true);
        }
    }

    bool ready = true;

    // Whether every write fails here.
    bool failsEveryWrite() const noexcept { return isTheDisks(); }

    // What the user must be told when every write fails.
    const char* reason() const noexcept { return obstacle == WriteObstacle::readOnly ? "not writable" : "the disk is full"; }

    // The obstacle in the way from now on: the user's files are there.
    void meet()
    {
        nameTaken() = false;
        if (obstacle == WriteObstacle::readOnly)
            EXPECT_TRUE (disk->makeReadOnly());
        else if (obstacle == WriteObstacle::diskFull)
            disk->fill();
        else
            calls.emplace (obstacle == WriteObstacle::nameTakenMeanwhile ? nameTakenMeanwhile() : noLinksNorNoReplaceRename());
    }

    // The system's calls back.
    void leave() { calls.reset(); }

    FilesAndBytes files() const
    {
        FilesAndBytes found;
        for (const auto& root : folders)
        {
            const std::filesystem::path top (root.getFullPathName().toStdString());
            std::error_code error;
            for (std::filesystem::recursive_directory_iterator it (top, std::filesystem::directory_options::follow_directory_symlink, error), end;
                 ! error && it != end; it.increment (error))
            {
                if (! it->is_regular_file() || it->path().filename() == "filler")
                    continue;
                juce::MemoryBlock bytes;
                juce::File (juce::String (it->path().string())).loadFileAsData (bytes);
                found[root.getFileName().toStdString() + "/" + std::filesystem::relative (it->path(), top).string()]
                    = std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
            }
        }
        return found;
    }

    // What became of the user's files, from `before` to `after` a write: where every
    // write fails, nothing changed, went or was left behind; elsewhere no file went, every
    // file changed or made is whole (no half-written or hidden file left), and a file
    // another program made meanwhile was kept, unless the writer replaces its file by design.
    ::testing::AssertionResult keptOrWhole (const FilesAndBytes& before, const FilesAndBytes& after, bool replacesByDesign) const
    {
        if (failsEveryWrite())
            return after == before ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "a file changed, went or was left behind";
        for (const auto& [path, bytes] : before)
            if (after.count (path) == 0)
                return ::testing::AssertionFailure() << path << " went";
        for (const auto& [path, bytes] : after)
        {
            if (bytes == theirs)
                continue;
            if (juce::String (path).fromLastOccurrenceOf ("/", false, false).startsWith ("."))
                return ::testing::AssertionFailure() << path << " was left behind";
            if ((before.count (path) == 0 || before.at (path) != bytes) && ! isWholeFile (path, bytes))
                return ::testing::AssertionFailure() << path << " is not whole";
        }
        const bool theirsKept = std::any_of (after.begin(), after.end(), [] (const auto& file) { return file.second == theirs; });
        if (obstacle == WriteObstacle::nameTakenMeanwhile && nameTaken() && theirsKept == replacesByDesign)
            return ::testing::AssertionFailure() << "the file another program made meanwhile was " << (theirsKept ? "kept" : "replaced");
        return ::testing::AssertionSuccess();
    }

private:
    const WriteObstacle obstacle;
    const std::vector<juce::File> folders;
    std::optional<TinyDisk> disk;
    std::optional<ScopedFilePlacementCalls> calls;

    bool isTheDisks() const noexcept { return obstacle == WriteObstacle::readOnly || obstacle == WriteObstacle::diskFull; }

    // The first name a file is put under while the obstacle is met is taken just before:
    // written as `theirs` by another program, then the system's own call goes on.
    static std::atomic<bool>& nameTaken()
    {
        static std::atomic<bool> taken { false };
        return taken;
    }

    static void takeTheFirstName (const char* to)
    {
        if (nameTaken().exchange (true) || access (to, F_OK) == 0)
            return;
        if (auto* other = std::fopen (to, "wb"))
        {
            std::fputs (theirs, other);
            std::fclose (other);
        }
    }

    static FilePlacementCalls nameTakenMeanwhile()
    {
        return {
            [] (const char* from, const char* to) { takeTheFirstName (to); return systemFilePlacementCalls().rename (from, to); },
            [] (const char* from, const char* to) { takeTheFirstName (to); return systemFilePlacementCalls().renameNoReplace (from, to); },
            [] (const char* from, const char* to) { takeTheFirstName (to); return systemFilePlacementCalls().hardLink (from, to); },
        };
    }

    // FAT, exFAT: a rename that replaces, and nothing else.
    static FilePlacementCalls noLinksNorNoReplaceRename()
    {
        return {
            systemFilePlacementCalls().rename,
            [] (const char*, const char*) { errno = EINVAL; return -1; },
            [] (const char*, const char*) { errno = EPERM; return -1; },
        };
    }
};

} // namespace tavrel::test
