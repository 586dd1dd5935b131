// Arbitrary bytes into the online server's reply reader, as a hostile server may send
// them. Whatever it accepts must be an object within the size limit, and every field
// reader must give either a failure or a value within the bounds it was asked for:
// clean text of the capped length, an int in range, a capped list of move texts. The
// readers of decoration never fail a reply but give cleaned, cut and clamped values. The
// whole-reply readers of the lobby and the game give a whole record or nothing, and what
// they keep of decoration is clean and in range. The same bytes go to the reader of the
// file that records the user's last online game, which any program may have written: it
// gives a clean record or nothing, and what it gives is read back the same once written.

#include "online/game_record_text.h"
#include "online/game_replies.h"
#include "online/move_lists.h"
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
    {
        readBool (reply, field);
        readOptionalBool (reply, field);
    }
    for (const auto* field : { "name", "opponent", "username", "text", "from", "running", "kind" })
        if (const auto text = readCleanedText (reply, field, TextCaps::name))
            check (isCleanText (*text, TextCaps::name) && *text == text->trim());
    for (const auto* field : { "rating", "claimIn", "white", "black", "firstMoveIn", "n", "games" })
        if (const auto number = readClampedInt (reply, field, 0, 86400))
            check (*number >= 0 && *number <= 86400);
    if (const auto moves = readMoveList (reply, "moves"))
    {
        check (moves->size() <= ReplyLimits::maxMoves);
        for (const auto& move : *moves)
            check (isCoordinateMoveText (move));
        // Read through the rules, a list is either played whole or not at all.
        if (const auto played = readServerMoves ({}, *moves))
            check (played->size() == moves->size());
    }

    // Nested objects are read with the same readers.
    for (const auto* field : { "clock", "opponent", "result", "me", "rating" })
        if (const auto* object = reply.getDynamicObject())
            if (const auto& inner = object->getProperty (field); isJsonObject (inner))
                readEveryField (inner);
}

void checkMoves (const juce::StringArray& moves)
{
    check (moves.size() <= ReplyLimits::maxMoves);
    for (const auto& move : moves)
        check (isCoordinateMoveText (move));
}

void readWholeReplies (const juce::var& reply)
{
    if (const auto match = readMatchReply (reply))
    {
        check (match->token.isNotEmpty() && isCleanText (match->token, TextCaps::identifier));
        check (isCleanText (match->room, TextCaps::identifier));
        check (isCleanText (match->opponent, TextCaps::name) && match->opponentRating >= 0);
        checkMoves (match->moves);
    }
    if (const auto queue = readQueueReply (reply))
        check (queue->samePool >= 0 && queue->otherPool >= 0 && isCleanText (queue->ticket, TextCaps::identifier));
    check (isCleanText (readFailureMessage (reply), TextCaps::message));
    if (const auto resume = readResumeReply (reply))
        check (isCleanText (resume->opponent, TextCaps::name) && isCleanText (resume->kind, TextCaps::code)
               && isCleanText (resume->token, TextCaps::identifier));
    if (const auto resync = readResyncReply (reply))
        checkMoves (resync->moves);
    if (const auto ply = readMoveReply (reply, 7))
        check (*ply >= 0);
    if (const auto state = readStateReply (reply))
    {
        checkMoves (state->moves);
        check (state->drawOffer.isEmpty() || state->drawOffer == "you" || state->drawOffer == "them");
        for (const auto& line : state->chat)
        {
            check (isCleanText (line.text, TextCaps::chat) && line.text.isNotEmpty());
            check (isCleanText (line.from, TextCaps::code));
            check (! line.n || (*line.n >= 0 && state->lastChatNumber && *line.n <= *state->lastChatNumber));
        }
        if (state->clock)
            check (state->clock->whiteMs.value_or (0) >= 0 && state->clock->blackMs.value_or (0) >= 0
                   && state->clock->firstMoveInMs >= -1 && isCleanText (state->clock->running, TextCaps::code));
        if (const auto& opponent = state->opponent)
            check (isCleanText (opponent->name.value_or (""), TextCaps::name) && opponent->rating.value_or (0) >= 0
                   && opponent->claimInSeconds.value_or (0) >= 0 && opponent->claimInSeconds.value_or (0) <= 86400);
        check (state->myRating >= 0);
        if (state->result)
        {
            const auto end = describeGameEnd (*state->result, true, "Bob");
            check (end.result >= -1 && end.result <= 1 && end.resultText.isNotEmpty());
        }
    }
}

void readGameRecord (const char* data, size_t size)
{
    const auto record = readGameRecordText (data, size);
    if (! record)
        return;
    check (record->room.isNotEmpty() && isCleanText (record->room, TextCaps::identifier));
    check (record->token.isNotEmpty() && isCleanText (record->token, TextCaps::identifier));
    check (isCleanText (record->opponent, TextCaps::name));
    check (record->offerPly >= -1 && record->offerPly <= ReplyLimits::maxMoves);
    const auto text = gameRecordText (*record);
    const auto again = readGameRecordText (text.toRawUTF8(), text.getNumBytesAsUTF8());
    check (again && again->room == record->room && again->token == record->token && again->opponent == record->opponent
           && again->iAmWhite == record->iAmWhite && again->rated == record->rated && again->offerPly == record->offerPly);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    readGameRecord (reinterpret_cast<const char*> (data), size);
    const auto reply = parseReplyBody (reinterpret_cast<const char*> (data), size);
    if (reply.isVoid())
        return 0;
    check (isJsonObject (reply) && size <= ReplyLimits::maxBodyBytes);
    readEveryField (reply);
    if (const auto profile = readProfileReply (reply))
        check (isCleanText (profile->username, TextCaps::name) && profile->rating >= 0 && profile->games >= 0);
    readWholeReplies (reply);
    return 0;
}
