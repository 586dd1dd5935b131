#pragma once

// The user's presets for the tests of stepping through them: "a", a damaged "b" and "c"
// beside the factory presets, with "a" loaded. Made in the presets folder of HOME, which
// the test points at a folder of its own (ScopedHome) first.

#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

namespace tavrel::test
{

inline void loadABeforeADamagedPreset (TavrelAudioProcessor& processor)
{
    installFactoryPresets();
    const auto folder = getPresetsFolder();
    ASSERT_TRUE (processor.savePresetFile ("a"));
    ASSERT_TRUE (folder.getChildFile ("b" + juce::String (presetExtension)).replaceWithText ("<TavrelPreset name=\"b\"/>"));
    ASSERT_TRUE (processor.savePresetFile ("c"));
    ASSERT_TRUE (processor.loadPresetFile (folder.getChildFile ("a" + juce::String (presetExtension))));
}

} // namespace tavrel::test
