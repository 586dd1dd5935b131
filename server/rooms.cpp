// A room's game as the stand-in runs it: seats and their tokens, moves checked by the
// project's rules, clocks, presence and the claim of an absent player's game, draws, chat,
// the end of the game and the ratings it moves.

#include "server/server_core.h"

#include <algorithm>
#include <cmath>

namespace tavrel::server
{

namespace
{
    // A room code pairs one of these 14 words with a four-digit number, which gives 126,000
    // possible codes.
    const char* const roomWords[] = { "BISHOP", "KNIGHT", "ROOK", "QUEEN", "KING", "PAWN", "CASTLE",
                                      "GAMBIT", "FORK", "PIN", "TEMPO", "CHECK", "FILE", "RANK" };
}

// Each pass draws one hex digit from `rng`, so the result has exactly `digits` characters; seat
// tokens are made here.
std::string StandInServer::Impl::randomHex (int digits)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i)
        out += hex[rng() % 16];
    return out;
}

std::string StandInServer::Impl::newRoomCode()
{
    // Draws again until the code is absent from `roomsByCode`, so a new room can't replace a live
    // one. The number runs from 1000 to 9999, as in "ROOK-4821".
    for (;;)
    {
        const auto word = roomWords[rng() % std::size (roomWords)];
        const auto code = std::string (word) + "-" + std::to_string (1000 + rng() % 9000);
        if (roomsByCode.count (code) == 0)
            return code;
    }
}

// An unknown `dev` gets a fresh profile at 1500 with no games. An empty name leaves the stored one
// alone, so `endGame` can look up ratings without wiping names. The reference stays valid when
// further profiles are added, since map nodes don't move.
Profile& StandInServer::Impl::profileOf (const std::string& dev, const std::string& name)
{
    auto& profile = profiles[dev];
    if (! name.empty())
        profile.name = name;
    return profile;
}

bool StandInServer::Impl::blockedEitherWay (const std::string& a, const std::string& b) const
{
    for (const auto& block : blockList)
        if ((block.blockerDev == a && block.blockedDev == b) || (block.blockerDev == b && block.blockedDev == a))
            return true;
    return false;
}

bool StandInServer::Impl::hasBlocked (const std::string& blocker, const std::string& blocked) const
{
    for (const auto& block : blockList)
        if (block.blockerDev == blocker && block.blockedDev == blocked)
            return true;
    return false;
}

Room& StandInServer::Impl::makeRoom (bool rated, bool quick)
{
    auto room = std::make_unique<Room>();
    room->code = newRoomCode();
    room->rated = rated;
    room->quick = quick;
    room->clockMs[0] = room->clockMs[1] = initialClockMs;
    // The size before the push, so the first room gets 0 and later ones count up in step with
    // `roomOrder`.
    room->createdOrder = roomOrder.size();
    // Taken before the move below empties `room`; the Room itself stays on the heap at the same
    // address.
    auto& ref = *room;
    roomOrder.push_back (room->code);
    roomsByCode[room->code] = std::move (room);
    return ref;
}

void StandInServer::Impl::seatPlayer (Room& room, int index, const std::string& dev, const std::string& name, bool driven)
{
    auto& seat = room.seats[index];
    seat.taken = true;
    seat.driven = driven;
    seat.dev = dev;
    seat.name = name;
    seat.token = randomHex (tokenLength);
    // A driven seat has no client polling for it, so its presence is pinned online instead of
    // being worked out from `lastSeen`.
    seat.pinned = driven;
    seat.pinnedOnline = driven;
    seat.lastSeen = SteadyClock::now();
    seat.shownOnline = true;
    seatsByToken[seat.token] = { room.code, index };
    profileOf (dev, name);
    // True once both seats are filled: the first-move limit counts from the second player's
    // arrival, not from the room's creation.
    if (room.started())
        room.firstMoveStart = SteadyClock::now();
}

