#pragma once

// Preset files: one sound in a small XML file (root TavrelPreset), its position as FEN,
// the 80 preset parameters in real units, a name and tags. The user's presets lie in the
// Presets folder of the instrument's folder, the factory presets in its "Factory" folder.
// These are the parts that need no processor; the processor's own operations
// (savePresetFile, loadPresetFile, stepPreset, getPresetFiles) use them.

#include "chess/position.h"
#include "processor/position_sound/sound_record.h"
#include "processor/user_files/preset_text.h"

#include <juce_core/juce_core.h>


namespace tavrel
{

// The Presets folder, created when missing.
juce::File getPresetsFolder();

// Writes every factory preset whose file differs from its built-in text (line ends
// aside) into Presets/Factory; the user's own files are never touched.
void installFactoryPresets();

// The order of the preset list: files directly in the Presets folder first, then those
// in subfolders, each group by file name ignoring case.
bool comparePresetFiles (const juce::File& presetsFolder, const juce::File& a, const juce::File& b);

// Every preset file under `folder`, subfolders included (links that lead back into the
// tree are not followed), sorted.
juce::Array<juce::File> findPresetFiles (const juce::File& folder);

// The file a preset of this name is saved as: the name made legal for a file name
// ("Untitled" when nothing is left), with the extension.
juce::File presetFileFor (const juce::File& folder, const juce::String& name);

// The same from a file, refused without reading it when it is larger than a preset can be.
juce::Result readPresetFile (const juce::File& file, PresetContents& out);

// A preset read into a sound record without touching the processor (the morph target,
// the views); when the file is not a whole preset, `out` is left as it was and the result
// says why. Missing key values take their defaults; every value is held to its
// parameter's range.
juce::Result readPresetSound (const juce::File& file, const ParameterValues& values, SoundRecord& out);

} // namespace tavrel
