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

PresetSound TavrelAudioProcessor::getPresetSound()
{
    // The sound, its position, its name and hash from one snapshot: one hold of the lock,
    // so a reply the engine commits meanwhile cannot pair one sound with another's hash.
    // The engine changes no parameter.
    auto snapshot = std::make_unique<UiSnapshot>();
    getUiSnapshot (*snapshot);
    PresetSound sound;
    sound.soundName = snapshot->soundName;
    sound.tags = soundTags (*snapshot);
    sound.position = snapshot->soundPosition;
    sound.soundHash = snapshot->soundHash;
    for (size_t i = 0; i < sound.values.size(); ++i)
        sound.values[i] = values.valueOf (PresetParameterIds[i]);
    return sound;
}

juce::Result TavrelAudioProcessor::savePresetFile (const juce::String& name)
{
    return savePresetFile (name, getPresetSound());
}

juce::Result TavrelAudioProcessor::savePresetFile (const juce::String& name, const PresetSound& sound)
{
    // A rated game's sounds are not saved: the winner keeps them.
    if (const auto ratedLock = getRatedLock(); ! maySaveSounds (ratedLock))
        return juce::Result::fail (ratedLockMessage (ratedLock));

    // The preset goes by its file's name, inside the file as well: loaded or stepped to
    // later, it is named as the browser lists it.
    const auto file = presetFileFor (getPresetsFolder(), name);
    const auto savedName = presetNameOf (file);
    if (const auto written = writeTextFileChecked (file, makePresetText (savedName, sound.tags, sound.position, sound.values));
        written.failed())
        return written;

    // The sound saved is this preset now: while it plays it goes by the preset's name,
    // and previous and next step on from its file.
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.presetName = savedName;
        locked.presetFile = file;
        locked.savedSoundHash = sound.soundHash;
    }
    ++published.uiVersion;
    return juce::Result::ok();
}

juce::Result TavrelAudioProcessor::loadPresetFile (const juce::File& file)
{
    PresetContents preset;
    if (const auto read = readPresetFile (file, preset); read.failed())
        return read;

    // A value the preset lacks, or holds as something this instrument never writes (not
    // finite, out of range), leaves its parameter as it is.
    pinStoredSound (preset.position, presetNameOf (file), &file, [this, &preset]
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
    const auto wrapped = [count] (int index) { return (index % count + count) % count; };
    const int index = files.indexOf (getLoadedPresetFile());
    int target = index < 0 ? (delta > 0 ? 0 : count - 1) : wrapped (index + delta);

    // A damaged file would stop every later one from being reached: it is passed over,
    // once round the list at most.
    juce::String passedOver;
    for (int tried = 0; tried < count; ++tried, target = wrapped (target + (delta < 0 ? -1 : 1)))
    {
        const auto loaded = loadPresetFile (files[target]);
        if (loaded.wasOk())
            break;
        if (passedOver.isEmpty())
            passedOver = "Skipped " + presetRefusalText (files[target], loaded);
    }
    if (passedOver.isNotEmpty())
        postNotice (passedOver);
}

} // namespace tavrel
