#include "online/game_replies.h"

#include "online/online_session.h"
#include "online/reply_reader.h"

namespace tavrel
{

namespace
{
    constexpr int highestRating = 10000;
    constexpr int mostPlayers = 1000000;
    constexpr int longestClockMs = 100000000;
    constexpr int longestClaimSeconds = 86400;
    constexpr int mostPlies = 10000;
    constexpr int mostChatLines = 1000000;
    constexpr int mostChatLinesInAReply = 200;

    const juce::var& field (const juce::var& reply, const char* name)
    {
        static const juce::var none;
        if (auto* object = reply.getDynamicObject())
            if (const auto* value = object->getProperties().getVarPointer (juce::Identifier (name)))
                return *value;
        return none;
    }

    bool isMissing (const juce::var& value) { return value.isVoid() || value.isUndefined(); }

    bool isColour (const juce::String& text) { return text == "white" || text == "black"; }

    // An object field: missing is fine (nullopt inside), another type is a bad reply.
    template <typename Reader>
    bool readObject (const juce::var& reply, const char* name, Reader&& read)
    {
        const auto& value = field (reply, name);
        if (isMissing (value))
            return true;
        return isJsonObject (value) && read (value);
    }

    std::optional<ClockReply> readClock (const juce::var& clock)
    {
        const auto white = readInt (clock, "white", 0, longestClockMs);
        const auto black = readInt (clock, "black", 0, longestClockMs);
        // A running value that is not a text counts as no side running.
        const auto& running = field (clock, "running");
        ClockReply result;
        if (running.isString())
        {
            result.running = running.toString();
            if (! isCleanText (result.running, TextCaps::code))
                return std::nullopt;
        }
        const auto& firstMove = field (clock, "firstMoveIn");
        if (! (isMissing (firstMove) || (firstMove.isString() && firstMove.toString() == "null")))
        {
            const auto ms = readInt (clock, "firstMoveIn", -1, longestClockMs, -1);
            if (! ms)
                return std::nullopt;
            result.firstMoveInMs = *ms;
        }
        if (! white || ! black)
            return std::nullopt;
        result.whiteMs = *white;
        result.blackMs = *black;
        return result;
    }

    std::optional<OpponentReply> readOpponent (const juce::var& opponent)
    {
        const auto name = readText (opponent, "name", TextCaps::name);
        const auto rating = readInt (opponent, "rating", 0, highestRating);
        const auto online = readBool (opponent, "online");
        const auto claimIn = readInt (opponent, "claimIn", 0, longestClaimSeconds);
        if (! name || ! rating || ! online || ! claimIn)
            return std::nullopt;
        return OpponentReply { *name, *rating, *online, *claimIn };
    }

    std::optional<RatingChange> readRatingChange (const juce::var& change)
    {
        const auto before = readInt (change, "before", 0, highestRating);
        const auto after = readInt (change, "after", 0, highestRating);
        if (! before || ! after)
            return std::nullopt;
        return RatingChange { *before, *after };
    }

    std::optional<ResultReply> readResult (const juce::var& result)
    {
        const auto winner = readText (result, "winner", TextCaps::code);
        const auto reason = readText (result, "reason", TextCaps::code);
        if (! winner || ! reason || ! (winner->isEmpty() || isColour (*winner)))
            return std::nullopt;
        ResultReply read { *winner, *reason, {}, {} };
        const bool ratingsRead = readObject (result, "rating", [&] (const juce::var& rating)
        {
            const auto readColour = [&rating] (const char* colour, std::optional<RatingChange>& change)
            {
                return readObject (rating, colour, [&change] (const juce::var& one)
                {
                    change = readRatingChange (one);
                    return change.has_value();
                });
            };
            return readColour ("white", read.white) && readColour ("black", read.black);
        });
        return ratingsRead ? std::optional<ResultReply> (read) : std::nullopt;
    }

