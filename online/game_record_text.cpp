/*
 * Turns the record of an online game into one JSON object and back. Both sides spell the property
 * names themselves, so a key changed in the writer must change in the reader too, or stored
 * records stop being readable.
 */
#include "online/game_record_text.h"

#include "online/reply_reader.h"

namespace tavrel
{

juce::String gameRecordText (const OnlineGameRecord& record)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("room", record.room);
    object->setProperty ("token", record.token);
    object->setProperty ("opponent", record.opponent);
    object->setProperty ("white", record.iAmWhite);
    object->setProperty ("rated", record.rated);
    object->setProperty ("offerPly", record.offerPly);
    // The var takes its own reference to the counted object; true puts the text on one line.
    return juce::JSON::toString (juce::var (object.get()), true);
}

std::optional<OnlineGameRecord> readGameRecordText (const char* data, size_t size)
{
    const auto json = parseReplyBody (data, size);
    const auto room = readText (json, "room", TextCaps::identifier);
    const auto token = readText (json, "token", TextCaps::identifier);
    const auto opponent = readCleanedText (json, "opponent", TextCaps::name);
    const auto white = readBool (json, "white");
    const auto rated = readBool (json, "rated");
    // A ply that cannot be read becomes -1, which is also the lower bound, so -5 ends as "no
    // offer" too.
    const auto offerPly = readClampedInt (json, "offerPly", -1, ReplyLimits::maxMoves);
    if (! isJsonObject (json) || ! room || ! token || ! white || ! rated || room->isEmpty() || token->isEmpty())
        return std::nullopt;
    return OnlineGameRecord { *room, *token, opponent.value_or (""), *white, *rated, offerPly.value_or (-1) };
}

} // namespace tavrel