Room* StandInServer::Impl::findRoom (const std::string& code)
{
    const auto it = roomsByCode.find (code);
    return it == roomsByCode.end() ? nullptr : it->second.get();
}

// The token must belong to the very room the request names. On null, `index` is left unset, and
// `seatRefusal` can then say why.
Room* StandInServer::Impl::findSeat (const json& body, int& index)
{
    const auto token = textField (body, "token");
    const auto it = seatsByToken.find (token);
    if (token.empty() || it == seatsByToken.end() || it->second.first != textField (body, "room"))
        return nullptr;
    index = it->second.second;
    return findRoom (it->second.first);
}

Reply StandInServer::Impl::seatRefusal (const json& body) const
{
    const auto code = textField (body, "room");
    const auto token = textField (body, "token");
    // Checked first, so a removed game answers 410 whatever token came with it.
    if (removedRooms.count (code) > 0)
        return failure (410, "That game was removed.");
    const auto seat = seatsByToken.find (token);
    const auto retired = retiredTokens.find (token);
    // A live token is refused with 403 when it seats its holder in another room, a retired one
    // when it once opened this room.
    if ((seat != seatsByToken.end() && seat->second.first != code) || (retired != retiredTokens.end() && retired->second == code))
        return failure (403, "That game belongs to another player.");
    return failure (404, "There's no such game.");
}

void StandInServer::Impl::retireToken (Room& room, int index)
{
    auto& seat = room.seats[index];
    // The old token must leave the map and be recorded as retired before `seat.token` is
    // overwritten, as the seat holds the text used as the key.
    seatsByToken.erase (seat.token);
    retiredTokens[seat.token] = room.code;
    seat.token = randomHex (tokenLength);
    seatsByToken[seat.token] = { room.code, index };
}

Room* StandInServer::Impl::seatOf (const std::string& code, const std::string& colour, int& index)
{
    auto* room = findRoom (code);
    const int side = sideOfColour (colour);
    // The zero side has to be caught here, because `sideIndex` would turn an unknown colour into
    // Black's seat.
    if (room == nullptr || side == 0 || ! room->seats[sideIndex (side)].taken)
        return nullptr;
    index = sideIndex (side);
    return room;
}

bool StandInServer::Impl::isOnline (const Seat& seat, TimePoint now) const
{
    if (! seat.taken)
        return false;
    if (seat.pinned)
        return seat.pinnedOnline;
    // A poll still being held counts as presence however long ago it arrived; without one, the
    // last sign of life must be younger than the timeout.
    return seat.heldPolls > 0 || now - seat.lastSeen < Millis (presenceTimeoutMs);
}

// `clockMs` is only brought up to date at moves and at the end, so the running side's time since
// `turnStart` is taken off here. With 600000 stored and 2500 ms gone, it gives 597500. The other
// side's clock, and both before ply 2, come back as stored.
long long StandInServer::Impl::clockLeft (const Room& room, int index, TimePoint now) const
{
    long long ms = room.clockMs[index];
    if (room.clocksRun() && sideIndex (room.sideToMove()) == index)
        ms -= std::chrono::duration_cast<Millis> (now - room.turnStart).count();
    return std::max (0LL, ms);
}