    std::optional<std::vector<ChatReply>> readChat (const juce::var& reply)
    {
        const auto& value = field (reply, "chat");
        std::vector<ChatReply> lines;
        if (isMissing (value))
            return lines;
        const auto* list = value.getArray();
        if (list == nullptr || list->size() > mostChatLinesInAReply)
            return std::nullopt;
        for (const auto& item : *list)
        {
            if (! isJsonObject (item))
                return std::nullopt;
            const auto from = readText (item, "from", TextCaps::code);
            const auto text = readText (item, "text", TextCaps::chat);
            const auto n = readInt (item, "n", 0, mostChatLines, -1);
            if (! from || ! text || ! n)
                return std::nullopt;
            lines.push_back ({ *from, *text, *n >= 0 ? std::optional<int> (*n) : std::nullopt });
        }
        return lines;
    }
}

std::optional<MatchReply> readMatchReply (const juce::var& reply)
{
    const auto token = readText (reply, "token", TextCaps::code);
    const auto colour = readText (reply, "colour", TextCaps::code);
    const auto room = readText (reply, "room", TextCaps::code);
    const auto opponent = readText (reply, "opponent", TextCaps::name);
    const auto opponentRating = readInt (reply, "opponentRating", 0, highestRating);
    const auto moves = readMoveList (reply, "moves");
    if (! isJsonObject (reply) || ! token || ! colour || ! room || ! opponent || ! opponentRating || ! moves)
        return std::nullopt;
    if (token->isEmpty() || ! isColour (*colour))
        return std::nullopt;

    MatchReply match { *token, *colour == "white", *room, *opponent, *opponentRating, {}, *moves };
    if (! isMissing (field (reply, "rated")))
    {
        const auto rated = readBool (reply, "rated");
        if (! rated)
            return std::nullopt;
        match.rated = *rated;
    }
    return match;
}

std::optional<QueueReply> readQueueReply (const juce::var& reply)
{
    const auto status = readText (reply, "status", TextCaps::code);
    const auto ticket = readText (reply, "ticket", TextCaps::code);
    const auto samePool = readInt (reply, "samePool", 0, mostPlayers);
    const auto otherPool = readInt (reply, "otherPool", 0, mostPlayers);
    if (! isJsonObject (reply) || ! status || ! ticket || ! samePool || ! otherPool)
        return std::nullopt;

    QueueReply queue { *status, *ticket, {}, {}, *samePool, *otherPool };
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
    return message && message->isNotEmpty() ? *message : juce::String (OnlineTexts::somethingWentWrong);
}

std::optional<ResumeReply> readResumeReply (const juce::var& reply)
{
    const auto room = readText (reply, "room", TextCaps::code);
    const auto token = readText (reply, "token", TextCaps::code);
    const auto kind = readText (reply, "kind", TextCaps::code);
    const auto opponent = readText (reply, "opponent", TextCaps::name);
    const auto rated = readBool (reply, "rated");
    if (! isJsonObject (reply) || ! room || ! token || ! kind || ! opponent || ! rated)
        return std::nullopt;
    return ResumeReply { *room, *token, *kind, *opponent, *rated };
}

std::optional<StateReply> readStateReply (const juce::var& reply)
{
    if (! isJsonObject (reply))
        return std::nullopt;

    StateReply state;
    const auto moves = readMoveList (reply, "moves");
    const auto since = readInt (reply, "since", 0, mostPlies, -1);
    const auto turn = readText (reply, "turn", TextCaps::code);
    auto chat = readChat (reply);
    if (! moves || ! since || ! turn || ! chat || ! (turn->isEmpty() || isColour (*turn)))
        return std::nullopt;
    state.moves = *moves;
    state.full = *since == 0 && ! isMissing (field (reply, "moves"));
    state.turn = *turn;
    state.chat = std::move (*chat);

    if (! isMissing (field (reply, "ply")))
        if (! (state.ply = readInt (reply, "ply", 0, mostPlies)))
            return std::nullopt;
    if (! isMissing (field (reply, "rated")))
        if (! (state.rated = readBool (reply, "rated")))
            return std::nullopt;

    // Anything but one of the two words withdraws the offer shown.
    const auto& drawOffer = field (reply, "drawOffer");
    if (drawOffer.isString() && (drawOffer.toString() == "you" || drawOffer.toString() == "them"))
        state.drawOffer = drawOffer.toString();

    const bool nestedRead =
        readObject (reply, "me", [&] (const juce::var& me)
        {
            const auto rating = readInt (me, "rating", 0, highestRating);
            state.myRating = rating.value_or (0);
            return rating.has_value();
        })
        && readObject (reply, "clock", [&] (const juce::var& clock) { return (state.clock = readClock (clock)).has_value(); })
        && readObject (reply, "opponent", [&] (const juce::var& opponent) { return (state.opponent = readOpponent (opponent)).has_value(); })
        && readObject (reply, "result", [&] (const juce::var& result) { return (state.result = readResult (result)).has_value(); });
    return nestedRead ? std::optional<StateReply> (std::move (state)) : std::nullopt;
}

std::optional<ResyncReply> readResyncReply (const juce::var& reply)
{
    if (! isJsonObject (reply) || isMissing (field (reply, "moves")))
        return std::nullopt;
    const auto moves = readMoveList (reply, "moves");
    if (! moves)
        return std::nullopt;
    const auto ply = readInt (reply, "ply", 0, mostPlies, moves->size());
    if (! ply)
        return std::nullopt;
    return ResyncReply { *moves, *ply };
}

std::optional<int> readMoveReply (const juce::var& reply, int sentPly)
{
    if (! isJsonObject (reply))
        return std::nullopt;
    return readInt (reply, "ply", 0, mostPlies, sentPly + 1);
}

GameEnd describeGameEnd (const ResultReply& result, bool iAmWhite, const juce::String& opponentName)
{
    const juce::String mine = iAmWhite ? "white" : "black";
    const auto reasonText = lookupGameEndReason (result.reason);
    const bool aborted = result.reason == "aborted";
    const bool won = result.winner == mine;

    GameEnd end;
    if (aborted)
        end.resultText = "Game aborted";
    else if (result.winner.isEmpty())
        end.resultText = "Draw " + reasonText;
    else if (won)
        end.resultText = "You won " + reasonText;
    else
        end.resultText = (opponentName.isNotEmpty() ? opponentName : juce::String ("Your opponent")) + " won " + reasonText;

    if (const auto& change = iAmWhite ? result.white : result.black)
    {
        const int difference = change->after - change->before;
        end.ratingChangeText = (difference >= 0 ? "+" : "") + juce::String (difference)
                             + "   (" + juce::String (change->before) + " -> " + juce::String (change->after) + ")";
        end.newRating = change->after;
    }
    end.result = aborted || result.winner.isEmpty() ? 0 : (won ? 1 : -1);
    return end;
}

} // namespace tavrel
