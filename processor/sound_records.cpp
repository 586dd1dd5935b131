/*
 * Appends a record of the current sound, with its ply, position and key parameter values, to
 * gameSounds, up to 512 records.
 */
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    constexpr size_t maxGameSounds = 512;
    constexpr size_t reservedGameSounds = 520;
}

void TavrelAudioProcessor::recordGameSound (const juce::String& label)
{
    // A pinned sound does not change with the moves.
    if (soundPinned)
        return;
    // The reserve exceeds the cap, so push_back() below does not reallocate. At the cap new
    // records are dropped and the earlier ones stay.
    if (gameSounds.capacity() < reservedGameSounds)
        gameSounds.reserve (reservedGameSounds);
    if (gameSounds.size() >= maxGameSounds)
        return;

    SoundRecord record;
    record.ply = plyCount;
    record.san = label;
    record.name = soundName;
    record.category = soundTexts.categoryText;
    record.position = position;
    for (size_t i = 0; i < SoundKeyParameters.size(); ++i)
        record.keyValues[i] = values[SoundKeyParameters[i]];
    record.soundHash = soundHash;
    gameSounds.push_back (record);
}

} // namespace tavrel
