// The client's protocol as the stand-in speaks it: every endpoint from a request body to
// its reply, the quick-match queue with its tickets, and the long polls of "wait" and
// "state" that are held until the client lacks something.

#include "server/server_core.h"

#include <algorithm>

namespace tavrel::server
{

// Fills out with the moves from since on and returns the ply to report with them; since must lie
// between 0 and the room's ply. In the illegal case since is ignored, and the whole list goes out
// with one move in it that breaks the rules.
int StandInServer::Impl::movesForReply (const Room& room, int index, int since, bool illegal, json& out)
{
    out = json::array();
    if (! illegal)
    {
        for (size_t i = (size_t) since; i < room.moves.size(); ++i)
            out.push_back (room.moves[i]);
        return room.ply();
    }
    for (const auto& move : room.moves)
        out.push_back (move);
    const int mySide = index == 0 ? white : black;
    // If it is the opponent's turn, or nothing has been played, a false move is appended and the
    // ply is one higher; otherwise the opponent's last move is replaced. After two moves, seat 0
    // gets a false second move at ply 2, and seat 1 a false third move at ply 3.
    if (room.sideToMove() != mySide || room.moves.empty())
    {
        out.push_back (illegalMoveIn (room.position()));
        return room.ply() + 1;
    }
    // positions holds the start and one entry per move, so the last but one is the position the
    // replaced move was played from.
    out.back() = illegalMoveIn (room.positions[room.positions.size() - 2]);
    return room.ply();
}

// Describes the room from one seat, with the token that state later compares and the moves from
// the start. The opponent's fields are left out while the other seat is empty. create, join and
// resume erase the status; the quick-match replies keep it.
json StandInServer::Impl::matchReply (Room& room, int index, bool illegal)
{
    const auto& seat = room.seats[index];
    const auto& other = room.seats[1 - index];
    json reply = { { "status", "matched" }, { "room", room.code }, { "token", seat.token },
                   { "colour", index == 0 ? "white" : "black" }, { "rated", room.rated },
                   { "kind", room.quick ? "match" : "friend" } };
    if (other.taken)
    {
        reply["opponent"] = other.name;
        reply["opponentRating"] = profileOf (other.dev).rating;
    }
    json moves;
    movesForReply (room, index, 0, illegal, moves);
    reply["moves"] = moves;
    return reply;
}

// The rating gap allowed grows with the whole seconds waited: 100 at first, 200 after 4 seconds,
// and 800 from 28 seconds on.
int StandInServer::Impl::ticketWindow (const Ticket& ticket, TimePoint now) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds> (now - ticket.since).count();
    return (int) std::min<long long> (100 + 25 * seconds, 800);
}

json StandInServer::Impl::waitingReply (const Ticket& ticket, TimePoint now) const
{
    int same = 0, other = 0;
    // The ticket itself is told apart by its address. Matched tickets, kept only until they are
    // fetched, do not count as waiting.
    for (const auto& t : tickets)
        if (t.get() != &ticket && ! t->matched)
            ++(t->rated == ticket.rated ? same : other);
    return { { "status", "waiting" }, { "ticket", ticket.id }, { "window", ticketWindow (ticket, now) },
             { "rated", ticket.rated }, { "samePool", same }, { "otherPool", other } };
}

// A ticket with a held wait stays however old its lastSeen is, because its client is still waiting
// for the answer. Driven tickets do not expire at all.
void StandInServer::Impl::expireTickets (TimePoint now)
{
    std::erase_if (tickets, [&] (const std::unique_ptr<Ticket>& t)
    {
        return ! t->driven && t->heldWaits == 0 && now - t->lastSeen >= Millis (ticketExpiryMs);
    });
}