// The first ending stands: later calls return without touching the result or the ratings.
void StandInServer::Impl::endGame (Room& room, const std::string& winner, const std::string& reason)
{
    if (room.finished)
        return;
    const auto now = SteadyClock::now();
    // Clocks are frozen before `finished` is set, since `clockLeft` stops subtracting once the
    // game is over and the last turn's time would be lost.
    for (int i = 0; i < 2; ++i)
        room.clockMs[i] = clockLeft (room, i, now);
    room.finished = true;
    room.winner = winner;
    room.reason = reason;
    room.drawOfferBy = 0;
    room.rating = nullptr;
    const auto& whiteSeat = room.seats[0];
    const auto& blackSeat = room.seats[1];
    // Aborted games move no ratings, nor do games where both seats share one `dev`, which would
    // make `w` and `b` the same profile.
    if (room.rated && reason != "aborted" && room.started() && whiteSeat.dev != blackSeat.dev)
    {
        auto& w = profileOf (whiteSeat.dev);
        auto& b = profileOf (blackSeat.dev);
        // The Elo expectation: equal ratings give 0.5. Two 1500 players with under ten games each
        // use a factor of 40, so a White win gives 40 * 0.5 = 20, hence 1520 and 1480. From ten
        // games on the factor is 20.
        const double expectedWhite = 1.0 / (1.0 + std::pow (10.0, (b.rating - w.rating) / 400.0));
        const double scoreWhite = winner == "white" ? 1.0 : winner == "black" ? 0.0 : 0.5;
        const auto change = [] (const Profile& p, double score, double expected)
        { return (int) std::lround ((p.games < 10 ? 40.0 : 20.0) * (score - expected)); };
        // Both new ratings are computed before either profile is written, so each change rests on
        // the ratings before the game.
        const int whiteAfter = w.rating + change (w, scoreWhite, expectedWhite);
        const int blackAfter = b.rating + change (b, 1.0 - scoreWhite, 1.0 - expectedWhite);
        room.rating = { { "white", { { "before", w.rating }, { "after", whiteAfter } } },
                        { "black", { { "before", b.rating }, { "after", blackAfter } } } };
        w.rating = whiteAfter;
        b.rating = blackAfter;
        ++w.games;
        ++b.games;
    }
    notifyChange();
}

