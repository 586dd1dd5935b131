#pragma once

// The Presets folders in which there is no preset to step to, each with what the views
// say about it: none there, or a file where the instrument's folder should be. Made in
// the presets folder of HOME, which the test points at a folder of its own (ScopedHome)
// first, after the program's first listing installed the factory set.

#include "processor/user_files/preset_files.h"

#include <functional>
#include <vector>

namespace tavrel::test
{

struct FolderWithoutPresets
{
    const char* label;
    std::function<void()> make;
    juce::String why;
};

inline std::vector<FolderWithoutPresets> foldersWithoutPresets()
{
    const auto folder = getPresetsFolder();
    return {
        { "no preset", [folder] { folder.getChildFile ("Factory").deleteRecursively(); },
          "No presets to show. The folder " + folder.getFullPathName() + " holds none yet: save a sound to make one." },
        { "a file in the instrument's folder's place", [folder]
          {
              folder.getParentDirectory().deleteRecursively();
              folder.getParentDirectory().replaceWithText ("in the way");
          },
          "No presets to show. Could not make the folder Presets: the file Tavrel is in the way" },
    };
}

} // namespace tavrel::test