// A quick-match request: paired with a waiting player, or queued. Returns the reply.
json StandInServer::Impl::quickRequest (const std::string& dev, const std::string& name, bool rated, bool driven, bool illegal)
{
    const auto now = SteadyClock::now();
    // Done first, so that the newcomer is not paired with a player who has stopped asking.
    expireTickets (now);
    // The same player asking again: a match made meanwhile is handed over, else requeued.
    for (auto it = tickets.begin(); it != tickets.end(); ++it)
    {
        // Device and name must both agree: two names on one device are two players here, and may
        // be paired with each other.
        if ((*it)->dev == dev && (*it)->name == name)
        {
            if ((*it)->matched)
            {
                auto match = (*it)->match;
                tickets.erase (it);
                return match;
            }
            // The new ticket starts with a new since, so asking again brings the window back to
            // 100.
            tickets.erase (it);
            break;
        }
    }
    const int myRating = profileOf (dev, name).rating;
    for (auto it = tickets.begin(); it != tickets.end(); ++it)
    {
        auto& waiting = **it;
        if (waiting.matched || waiting.rated != rated || blockedEitherWay (waiting.dev, dev))
            continue;
        // The waiting player's time sets the window, not the newcomer's: a 1500 player who has
        // waited 8 seconds takes ratings from 1200 to 1800. The first ticket in queue order that
        // fits is taken.
        const int window = std::max (ticketWindow (waiting, now), 100);
        if (std::abs (profileOf (waiting.dev).rating - myRating) > window)
            continue;
        auto& room = makeRoom (rated, true);
        seatPlayer (room, 0, waiting.dev, waiting.name, waiting.driven);
        seatPlayer (room, 1, dev, name, driven);
        waiting.matched = true;
        // Stored on the ticket for the waiting player's next wait, cancel or new request to fetch;
        // a driven ticket is dropped at once instead. It is built with legal moves, since illegal
        // belongs to the newcomer's request alone.
        waiting.match = matchReply (room, 0, false);
        if (waiting.driven)
            tickets.erase (it);
        notifyChange();
        return matchReply (room, 1, illegal);
    }
    auto ticket = std::make_unique<Ticket>();
    ticket->id = randomHex (24).insert (0, 1, 't');
    ticket->dev = dev;
    ticket->name = name;
    ticket->rated = rated;
    ticket->driven = driven;
    ticket->since = ticket->lastSeen = now;
    // Built before the ticket is moved into the queue, which leaves this pointer empty.
    auto reply = waitingReply (*ticket, now);
    reply["status"] = "searching";
    tickets.push_back (std::move (ticket));
    notifyChange();
    return reply;
}

Reply StandInServer::Impl::create (const json& body, bool illegal)
{
    const auto dev = textField (body, "dev");
    const auto name = textField (body, "name");
    if (dev.empty())
        return failure (400, "Who are you? (\"dev\" is missing)");
    // A game between friends is unrated unless the request says otherwise, while quick takes a
    // missing "rated" as true.
    auto& room = makeRoom (boolField (body, "rated", false), false);
    seatPlayer (room, 0, dev, name, false);
    notifyChange();
    Reply reply;
    reply.body = matchReply (room, 0, illegal);
    reply.body.erase ("status");
    return reply;
}

Reply StandInServer::Impl::join (const json& body, bool illegal)
{
    const auto dev = textField (body, "dev");
    const auto name = textField (body, "name");
    // Spaces are dropped and letters raised before the lookup, so "ab c1" finds the room ABC1.
    std::string code;
    for (const char c : textField (body, "room"))
        if (c != ' ')
            code += (char) std::toupper ((unsigned char) c);
    if (dev.empty())
        return failure (400, "Who are you? (\"dev\" is missing)");
    auto* room = findRoom (code);
    if (room == nullptr)
        return failure (404, "There's no game with that code.");
    if (room->finished)
        return failure (409, "That game has finished.");
    if (room->seats[1].taken)
        return failure (409, "That game already has two players.");
    seatPlayer (*room, 1, dev, name, false);
    notifyChange();
    Reply reply;
    reply.body = matchReply (*room, 1, illegal);
    reply.body.erase ("status");
    return reply;
}

Reply StandInServer::Impl::quick (const json& body, bool illegal)
{
    const auto dev = textField (body, "dev");
    if (dev.empty())
        return failure (400, "Who are you? (\"dev\" is missing)");
    Reply reply;
    reply.body = quickRequest (dev, textField (body, "name"), boolField (body, "rated", true), false, illegal);
    return reply;
}