// Checks run in order: first-move limit, clock, then absence, and the first that applies ends the
// game. The action methods call this before acting, so a late move or resignation meets a game
// already over.
void StandInServer::Impl::checkTimers (Room& room, TimePoint now)
{
    if (room.finished || ! room.started())
        return;
    if (room.firstMoveLimitRuns() && now - room.firstMoveStart >= Millis (firstMoveMs))
        return endGame (room, "", "aborted");
    if (room.clocksRun())
    {
        const int toMove = room.sideToMove();
        // Running out of time loses, unless the opponent has only a king left; then there is no
        // winner and the game scores as a draw.
        if (clockLeft (room, sideIndex (toMove), now) <= 0)
            return endGame (room, hasOnlyKing (room.position(), -toMove) ? "" : colourName (-toMove),
                            hasOnlyKing (room.position(), -toMove) ? "timeout-insufficient" : "timeout");
    }
    // Both seats' presence is refreshed before any claim is judged, so the second loop never
    // compares a fresh state with a stale one.
    for (int i = 0; i < 2; ++i)
    {
        auto& seat = room.seats[i];
        const bool online = isOnline (seat, now);
        if (online != seat.shownOnline)
        {
            seat.shownOnline = online;
            // Absence counts from when it is noticed, not from the last contact. With the default
            // settings a claim falls due about 68 seconds after the player was last seen: 8 for
            // the timeout, then 60.
            if (! online)
                seat.awaySince = now;
            notifyChange();
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        const auto& seat = room.seats[i];
        // A claim needs a claimant: the absent player loses while the other one is there.
        if (! seat.shownOnline && room.seats[1 - i].shownOnline
            && now - seat.awaySince >= std::chrono::seconds (claimSeconds))
            return endGame (room, room.ply() >= 2 ? colourName (i == 0 ? black : white) : "",
                            room.ply() >= 2 ? "abandoned" : "aborted");
    }
}

bool StandInServer::Impl::playMoveAs (Room& room, int index, const std::string& text, Reply& reply)
{
    const auto now = SteadyClock::now();
    checkTimers (room, now);
    if (room.finished)
    {
        reply = failure (409, "The game is over.");
        return false;
    }
    if (! room.started())
    {
        reply = failure (409, "Your opponent hasn't joined yet.");
        return false;
    }
    const int side = index == 0 ? white : black;
    if (room.sideToMove() != side)
    {
        reply = failure (409, "It isn't your move.");
        reply.body["ply"] = room.ply();
        return false;
    }
    // The move is tried on a copy, so an illegal one leaves the room untouched.
    ChessPosition after = room.position();
    const auto canonical = playCoordinateMove (after, text);
    if (canonical.empty())
    {
        reply = failure (400, "That move isn't legal.");
        reply.body["ply"] = room.ply();
        return false;
    }
    const int plyBefore = room.ply();
    // The first two plies cost no clock time. The mover's time must be settled before `turnStart`
    // is reset and the move is added, while `clockLeft` still sees this side to move.
    if (plyBefore >= 2)
        room.clockMs[index] = clockLeft (room, index, now);
    room.turnStart = now;
    // Moves and positions grow together, so `positions` stays one longer than `moves`, with the
    // start position in front.
    room.moves.push_back (canonical);
    room.positions.push_back (after);
    // After White's first move the limit starts afresh, giving Black the full time for the reply.
    if (room.ply() == 1)
        room.firstMoveStart = now;
    if (room.drawOfferBy == -side)
        room.drawOfferBy = 0;                     // an offer is declined by moving
    const auto end = gameEndAfterMove (after);
    if (! end.reason.empty())
        endGame (room, end.winner, end.reason);
    notifyChange();
    reply = Reply {};
    reply.body = { { "ply", room.ply() } };
    return true;
}

Reply StandInServer::Impl::drawAction (Room& room, int index, const std::string& action)
{
    const auto now = SteadyClock::now();
    checkTimers (room, now);
    if (room.finished || ! room.started())
        return failure (409, room.finished ? "The game is over." : "Your opponent hasn't joined yet.");
    const int side = index == 0 ? white : black;
    auto& seat = room.seats[index];
    if (action == "offer")
    {
        // Offering while the opponent's offer stands amounts to accepting it.
        if (room.drawOfferBy == -side)
        {
            endGame (room, "", "agreement");
            return {};
        }
        // One offer per side per ply, even after a decline. `lastOfferPly` starts at -1, so an
        // offer at ply 0 passes.
        if (seat.lastOfferPly == room.ply())
            return failure (429, "You already offered a draw this move.");
        seat.lastOfferPly = room.ply();
        room.drawOfferBy = side;
        notifyChange();
        return {};
    }
    if (action == "accept")
    {
        if (room.drawOfferBy != -side)
            return failure (409, "There's no draw offer to accept.");
        endGame (room, "", "agreement");
        return {};
    }
    if (action == "decline")
    {
        // Declining when nothing is offered still succeeds, but changes nothing and wakes nobody.
        if (room.drawOfferBy == -side)
        {
            room.drawOfferBy = 0;
            notifyChange();
        }
        return {};
    }
    return failure (400, "Unknown draw action.");
}

Reply StandInServer::Impl::resignAs (Room& room, int index)
{
    checkTimers (room, SteadyClock::now());
    if (room.finished)
        return failure (409, "The game is over.");
    // Before both sides have moved, resigning only aborts the game: no winner and no rating
    // change.
    if (! room.started() || room.ply() < 2)
        endGame (room, "", "aborted");
    else
        endGame (room, index == 0 ? "black" : "white", "resigned");
    return {};
}

Reply StandInServer::Impl::chatAs (Room& room, int index, const std::string& rawText)
{
    // Trimming comes before the empty check, so a line of nothing but blanks is refused.
    const auto text = trimmedAndCut (rawText, 140);
    if (text.empty())
        return failure (400, "Empty chat line.");
    // Numbered from 1, one above the last line kept, so the numbers rise in the order the lines
    // were added.
    const int n = room.chat.empty() ? 1 : room.chat.back().n + 1;
    room.chat.push_back ({ n, colourOfIndex (index), text });
    notifyChange();
    Reply reply;
    reply.body = { { "n", n } };
    return reply;
}

} // namespace tavrel::server
