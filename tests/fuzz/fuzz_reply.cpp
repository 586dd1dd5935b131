// Arbitrary bytes into the online server's reply reader, as a hostile server may send
// them. Whatever it accepts must be an object within the size limit, and every field
// reader must give either a failure or a value within the bounds it was asked for:
// clean text of the capped length, an int in range, a capped list of move texts.

#include "online/reply_reader.h"

#include <cstdint>
#include <cstdlib>

namespace
{
using namespace tavrel;

void check (bool holds)
{
    if (! holds)
        std::abort();
}

// Every field the client reads, under the names the server uses.
void readEveryField (const juce::var& reply)
{
    for (const auto* field : { "status", "ticket", "token", "room", "colour", "name", "message", "reason", "turn", "kind" })
        if (const auto text = readText (reply, field, TextCaps::code))
            check (isCleanText (*text, TextCaps::code));
    for (const auto* field : { "ply", "since", "rating", "claimIn", "white", "black", "games" })
        if (const auto number = readInt (reply, field, -1000, 100000000))
            check (*number >= -1000 && *number <= 100000000);
    for (const auto* field : { "online", "rated", "provisional" })
        readBool (reply, field);
    if (const auto moves = readMoveList (reply, "moves"))
    {
        check (moves->size() <= ReplyLimits::maxMoves);
        for (const auto& move : *moves)
            check (isCoordinateMoveText (move));
    }

    // Nested objects are read with the same readers.
    for (const auto* field : { "clock", "opponent", "result" })
        if (const auto* object = reply.getDynamicObject())
            if (const auto& inner = object->getProperty (field); isJsonObject (inner))
                readEveryField (inner);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto reply = parseReplyBody (reinterpret_cast<const char*> (data), size);
    if (reply.isVoid())
        return 0;
    check (isJsonObject (reply) && size <= ReplyLimits::maxBodyBytes);
    readEveryField (reply);
    if (const auto profile = readProfileReply (reply))
        check (isCleanText (profile->username, TextCaps::name) && profile->rating >= 0 && profile->games >= 0);
    return 0;
}