// Answers with the match, the standing in the queue, or "expired" for an unknown ticket. held must
// own the lock on entry; the wait gives it up while it sleeps, so that other requests can make the
// match, and has it back before a ticket is touched.
Reply StandInServer::Impl::wait (std::unique_lock<std::mutex>& held, const json& body, bool hold)
{
    const auto id = textField (body, "ticket");
    // Looked up anew after every wait: a cancel or a new request may drop the ticket.
    const auto find = [&]() -> Ticket*
    {
        for (auto& t : tickets)
            if (t->id == id && ! id.empty())
                return t.get();
        return nullptr;
    };
    Reply reply;
    reply.body = { { "status", "expired" } };
    auto* ticket = find();
    if (ticket == nullptr)
        return reply;
    if (hold && ! ticket->matched)
    {
        // Counted so that expireTickets leaves the ticket alone while its client is held here.
        ++ticket->heldWaits;
        ++heldPollCount;
        const auto deadline = SteadyClock::now() + Millis (longPollHoldMs);
        changed.wait_until (held, deadline, [&]
        {
            auto* t = find();
            return stopping.load() || t == nullptr || t->matched;
        });
        --heldPollCount;
        // The old pointer may dangle by now, and a ticket that was dropped has no count left to
        // lower.
        ticket = find();
        if (ticket == nullptr)
            return reply;
        --ticket->heldWaits;
    }
    // Expiry is measured from the end of the hold, which leaves the client time to ask again.
    ticket->lastSeen = SteadyClock::now();
    if (ticket->matched)
    {
        // A match is handed over once: a second wait with the same ticket gets "expired".
        reply.body = ticket->match;
        std::erase_if (tickets, [&] (const std::unique_ptr<Ticket>& t) { return t.get() == ticket; });
    }
    else
    {
        reply.body = waitingReply (*ticket, SteadyClock::now());
    }
    return reply;
}

Reply StandInServer::Impl::cancel (const json& body)
{
    const auto id = textField (body, "ticket");
    Reply reply;
    reply.body = { { "status", "cancelled" } };
    // A cancel that comes after the match was made loses the race: the match is handed over,
    // for the seat to be given up.
    for (const auto& t : tickets)
        if (t->id == id && t->matched)
            reply.body = t->match;
    std::erase_if (tickets, [&] (const std::unique_ptr<Ticket>& t) { return t->id == id; });
    // Wakes a wait held on this ticket, which then no longer finds it and answers "expired".
    notifyChange();
    return reply;
}

Reply StandInServer::Impl::resume (const json& body, bool illegal)
{
    const auto dev = textField (body, "dev");
    const bool peek = boolField (body, "peek", false);
    Room* best = nullptr;
    int bestIndex = -1;
    // The newest running game of this player; when both seats are this device's, the
    // seat that has been away longer.
    for (auto it = roomOrder.rbegin(); it != roomOrder.rend() && best == nullptr; ++it)
    {
        auto* room = findRoom (*it);
        if (room == nullptr || room->finished || ! room->started())
            continue;
        for (int i = 0; i < 2; ++i)
        {
            const auto& seat = room->seats[i];
            if (seat.dev != dev || dev.empty())
                continue;
            // The first seat that fits is taken while best is null, so bestIndex is valid whenever
            // it is used. The outer loop ends after that room, so both seats compared belong to
            // the same game.
            if (best == nullptr || seat.lastSeen < room->seats[bestIndex].lastSeen)
            {
                best = room;
                bestIndex = i;
            }
        }
    }
    profileOf (dev, textField (body, "name"));
    Reply reply;
    // A peek only tells whether there is a game: it gives no token and leaves the seat's lastSeen
    // as it was.
    if (peek)
    {
        reply.body = { { "room", best ? best->code : "" } };
        if (best != nullptr)
        {
            reply.body["opponent"] = best->seats[1 - bestIndex].name;
            reply.body["rated"] = best->rated;
        }
        return reply;
    }
    if (best == nullptr)
        return failure (404, "There's no game to resume.");
    best->seats[bestIndex].lastSeen = SteadyClock::now();
    reply.body = matchReply (*best, bestIndex, illegal);
    reply.body.erase ("status");
    return reply;
}

// Does a poll with these client views get news at once?
bool StandInServer::Impl::pollHasNews (const Room& room, int index, const json& body, long long since, TimePoint now) const
{
    // A game removed or a seat taken over while the poll is held is news too: the refusal.
    if (room.removed || room.seats[index].token != textField (body, "token"))
        return true;
    // Any difference in ply is news, even a since ahead of the game, and a poll on a finished game
    // is not held.
    if (room.finished || since != room.ply())
        return true;
    long long chatSince = 0;
    hasIntField (body, "chatSince", chatSince);
    const auto& me = room.seats[index];
    const auto& other = room.seats[1 - index];
    // Lines hidden because this player has blocked the opponent must not count, or each poll would
    // return at once with nothing to show. The player's own lines still count.
    for (const auto& line : room.chat)
        if (line.n > chatSince && ! (line.from != (index == 0 ? "white" : "black") && hasBlocked (me.dev, other.dev)))
            return true;
    if (other.taken)
    {
        if (! boolField (body, "knowsOpponent", false))
            return true;
        // Presence is news only to a client that says what it believes about it.
        if (body.contains ("opponentOnline") && boolField (body, "opponentOnline", false) != isOnline (other, now))
            return true;
    }
    return textField (body, "drawOffer") != drawOfferFor (room, index);
}

