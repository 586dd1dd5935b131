/*
 * Turns parsed server replies into typed structs, and a game's result into the sentences shown to
 * the user. The struct readers first take fields as optionals, refuse the reply when one that it
 * cannot do without fails, and only then hand out a result. A state reply gathers its nested parts
 * through the helpers for clock, opponent, result and chat. ResultReply links the two halves:
 * readResult fills it, describeGameEnd words it, and describeGameMissed builds on that wording.
 * Nothing is remembered between calls.
 */
#include "online/game_replies.h"

#include "online/online_session.h"
#include "online/reply_reader.h"

namespace tavrel
{

namespace
{
    // Bounds for the numbers in a reply. readClampedInt pulls a value to the nearer bound; readInt
    // is used where a bad value must refuse the reply instead.
    constexpr int highestRating = 10000;
    constexpr int mostPlayers = 1000000;
    // In milliseconds, about 27.8 hours, which fits an int easily.
    constexpr int longestClockMs = 100000000;
    constexpr int longestClaimSeconds = 86400;
    constexpr int mostPlies = ReplyLimits::maxMoves;
    constexpr int mostChatLines = 1000000;

    // Looks up one property without copying it. The reference points into the reply, or to the
    // static void value when the property is missing or `reply` is no object, so it must not
    // outlive the reply. Because the void value can itself be searched, lookups may be nested
    // without a check between them.
    const juce::var& field (const juce::var& reply, const char* name)
    {
        static const juce::var none;
        if (auto* object = reply.getDynamicObject())
            if (const auto* value = object->getProperties().getVarPointer (juce::Identifier (name)))
                return *value;
        return none;
    }

    // JUCE represents a JSON null as a void var, so an explicit null counts as missing here.
    bool isMissing (const juce::var& value) { return value.isVoid() || value.isUndefined(); }

    // The comparison is exact: "White" and the empty string both fail. Callers that accept "no
    // colour" test for empty themselves.
    bool isColour (const juce::String& text) { return text == "white" || text == "black"; }

    ClockReply readClock (const juce::var& clock)
    {
        // A clock below zero (a flag has fallen) is held at zero.
        ClockReply result;
        result.whiteMs = readClampedInt (clock, "white", 0, longestClockMs);
        result.blackMs = readClampedInt (clock, "black", 0, longestClockMs);
        result.running = readCleanedText (clock, "running", TextCaps::code).value_or ("");
        // The lower bound is 0, so a time already past reads as 0 and stays distinct from -1,
        // which is left for a value that could not be read.
        result.firstMoveInMs = readClampedInt (clock, "firstMoveIn", 0, longestClockMs).value_or (-1);
        return result;
    }

    OpponentReply readOpponent (const juce::var& opponent)
    {
        // The optionals go out as they were read, with no value_or, so a real 0 or false is not
        // mixed up with a field that failed.
        return { readCleanedText (opponent, "name", TextCaps::name), readClampedInt (opponent, "rating", 0, highestRating),
                 readOptionalBool (opponent, "online"), readClampedInt (opponent, "claimIn", 0, longestClaimSeconds) };
    }

    // Both numbers are needed, since describeGameEnd subtracts one from the other; half a change
    // counts as none.
    std::optional<RatingChange> readRatingChange (const juce::var& change)
    {
        const auto before = readClampedInt (change, "before", 0, highestRating);
        const auto after = readClampedInt (change, "after", 0, highestRating);
        if (! before || ! after)
            return std::nullopt;
        return RatingChange { *before, *after };
    }

    // The winner defines the result; the reason's words and the rating change decorate it.
    std::optional<ResultReply> readResult (const juce::var& result)
    {
        const auto winner = readText (result, "winner", TextCaps::code);
        // An empty winner is valid and is later worded as a draw. Any other word than the two
        // colours refuses the result, and with it the whole state reply.
        if (! winner || ! (winner->isEmpty() || isColour (*winner)))
            return std::nullopt;
        ResultReply read { *winner, readCleanedText (result, "reason", TextCaps::code).value_or (""), {}, {} };
        const auto& rating = field (result, "rating");
        if (isJsonObject (rating))
        {
            // Each colour is read on its own, so a bad change for one side does not lose the
            // other's.
            if (const auto& white = field (rating, "white"); isJsonObject (white))
                read.white = readRatingChange (white);
            if (const auto& black = field (rating, "black"); isJsonObject (black))
                read.black = readRatingChange (black);
        }
        return read;
    }

