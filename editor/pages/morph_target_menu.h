#pragma once

// The morph-target menu of the Randomize page: the sound as it is now, this game's
// newest sounds, the presets by group, and "Clear B" while a target is set. Built from
// copies of the lists taken when it opens; its choice is read against the same copies.

#include "processor/position_sound/sound_record.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tavrel
{

enum MorphMenuItem
{
    morphCurrentSoundItem = 1,
    morphClearItem = 2,
    firstGameSoundItem = 1000,   // + the sound's index in the game's list
    firstPresetItem = 5000       // + the file's index in the preset list
};

inline constexpr int morphMenuGameSounds = 40;

// "Start" for the game's first sound; otherwise the move's number and SAN ("1. e4",
// "1... e5"), counted from the position the sound was made in, three spaces and its name.
juce::String morphSoundLabel (const SoundRecord&);

// Where a preset goes in the menu: a factory preset "Brass - Distant Stalemate" under
// "Brass" as "Distant Stalemate"; any other file under "Yours" with its whole name.
struct PresetMenuPlace
{
    juce::String group, label;
};
PresetMenuPlace presetMenuPlace (const juce::File&);

juce::PopupMenu buildMorphTargetMenu (const std::vector<SoundRecord>& gameSounds, const juce::Array<juce::File>& presetFiles,
                                      bool targetSet);

} // namespace tavrel