// One stored side reads differently from each seat: an offer by white is "you" for seat 0 and
// "them" for seat 1.
std::string StandInServer::Impl::drawOfferFor (const Room& room, int index)
{
    const int side = index == 0 ? white : black;
    return room.drawOfferBy == side ? "you" : room.drawOfferBy == -side ? "them" : "";
}

// Refreshes the seat, holds the poll while the client lacks nothing, then builds the reply from
// the room as it stands after the wait. held must own the lock, which is given up only during the
// wait. A poll that runs out of time gets the same kind of reply as one that was woken.
Reply StandInServer::Impl::state (std::unique_lock<std::mutex>& held, const json& body, bool hold, bool illegal, bool wholeChat)
{
    int index = 0;
    auto* room = findSeat (body, index);
    if (room == nullptr)
        return seatRefusal (body);
    long long since = 0;
    if (! hasIntField (body, "since", since))
        since = 0;
    auto& seat = room->seats[index];
    // "knowsResult" marks the client's resync: it is answered at once.
    const bool resync = body.contains ("knowsResult");
    auto now = SteadyClock::now();
    seat.lastSeen = now;
    // Run before the news test, so that whatever it changes in the room is seen by this poll.
    checkTimers (*room, now);
    if (hold && ! resync && ! pollHasNews (*room, index, body, since, now))
    {
        ++seat.heldPolls;
        ++heldPollCount;
        const auto deadline = now + Millis (longPollHoldMs);
        // Woken by every change; held on while nothing this client lacks has changed.
        changed.wait_until (held, deadline, [&]
        {
            return stopping.load() || pollHasNews (*room, index, body, since, SteadyClock::now());
        });
        // Both counts are lowered before the refusal below can return, so that a refused poll
        // leaves none behind.
        --heldPollCount;
        --seat.heldPolls;
        // The lock was free during the wait, so the game may have been removed or the seat given a
        // new token.
        if (room->removed || seat.token != textField (body, "token"))
            return seatRefusal (body);
        now = SteadyClock::now();
        seat.lastSeen = now;
    }

    Reply reply;
    auto& out = reply.body;
    // A since that fits gets only the missing moves: at ply 12, since 10 sends the moves at
    // indexes 10 and 11. A since of 15 does not fit this game, so all 12 go out, and the since of
    // 0 in the reply marks the list as whole.
    const bool full = since <= 0 || since > room->ply() || illegal;
    json moves;
    const int ply = movesForReply (*room, index, full ? 0 : (int) since, illegal, moves);
    out["moves"] = moves;
    out["ply"] = ply;
    out["since"] = full ? 0 : since;
    out["turn"] = colourName (room->sideToMove());
    out["me"] = { { "rating", profileOf (seat.dev).rating } };
    out["rated"] = room->rated;
    out["drawOffer"] = drawOfferFor (*room, index);
    json firstMove = nullptr;
    if (room->firstMoveLimitRuns())
        firstMove = std::max (0LL, (long long) firstMoveMs
                                      - std::chrono::duration_cast<Millis> (now - room->firstMoveStart).count());
    out["clock"] = { { "white", clockLeft (*room, 0, now) }, { "black", clockLeft (*room, 1, now) },
                     { "running", room->clocksRun() ? colourName (room->sideToMove()) : "" },
                     { "firstMoveIn", firstMove } };
    const auto& other = room->seats[1 - index];
    if (other.taken)
    {
        const bool online = isOnline (other, now);
        long long claimIn = 0;
        if (! online && ! room->finished)
        {
            // While shownOnline is still set, the full claim time is counted from now. The result
            // is rounded up, so 1 ms left shows as 1 second and 0 appears only when the time is
            // over.
            const auto away = other.shownOnline ? now : other.awaySince;
            const auto left = std::chrono::duration_cast<Millis> (away + std::chrono::seconds (claimSeconds) - now).count();
            claimIn = std::max<long long> (0, (left + 999) / 1000);
        }
        out["opponent"] = { { "name", other.name }, { "rating", profileOf (other.dev).rating },
                            { "online", online }, { "claimIn", claimIn } };
    }
    long long chatSince = 0;
    if (! wholeChat)
        hasIntField (body, "chatSince", chatSince);
    json chat = json::array();
    const bool hideOther = other.taken && hasBlocked (seat.dev, other.dev);
    // This test must agree with the one in pollHasNews, or a poll could be released for a line
    // that is then not sent.
    for (const auto& line : room->chat)
        if (line.n > chatSince && ! (hideOther && line.from != (index == 0 ? "white" : "black")))
            chat.push_back ({ { "from", line.from }, { "text", line.text }, { "n", line.n } });
    out["chat"] = chat;
    if (room->finished)
    {
        out["result"] = { { "winner", room->winner }, { "reason", room->reason } };
        if (! room->rating.is_null())
            out["result"]["rating"] = room->rating;
    }
    return reply;
}

