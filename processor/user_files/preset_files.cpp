#include "processor/user_files/preset_files.h"

#include "chess/notation.h"
#include "platform/checked_file_writer.h"
#include "platform/platform.h"
#include "processor/parameters/parameter_values.h"
#include "processor/user_files/factory_presets.h"
#include "sound/archetypes.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace tavrel
{

namespace
{
    // A preset is a few kilobytes; anything far larger is no preset and is not read.
    constexpr juce::int64 largestPresetBytes = 1 << 20;

    // Folders deeper than this are not searched: no user keeps presets there, and a
    // link cycle the path check misses still ends.
    constexpr int deepestFolder = 16;

    // The defaults of the sound's key values that a preset may lack, in SoundKeyParameters order.
    constexpr std::array<float, 9> keyValueDefaults { 0.0f, 0.0f, 0.0f, 0.0f, 0.85f, 0.0f, 0.0f, 0.0f, 1.0f };

    size_t presetIndexOf (std::string_view id) noexcept
    {
        const auto found = std::find (PresetParameterIds.begin(), PresetParameterIds.end(), id);
        return (size_t) (found - PresetParameterIds.begin());
    }

    void collectPresetFiles (const juce::File& folder, int depth, std::set<juce::String>& visited, juce::Array<juce::File>& out)
    {
        // A folder reached again through a link is not searched twice.
        const auto real = folder.getLinkedTarget().getFullPathName();
        if (depth > deepestFolder || ! visited.insert (real).second)
            return;
        // A hidden folder is none of the user's preset folders (a trash, a version store).
        // A file is left out by the writer's own name for its temporary files, which a save
        // cut off midway leaves beside the preset, not by being hidden: that is no test on
        // every system.
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        {
            if (child.isDirectory())
            {
                if (! child.isHidden())
                    collectPresetFiles (child, depth + 1, visited, out);
            }
            else if (child.hasFileExtension (presetExtension) && ! isWritersTemporaryFile (child))
                out.add (child);
        }
    }
}

void installFactoryPresets()
{
    const auto factory = getPresetsFolder().getChildFile ("Factory");
    factory.createDirectory();
    for (const auto& preset : factoryPresets())
    {
        const auto text = juce::String::fromUTF8 (preset.text.data(), (int) preset.text.size());
        const auto file = factory.getChildFile (juce::File::createLegalFileName (
            juce::String::fromUTF8 (preset.fileName.data(), (int) preset.fileName.size())) + presetExtension);

        // The file holds CR LF where the built-in text has LF: only a deleted or edited
        // preset is written again, not every one on every start.
        const bool intact = file.existsAsFile() && file.getSize() < largestPresetBytes
                         && file.loadFileAsString().replace ("\r\n", "\n") == text;
        if (! intact)
            writeTextFileChecked (file, text);   // a failure leaves the file as it was
    }
}

bool comparePresetFiles (const juce::File& presetsFolder, const juce::File& a, const juce::File& b)
{
    const auto inTop = [&presetsFolder] (const juce::File& file)
    {
        return file.getParentDirectory().getFullPathName().equalsIgnoreCase (presetsFolder.getFullPathName());
    };
    if (inTop (a) != inTop (b))
        return inTop (a);
    return a.getFileName().compareIgnoreCase (b.getFileName()) < 0;
}

juce::Array<juce::File> findPresetFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    std::set<juce::String> visited;
    collectPresetFiles (folder, 0, visited, files);
    std::stable_sort (files.begin(), files.end(),
                      [&folder] (const juce::File& a, const juce::File& b) { return comparePresetFiles (folder, a, b); });
    return files;
}

juce::StringArray presetNamesOf (const juce::Array<juce::File>& presetFiles)
{
    juce::StringArray names;
    for (const auto& file : presetFiles)
        names.add (presetNameOf (file));
    return names;
}

juce::Result readPresetFile (const juce::File& file, PresetContents& out)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("This preset file is no longer there.");
    if (file.getSize() > largestPresetBytes)
        return juce::Result::fail ("This file is too large to be a Tavrel preset.");
    return parsePresetText (file.loadFileAsString(), file.getFileName(), out);
}

juce::String presetRefusalText (const juce::File& file, const juce::Result& refusal)
{
    return file.getFileNameWithoutExtension() + ": " + refusal.getErrorMessage();
}

juce::Result readPresetSound (const juce::File& file, const ParameterValues& values, SoundRecord& out)
{
    PresetContents preset;
    if (const auto read = readPresetFile (file, preset); read.failed())
        return read;

    out.position = preset.position;
    for (size_t i = 0; i < SoundKeyParameters.size(); ++i)
    {
        const auto* id = AllParameterIds[(size_t) SoundKeyParameters[i].index];
        // Every key parameter is a preset parameter; a value out of its range is none.
        const auto& stored = preset.values[presetIndexOf (id)];
        out.keyValues[i] = stored.has_value() && values.accepts (id, *stored) ? *stored : keyValueDefaults[i];
    }
    out.name = presetNameOf (file);
    const int category = (int) keyValue (out.keyValues, ParamIds::category);
    out.category = category >= 1 && category <= numArchetypes ? juce::String (archetypeName (category - 1)) : juce::String ("Auto");
    return juce::Result::ok();
}

} // namespace tavrel
