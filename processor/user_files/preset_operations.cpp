#include "chess/notation.h"
#include "platform/checked_file_writer.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"
#include "processor/user_files/sound_tags.h"

#include <mutex>

namespace tavrel
{

juce::Array<juce::File> TavrelAudioProcessor::getPresetFiles()
{
    static std::once_flag installed;
    std::call_once (installed, installFactoryPresets);
    return findPresetFiles (getPresetsFolder());
}

bool TavrelAudioProcessor::savePresetFile (const juce::String& name)
{
    // A rated game's sounds are not saved: the winner keeps them.
    if (published.ratedLock.load() != noRatedLock)
        return false;

    auto snapshot = std::make_unique<UiSnapshot>();
    getUiSnapshot (*snapshot);
    ChessPosition position;
    {
        const ProcessorLock::ScopedLockType held (lock);
        position = locked.soundPinned ? locked.soundPosition : locked.position;
    }
    std::array<float, PresetParameterIds.size()> stored {};
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = values.valueOf (PresetParameterIds[i]);

    const auto file = presetFileFor (getPresetsFolder(), name);
    return writeTextFileChecked (file, makePresetText (name, soundTags (*snapshot), position, stored)).wasOk();
}

juce::Result TavrelAudioProcessor::loadPresetFile (const juce::File& file)
{
    PresetContents preset;
    if (const auto read = readPresetFile (file, preset); read.failed())
        return read;

    // A value the preset lacks, or holds as something this instrument never writes (not
    // finite, out of range), leaves its parameter as it is.
    pinStoredSound (preset.position, preset.name, &file, [this, &preset]
    {
        for (size_t i = 0; i < PresetParameterIds.size(); ++i)
            if (const auto& value = preset.values[i]; value.has_value() && values.accepts (PresetParameterIds[i], *value))
                values.setStoredValue (PresetParameterIds[i], *value);
    });
    return juce::Result::ok();
}

juce::File TavrelAudioProcessor::getLoadedPresetFile()
{
    const ProcessorLock::ScopedLockType held (lock);
    return locked.presetFile;
}

void TavrelAudioProcessor::stepPreset (int delta)
{
    const auto files = getPresetFiles();
    if (files.isEmpty())
        return;

    // Steps from the file loaded last, not from a name: names and files need not match.
    const int count = files.size();
    const int index = files.indexOf (getLoadedPresetFile());
    const int target = index < 0 ? (delta > 0 ? 0 : count - 1) : ((index + delta) % count + count) % count;
    loadPresetFile (files[target]);
}

} // namespace tavrel
