#include "online/game_record.h"

#include "online/reply_reader.h"
#include "platform/checked_file_writer.h"
#include "platform/platform.h"

namespace tavrel
{

namespace
{
    // A longer file was not written by us: it is not read.
    constexpr juce::int64 largestRecordBytes = 4096;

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
        const auto json = parseReplyBody (text.toRawUTF8(), text.getNumBytesAsUTF8());
        const auto room = readText (json, "room", TextCaps::identifier);
        const auto token = readText (json, "token", TextCaps::identifier);
        const auto opponent = readCleanedText (json, "opponent", TextCaps::name);
        const auto white = readBool (json, "white");
        const auto rated = readBool (json, "rated");
        const auto offerPly = readClampedInt (json, "offerPly", -1, ReplyLimits::maxMoves);
        if (! isJsonObject (json) || ! room || ! token || ! white || ! rated || room->isEmpty() || token->isEmpty())
            return std::nullopt;
        return OnlineGameRecord { *room, *token, opponent.value_or (""), *white, *rated, offerPly.value_or (-1) };
    }
}

juce::File onlineGameRecordFile()
{
    return tavrelApplicationDataFolder().getChildFile ("online-game.json");
}

namespace
{
    void storeLocked (const OnlineGameRecord& record)
    {
        juce::DynamicObject::Ptr object (new juce::DynamicObject());
        object->setProperty ("room", record.room);
        object->setProperty ("token", record.token);
        object->setProperty ("opponent", record.opponent);
        object->setProperty ("white", record.iAmWhite);
        object->setProperty ("rated", record.rated);
        object->setProperty ("offerPly", record.offerPly);
        const auto text = juce::JSON::toString (juce::var (object.get()), true);
        writeFileChecked (onlineGameRecordFile(), text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

void storeOnlineGameRecord (const OnlineGameRecord& record)
{
    const juce::ScopedLock held (recordLock());
    storeLocked (record);
}

void noteDrawOfferInRecord (const juce::String& token, int offerPly)
{
    const juce::ScopedLock held (recordLock());
    auto record = readLocked();
    if (! record || record->token != token)
        return;
    record->offerPly = offerPly;
    storeLocked (*record);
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
