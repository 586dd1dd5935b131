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
    if (locked.soundPinned)
        return;
    if (locked.gameSounds.capacity() < reservedGameSounds)
        locked.gameSounds.reserve (reservedGameSounds);
    if (locked.gameSounds.size() >= maxGameSounds)
        return;

    SoundRecord record;
    record.ply = locked.plyCount;
    record.san = label;
    record.name = locked.soundName;
    record.category = locked.soundTexts.categoryText;
    record.position = locked.position;
    for (size_t i = 0; i < SoundKeyParameters.size(); ++i)
        record.keyValues[i] = values[SoundKeyParameters[i]];
    record.soundHash = locked.soundHash;
    locked.gameSounds.push_back (record);
}

} // namespace tavrel
