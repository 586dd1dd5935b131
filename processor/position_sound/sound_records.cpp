#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    constexpr size_t maxGameSounds = 512;
    constexpr size_t reservedGameSounds = 520;
}

SoundRecord saneSoundRecord (SoundRecord record, const ParameterValues& values) noexcept
{
    for (size_t i = 0; i < record.keyValues.size(); ++i)
        record.keyValues[i] = values.sane (SoundKeyParameters[i], record.keyValues[i]);
    return record;
}

void TavrelAudioProcessor::recordGameSound (const juce::String& label)
{
    // A pinned sound does not change with the moves.
    if (locked.soundPinned)
        return;
    if (locked.gameSounds.capacity() < reservedGameSounds)
        locked.gameSounds.reserve (reservedGameSounds);
    if (locked.gameSounds.size() >= maxGameSounds)
        return;

    auto record = getCurrentSoundLocked();
    record.san = label;
    locked.gameSounds.push_back (record);
}

SoundRecord TavrelAudioProcessor::getCurrentSoundLocked() const
{
    SoundRecord record;
    record.ply = locked.plyCount;
    record.name = locked.soundName;
    record.category = locked.soundTexts.categoryText;
    record.position = locked.soundPinned ? locked.soundPosition : locked.position;
    record.keyValues = readSoundKeyValues (values);
    record.soundHash = locked.soundHash;
    return record;
}

SoundRecord TavrelAudioProcessor::getCurrentSound()
{
    const ProcessorLock::ScopedLockType held (lock);
    return getCurrentSoundLocked();
}

std::vector<SoundRecord> TavrelAudioProcessor::getGameSounds (bool lastGame)
{
    const ProcessorLock::ScopedLockType held (lock);
    return lastGame ? locked.lastGameSounds : locked.gameSounds;
}

void TavrelAudioProcessor::loadSound (const SoundRecord& record)
{
    // Setting a parameter holds the value to its range, whatever the record says.
    pinStoredSound (record.position, record.name, nullptr, [this, &record]
    {
        for (size_t i = 0; i < SoundKeyParameters.size(); ++i)
            values.setFromProcessor (SoundKeyParameters[i], record.keyValues[i]);
    });
}

void TavrelAudioProcessor::pinStoredSound (const ChessPosition& position, const juce::String& name, const juce::File* file,
                                           const std::function<void()>& setValues)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.soundPosition = position;
        locked.soundPinned = true;
    }

    // Outside the lock: the host hears of each change at once and the listener runs.
    setValues();
    // An unlock that an earlier move asked for must not undo this load's lock.
    requests.unlockRequest = false;
    values.setFromProcessor (ParamIds::lock, 1.0f);

    // The next committed move frees the sound again.
    published.lockedUntilMove = true;
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.presetName = name;
        locked.savedSoundHash.reset();
        if (file != nullptr)
            locked.presetFile = *file;
    }
    requests.soundChangeRequest = true;
    requestUpdate();
    ++published.uiVersion;
}

} // namespace tavrel