    // Every line that can be read, and the highest number of any line, so that one that
    // cannot be read is passed over instead of asked for again and again.
    void readChat (const juce::var& reply, StateReply& state)
    {
        const auto* list = field (reply, "chat").getArray();
        if (list == nullptr)
            return;
        for (const auto& item : *list)
        {
            const auto n = readClampedInt (item, "n", 0, mostChatLines);
            if (n)
                state.lastChatNumber = juce::jmax (state.lastChatNumber.value_or (0), *n);
            const auto text = readCleanedText (item, "text", TextCaps::chat);
            // A line without a usable number is still kept, with `n` empty; one whose text is
            // empty after cleaning is dropped.
            if (isJsonObject (item) && text && text->isNotEmpty())
                state.chat.push_back ({ readCleanedText (item, "from", TextCaps::code).value_or (""), *text, n });
        }
    }
}

std::optional<MatchReply> readMatchReply (const juce::var& reply)
{
    const auto token = readText (reply, "token", TextCaps::identifier);
    const auto colour = readText (reply, "colour", TextCaps::code);
    const auto room = readText (reply, "room", TextCaps::identifier);
    const auto moves = readMoveList (reply, "moves");
    if (! isJsonObject (reply) || ! token || ! colour || ! room || ! moves)
        return std::nullopt;
    // The room may be empty here, but the token may not. The colour must be exact because it is
    // reduced to a bool below, where any other word would silently mean black.
    if (token->isEmpty() || ! isColour (*colour))
        return std::nullopt;

    return MatchReply { *token, *colour == "white", *room,
                        readCleanedText (reply, "opponent", TextCaps::name).value_or (""),
                        readClampedInt (reply, "opponentRating", 0, highestRating).value_or (0),
                        readOptionalBool (reply, "rated"), *moves };
}

std::optional<QueueReply> readQueueReply (const juce::var& reply)
{
    const auto status = readText (reply, "status", TextCaps::code);
    const auto ticket = readText (reply, "ticket", TextCaps::identifier);
    const auto samePool = readInt (reply, "samePool", 0, mostPlayers);
    const auto otherPool = readInt (reply, "otherPool", 0, mostPlayers);
    if (! isJsonObject (reply) || ! status || ! ticket || ! samePool || ! otherPool)
        return std::nullopt;

    // countsKnown depends on samePool alone; it lets the caller tell a reported 0 from a count
    // that was not sent.
    QueueReply queue { *status, *ticket, {}, {}, *samePool, *otherPool, ! isMissing (field (reply, "samePool")) };
    // A missing window stays empty and is fine, but one that is present and unreadable refuses the
    // reply. The assignment inside the condition stores the value and tests it in one step;
    // "rated" follows the same pattern.
    if (! isMissing (field (reply, "window")))
        if (! (queue.window = readInt (reply, "window", 0, highestRating)))
            return std::nullopt;
    if (! isMissing (field (reply, "rated")))
        if (! (queue.rated = readBool (reply, "rated")))
            return std::nullopt;
    return queue;
}

juce::String readFailureMessage (const juce::var& reply)
{
    const auto message = readText (reply, "message", TextCaps::message);
    // The && stops before the dereference when the message could not be read.
    return message && message->isNotEmpty() ? *message : juce::String (OnlineTexts::somethingWentWrong);
}

std::optional<ResumeReply> readResumeReply (const juce::var& reply)
{
    const auto room = readText (reply, "room", TextCaps::identifier);
    const auto token = readText (reply, "token", TextCaps::identifier);
    // Unlike readMatchReply, this accepts an empty room or token, so the caller must check for
    // them.
    if (! isJsonObject (reply) || ! room || ! token)
        return std::nullopt;
    return ResumeReply { *room, *token, readCleanedText (reply, "kind", TextCaps::code).value_or (""),
                         readCleanedText (reply, "opponent", TextCaps::name).value_or (""),
                         readOptionalBool (reply, "rated").value_or (false) };
}

std::optional<StateReply> readStateReply (const juce::var& reply)
{
    if (! isJsonObject (reply))
        return std::nullopt;

    StateReply state;
    const auto moves = readMoveList (reply, "moves");
    // A missing "since" becomes -1 rather than 0, so that it cannot pass for a reply holding the
    // whole game.
    const auto since = readInt (reply, "since", 0, mostPlies, -1);
    const auto turn = readText (reply, "turn", TextCaps::code);
    if (! moves || ! since || ! turn || ! (turn->isEmpty() || isColour (*turn)))
        return std::nullopt;
    state.moves = *moves;
    // Both conditions matter: "since" 0 without a move list would otherwise replace the board with
    // an empty one. With "since" 14, `full` stays false even though moves came.
    state.full = *since == 0 && ! isMissing (field (reply, "moves"));
    state.turn = *turn;

    // A missing ply stays empty, so the caller can tell it from a game at ply 0.
    if (! isMissing (field (reply, "ply")))
        if (! (state.ply = readInt (reply, "ply", 0, mostPlies)))
            return std::nullopt;
    // A result that is present but unusable refuses the reply, as dropping it would make a
    // finished game look like a running one.
    if (const auto& result = field (reply, "result"); ! isMissing (result))
        if (! isJsonObject (result) || ! (state.result = readResult (result)))
            return std::nullopt;

    state.rated = readOptionalBool (reply, "rated");
    // Without a "me" object the lookup runs on the void value and the rating ends as 0.
    state.myRating = readClampedInt (field (reply, "me"), "rating", 0, highestRating).value_or (0);
    // Anything but one of the two words withdraws the offer shown.
    const auto& drawOffer = field (reply, "drawOffer");
    if (drawOffer.isString() && (drawOffer.toString() == "you" || drawOffer.toString() == "them"))
        state.drawOffer = drawOffer.toString();
    if (const auto& clock = field (reply, "clock"); isJsonObject (clock))
        state.clock = readClock (clock);
    if (const auto& opponent = field (reply, "opponent"); isJsonObject (opponent))
        state.opponent = readOpponent (opponent);
    readChat (reply, state);
    return state;
}

std::optional<ResyncReply> readResyncReply (const juce::var& reply)
{
    // The list's presence is tested apart from its contents: an empty list is a valid game without
    // moves, a missing one is refused.
    if (! isJsonObject (reply) || isMissing (field (reply, "moves")))
        return std::nullopt;
    const auto moves = readMoveList (reply, "moves");
    if (! moves)
        return std::nullopt;
    // Without a "ply" the number of moves stands in: 23 moves give ply 23.
    const auto ply = readInt (reply, "ply", 0, mostPlies, moves->size());
    if (! ply)
        return std::nullopt;
    return ResyncReply { *moves, *ply };
}

std::optional<int> readMoveReply (const juce::var& reply, int sentPly)
{
    // No body at all (a 204): the server took the move and says nothing more.
    if (reply.isVoid())
        return sentPly + 1;
    if (! isJsonObject (reply))
        return std::nullopt;
    // A move sent at ply 12 gives 13 when the object names no ply.
    return readInt (reply, "ply", 0, mostPlies, sentPly + 1);
}

GameEnd describeGameEnd (const ResultReply& result, bool iAmWhite, const juce::String& opponentName)
{
    const juce::String mine = iAmWhite ? "white" : "black";
    const auto reasonText = lookupGameEndReason (result.reason);
    const bool aborted = result.reason == "aborted";
    // `mine` is never empty, so a draw cannot count as won.
    const bool won = result.winner == mine;

    GameEnd end;
    // Aborted is tested first, because such a game may have no winner and would otherwise read as
    // a draw.
    if (aborted)
        end.resultText = "Game aborted";
    else if (result.winner.isEmpty())
        end.resultText = "Draw " + reasonText;
    else if (won)
        end.resultText = "You won " + reasonText;
    else
        end.resultText = (opponentName.isNotEmpty() ? opponentName : juce::String ("Your opponent")) + " won " + reasonText;

    // Picks the user's own side; without a change for it, the text and newRating stay empty.
    if (const auto& change = iAmWhite ? result.white : result.black)
    {
        const int difference = change->after - change->before;
        // Only the plus sign is added by hand, as a negative number brings its own: 1200 to 1215
        // gives "+15   (1200 -> 1215)", 1200 to 1188 gives "-12   (1200 -> 1188)".
        end.ratingChangeText = (difference >= 0 ? "+" : "") + juce::String (difference)
                             + "   (" + juce::String (change->before) + " -> " + juce::String (change->after) + ")";
        end.newRating = change->after;
    }
    // An aborted game scores 0 even if the reply names a winner.
    end.result = aborted || result.winner.isEmpty() ? 0 : (won ? 1 : -1);
    return end;
}

juce::String describeGameMissed (const ResultReply& result, bool iAmWhite, const juce::String& opponentName)
{
    const auto end = describeGameEnd (result, iAmWhite, opponentName);
    // Lower case, as it stands in mid-sentence; the outcome after the colon has its own
    // capitalised form.
    const auto opponent = opponentName.isNotEmpty() ? opponentName : juce::String ("your opponent");
    // The table's words for a game left are the winner's; the one who left hears their own.
    const auto outcome = result.reason == "abandoned" && end.result < 0
                             ? (opponentName.isNotEmpty() ? opponentName : juce::String ("Your opponent")) + " won, as you didn't come back in time"
                             : end.resultText;
    auto text = "Your game against " + opponent + " ended while you were away: " + outcome + ".";
    // The rating part follows the full stop, and is left out when the user's rating did not change
    // hands in the reply.
    if (end.ratingChangeText.isNotEmpty())
        text << "  Rating " << end.ratingChangeText;
    return text;
}

} // namespace tavrel
