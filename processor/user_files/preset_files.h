#pragma once

// Preset files: one sound in a small XML file (root TavrelPreset), its position as FEN,
// the 80 preset parameters in real units, a name and tags. The user's presets lie in the
// Presets folder of the instrument's folder, the factory presets in its "Factory" folder.
// These are the parts that need no processor; the processor's own operations
// (savePresetFile, loadPresetFile, stepPreset, getPresetFiles) use them.

#include "chess/position.h"
#include "processor/position_sound/sound_record.h"
#include "processor/user_files/preset_names.h"
#include "processor/user_files/preset_text.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tavrel
{

// A sound as a preset save writes it, read in one hold of the processor's lock when the
// user asks to save: a move or a reply committed while a question is open does not
// change what is saved.
struct PresetSound
{
    juce::String soundName;   // the sound's own name
    juce::String tags;
    ChessPosition position;   // the position the sound comes from
    std::array<float, PresetParameterIds.size()> values {};   // in PresetParameterIds order
    std::uint64_t soundHash = 0;
};

// The Presets folder, created when missing.
juce::File getPresetsFolder();

// Writes every factory preset whose file differs from its built-in text (line ends
// aside) into Presets/Factory; the user's own files are never touched.
void installFactoryPresets();

// The order of the preset list: files directly in the Presets folder first, then those
// in subfolders, each group by file name ignoring case.
bool comparePresetFiles (const juce::File& presetsFolder, const juce::File& a, const juce::File& b);

// Every preset file under `folder`, subfolders included (links that lead back into the
// tree are not followed, hidden folders are not searched), sorted. The writer's temporary
// files are left out by their name.
juce::Array<juce::File> findPresetFiles (const juce::File& folder);

// The names presets are known by (presetNameOf). A sound whose name is one of them is
// shown as a preset's (its heart filled).
juce::StringArray presetNamesOf (const juce::Array<juce::File>& presetFiles);

// The same from a file, refused without reading it when it is larger than a preset can be.
juce::Result readPresetFile (const juce::File& file, PresetContents& out);

// Why a preset file was refused, in words for the user: its name and the reason.
juce::String presetRefusalText (const juce::File& file, const juce::Result& refusal);

// A preset read into a sound record without touching the processor (the morph target,
// the views), named as the preset is (presetNameOf); when the file is not a whole preset,
// `out` is left as it was and the result says why. Missing key values take their
// defaults; every value is held to its parameter's range.
juce::Result readPresetSound (const juce::File& file, const ParameterValues& values, SoundRecord& out);

} // namespace tavrel
