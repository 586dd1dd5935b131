#include "online/game_record.h"

#include "platform/checked_file_writer.h"
#include "platform/platform.h"

namespace tavrel
{

namespace
{
    // A longer file was not written by us: it is not read. The longest we write holds a
    // room and a token at their longest, each character written as a pair of escaped UTF-16
    // halves (12 bytes), and the opponent's name.
    constexpr juce::int64 largestRecordBytes = 32 * 1024;

    // Reading, comparing and removing the file are one step for the threads of this process.
    juce::CriticalSection& recordLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    std::optional<OnlineGameRecord> readLocked()
    {
        const auto file = onlineGameRecordFile();
        if (! file.existsAsFile() || file.getSize() > largestRecordBytes)
            return std::nullopt;
        const auto text = file.loadFileAsString();
        return readGameRecordText (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

juce::File onlineGameRecordFile()
{
    return tavrelApplicationDataFolder().getChildFile ("online-game.json");
}

namespace
{
    juce::Result storeLocked (const OnlineGameRecord& record)
    {
        const auto text = gameRecordText (record);
        return writeFileChecked (onlineGameRecordFile(), text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

juce::Result storeOnlineGameRecord (const OnlineGameRecord& record)
{
    const juce::ScopedLock held (recordLock());
    return storeLocked (record);
}

juce::Result noteDrawOfferInRecord (const juce::String& token, int offerPly)
{
    const juce::ScopedLock held (recordLock());
    auto record = readLocked();
    if (! record || record->token != token)
        return juce::Result::ok();
    record->offerPly = offerPly;
    return storeLocked (*record);
}

std::optional<OnlineGameRecord> readOnlineGameRecord()
{
    const juce::ScopedLock held (recordLock());
    return readLocked();
}

void forgetOnlineGameRecord (const juce::String& token)
{
    const juce::ScopedLock held (recordLock());
    const auto file = onlineGameRecordFile();
    if (! file.existsAsFile())
        return;
    const auto record = readLocked();
    if (token.isEmpty() || ! record || record->token == token)
        file.deleteFile();
}

} // namespace tavrel