Reply StandInServer::Impl::move (const json& body)
{
    int index = 0;
    auto* room = findSeat (body, index);
    if (room == nullptr)
        return seatRefusal (body);
    long long ply = 0;
    const auto text = textField (body, "move");
    if (! hasIntField (body, "ply", ply) || text.empty())
        return failure (400, "A move needs \"ply\" and \"move\".");
    room->seats[index].lastSeen = SteadyClock::now();
    // A move sent again after its reply was lost is taken as done.
    if (ply >= 0 && ply < room->ply() && (ply % 2 == 0) == (index == 0))
    {
        // Seat 0 plays the even plies. When it sends ply 4 again at ply 5, the move is replayed on
        // a copy of the position before it and compared in canonical form, so another spelling of
        // the same move still counts and the room is not touched.
        ChessPosition before = room->positions[(size_t) ply];
        if (playCoordinateMove (before, text) == room->moves[(size_t) ply])
        {
            Reply reply;
            reply.body = { { "ply", room->ply() } };
            return reply;
        }
    }
    // A repeated ply with a different move ends here too. The reply carries the room's ply, from
    // which the client can see how far the game has gone.
    if (ply != room->ply())
    {
        auto reply = failure (409, "That move is out of step with the game.");
        reply.body["ply"] = room->ply();
        return reply;
    }
    Reply reply;
    playMoveAs (*room, index, text, reply);
    return reply;
}

Reply StandInServer::Impl::me (const json& body)
{
    const auto dev = textField (body, "dev");
    if (dev.empty())
        return failure (400, "Who are you? (\"dev\" is missing)");
    const auto& profile = profileOf (dev, textField (body, "name"));
    Reply reply;
    reply.body = { { "username", profile.name }, { "rating", profile.rating }, { "games", profile.games },
                   { "provisional", profile.games < 10 } };
    return reply;
}

Reply StandInServer::Impl::report (const json& body, bool block)
{
    int index = 0;
    auto* room = findSeat (body, index);
    if (room == nullptr)
        return seatRefusal (body);
    const auto& other = room->seats[1 - index];
    // A dev or name in the request wins over the seat's own. Each call adds an entry, even when
    // the same one is there already.
    const auto dev = textField (body, "dev", room->seats[index].dev);
    const auto name = textField (body, "name", room->seats[index].name);
    if (block)
        blockList.push_back ({ dev, name, room->code, other.dev, other.name });
    else
        reportList.push_back ({ dev, name, room->code, other.dev, other.name, textField (body, "reason") });
    notifyChange();
    return {};
}

// Sends the word to its endpoint. The caller must hold the lock through held, which wait and state
// give up while they sleep. The words after the seat lookup need a valid seat, so an unknown word
// gets 404 only with one, and the seat's refusal without.
Reply StandInServer::Impl::dispatch (std::unique_lock<std::mutex>& held, const std::string& word, const json& body, Hostility mode)
{
    const bool illegal = mode == Hostility::illegalMoves;
    const bool hold = repliesAsUsual (mode) || mode == Hostility::illegalMoves;
    int index = 0;
    if (word == "create") return create (body, illegal);
    if (word == "join") return join (body, illegal);
    if (word == "quick") return quick (body, illegal);
    if (word == "wait") return wait (held, body, hold);
    if (word == "cancel") return cancel (body);
    if (word == "resume") return resume (body, illegal);
    // With illegal moves a state poll is answered at once, although a wait in the same mode may
    // still be held.
    if (word == "state") return state (held, body, hold && ! illegal, illegal, mode == Hostility::wholeChat);
    if (word == "move") return move (body);
    if (word == "me") return me (body);
    if (word == "report") return report (body, false);
    if (word == "block") return report (body, true);
    auto* room = findSeat (body, index);
    if (room == nullptr)
        return seatRefusal (body);
    room->seats[index].lastSeen = SteadyClock::now();
    if (word == "resign") return resignAs (*room, index);
    if (word == "draw") return drawAction (*room, index, textField (body, "action"));
    if (word == "chat") return chatAs (*room, index, textField (body, "text"));
    return failure (404, "Unknown endpoint.");
}

} // namespace tavrel::server
