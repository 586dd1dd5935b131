// The stand-in's test API: hostile modes and timings set from a test, players driven
// through the same rules as the endpoints, and the state read back. Every call takes the
// server's lock and wakes the long polls that its change concerns.

#include "server/server_core.h"

#include <algorithm>

namespace tavrel::server
{

// Lets a test steer the running server, act as a player and read the state back. Changes are made
// directly on Impl, under the mutex that the request handlers use. The calls that drive a seat
// look it up by room code and colour, run the Impl action for it and reduce the outcome to a bool
// or a text. Readers return copies, which stay valid once the lock is released. The mutex is not
// recursive, so a member that holds it must not call another public member that locks.
void StandInServer::setHostility (const std::string& endpoint, Hostility mode)
{
    std::lock_guard held (impl->lock);
    // Erased, not stored as none: handle looks for the endpoint's own entry first, and a stored
    // none would shield it from the mode set for every endpoint.
    if (mode == Hostility::none)
        impl->hostility.erase (endpoint);
    else
        impl->hostility[endpoint] = mode;
    impl->notifyChange();
}

void StandInServer::clearHostility()
{
    std::lock_guard held (impl->lock);
    // A request copies its mode on arrival, so those already under way keep the one they met.
    impl->hostility.clear();
}

// Needs no lock, because the counter is atomic and the redirect handlers raise it without one.
int StandInServer::redirectHits() const { return impl->redirects.load(); }

void StandInServer::setHold (const std::string& endpoint, Hold hold)
{
    std::lock_guard held (impl->lock);
    // A stored Hold::none matches neither door, so it lifts the hold. The notification must
    // follow, since passDoor looks at the hold again only when woken.
    impl->holds[endpoint] = hold;
    impl->notifyChange();
}

int StandInServer::heldAtDoor (const std::string& endpoint) const
{
    std::lock_guard held (impl->lock);
    const auto it = impl->waitingAtDoor.find (endpoint);
    return it != impl->waitingAtDoor.end() ? it->second : 0;
}

// Makes one setter for each timing. Negative values become 0, so -5 is stored as 0, and the
// waiting threads are woken after the change.
#define TAVREL_SETTING(function, member) \
    void StandInServer::function (int value) { std::lock_guard held (impl->lock); impl->member = std::max (0, value); impl->notifyChange(); }
TAVREL_SETTING (setLongPollHoldMs, longPollHoldMs)
TAVREL_SETTING (setClaimSeconds, claimSeconds)
TAVREL_SETTING (setPresenceTimeoutMs, presenceTimeoutMs)
TAVREL_SETTING (setFirstMoveMs, firstMoveMs)
TAVREL_SETTING (setInitialClockMs, initialClockMs)
TAVREL_SETTING (setTicketExpiryMs, ticketExpiryMs)
TAVREL_SETTING (setSlowReplyMs, slowReplyMs)
TAVREL_SETTING (setTrickleMs, trickleMs)
TAVREL_SETTING (setTokenLength, tokenLength)
#undef TAVREL_SETTING

std::string StandInServer::createRoom (const std::string& name, bool rated, const std::string& dev)
{
    std::lock_guard held (impl->lock);
    auto& room = impl->makeRoom (rated, false);
    // Seat 0 is White and seat 1 is Black, here and in every snapshot.
    impl->seatPlayer (room, 0, dev, name, true);
    impl->notifyChange();
    return room.code;
}

bool StandInServer::joinRoom (const std::string& code, const std::string& name, const std::string& dev)
{
    std::lock_guard held (impl->lock);
    auto* room = impl->findRoom (code);
    // Everything is checked before the seat is touched, so a refused join changes nothing.
    if (room == nullptr || room->finished || room->seats[1].taken)
        return false;
    impl->seatPlayer (*room, 1, dev, name, true);
    impl->notifyChange();
    return true;
}

std::string StandInServer::quickMatch (const std::string& name, bool rated, const std::string& dev)
{
    std::lock_guard held (impl->lock);
    const auto reply = impl->quickRequest (dev, name, rated, true, false);
    // Any status other than "matched" gives the empty text, so a queued player is told apart from
    // a paired one by the result alone.
    return textField (reply, "status") == "matched" ? textField (reply, "room") : std::string();
}

bool StandInServer::playMove (const std::string& code, const std::string& colour, const std::string& move)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    Reply reply;
    // The index has meaning only when seatOf found a room, which the short-circuit ensures.
    // playMoveAs also fills a reply, which is dropped here because the bool says enough.
    return room != nullptr && impl->playMoveAs (*room, index, move, reply);
}

bool StandInServer::chat (const std::string& code, const std::string& colour, const std::string& text)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    // The action answers with a protocol status, and whatever is not 200 counts as refused.
    return room != nullptr && impl->chatAs (*room, index, text).status == 200;
}

bool StandInServer::offerDraw (const std::string& code, const std::string& colour)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    return room != nullptr && impl->drawAction (*room, index, "offer").status == 200;
}

bool StandInServer::answerDraw (const std::string& code, const std::string& colour, bool accept)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    return room != nullptr && impl->drawAction (*room, index, accept ? "accept" : "decline").status == 200;
}

bool StandInServer::resign (const std::string& code, const std::string& colour)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    return room != nullptr && impl->resignAs (*room, index).status == 200;
}

void StandInServer::setOnline (const std::string& code, const std::string& colour, bool online)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    if (auto* room = impl->seatOf (code, colour, index))
    {
        auto& seat = room->seats[index];
        seat.pinned = true;
        seat.pinnedOnline = online;
        seat.lastSeen = SteadyClock::now();
        // Checked here instead of waiting for the ticker's next pass, up to about 100 ms away, so
        // a timer that is already due acts before the call returns.
        impl->checkTimers (*room, SteadyClock::now());
        impl->notifyChange();
    }
}

void StandInServer::setClocks (const std::string& code, int whiteMs, int blackMs)
{
    std::lock_guard held (impl->lock);
    if (auto* room = impl->findRoom (code); room != nullptr && ! room->finished)
    {
        room->clockMs[0] = std::max (0, whiteMs);
        room->clockMs[1] = std::max (0, blackMs);
        // Restarts the running turn, so time already spent on it is not taken from the new value:
        // a clock set to 60000 after 20 s of thinking starts at 60000, not 40000.
        room->turnStart = SteadyClock::now();
        impl->notifyChange();
    }
}

std::string StandInServer::tokenOf (const std::string& code, const std::string& colour) const
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    return room != nullptr ? room->seats[index].token : std::string();
}

void StandInServer::setProfile (const std::string& dev, int rating, int games)
{
    std::lock_guard held (impl->lock);
    auto& profile = impl->profileOf (dev);
    // Both values are stored as given, without the clamping that the timings get.
    profile.rating = rating;
    profile.games = games;
    impl->notifyChange();
}

void StandInServer::removeRoom (const std::string& code)
{
    std::lock_guard held (impl->lock);
    auto* room = impl->findRoom (code);
    if (room == nullptr)
        return;
    // The tokens go while the room is still at hand, so none of them leads to a removed room.
    for (const auto& seat : room->seats)
        impl->seatsByToken.erase (seat.token);
    room->removed = true;
    // The room object is kept alive, not destroyed, so a thread that still refers to it while
    // waiting can wake and see the removed flag. The move leaves a null pointer in the map, and
    // the entry must be erased before the lock is released, because tick dereferences every room
    // there.
    impl->removedRoomStore.push_back (std::move (impl->roomsByCode[code]));
    impl->roomsByCode.erase (code);
    std::erase (impl->roomOrder, code);
    impl->removedRooms.insert (code);
    impl->notifyChange();
}

std::string StandInServer::takeOverSeat (const std::string& code, const std::string& colour)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    if (room == nullptr)
        return {};
    impl->retireToken (*room, index);
    impl->notifyChange();
    // Read after retireToken has run, so the caller gets the seat's new token and not the retired
    // one.
    return room->seats[index].token;
}

std::vector<std::string> StandInServer::rooms() const
{
    std::lock_guard held (impl->lock);
    return impl->roomOrder;
}

std::string StandInServer::latestRoom() const
{
    std::lock_guard held (impl->lock);
    // The check is needed because back() on an empty list is undefined. removeRoom takes codes out
    // of this list, so the result is the newest room that still exists.
    return impl->roomOrder.empty() ? std::string() : impl->roomOrder.back();
}

RoomSnapshot StandInServer::room (const std::string& code) const
{
    std::lock_guard held (impl->lock);
    RoomSnapshot snapshot;
    auto* room = impl->findRoom (code);
    if (room == nullptr)
        return snapshot;
    // One reading of the time serves both clocks and both presences, so the snapshot describes a
    // single instant.
    const auto now = SteadyClock::now();
    snapshot.exists = true;
    snapshot.room = room->code;
    snapshot.rated = room->rated;
    snapshot.quick = room->quick;
    snapshot.whiteName = room->seats[0].name;
    snapshot.blackName = room->seats[1].name;
    snapshot.whiteDev = room->seats[0].dev;
    snapshot.blackDev = room->seats[1].dev;
    snapshot.moves = room->moves;
    snapshot.turn = colourName (room->sideToMove());
    // 0 means that no offer stands, so it must not reach colourName.
    snapshot.drawOffer = room->drawOfferBy == 0 ? "" : colourName (room->drawOfferBy);
    snapshot.chat = room->chat;
    snapshot.finished = room->finished;
    snapshot.winner = room->winner;
    snapshot.reason = room->reason;
    snapshot.whiteClockMs = (int) impl->clockLeft (*room, 0, now);
    snapshot.blackClockMs = (int) impl->clockLeft (*room, 1, now);
    snapshot.whiteOnline = impl->isOnline (room->seats[0], now);
    snapshot.blackOnline = impl->isOnline (room->seats[1], now);
    return snapshot;
}

std::vector<std::string> StandInServer::moves (const std::string& code) const
{
    // Takes no lock here, because room() takes it and a second locking on this thread would
    // deadlock. An unknown room gives an empty list, just like a game without moves.
    return room (code).moves;
}

std::vector<ReportRecord> StandInServer::reports() const
{
    std::lock_guard held (impl->lock);
    return impl->reportList;
}

std::vector<BlockRecord> StandInServer::blocks() const
{
    std::lock_guard held (impl->lock);
    return impl->blockList;
}

std::vector<std::string> StandInServer::requests (const std::string& endpoint) const
{
    std::lock_guard held (impl->lock);
    // find is used instead of the index operator, so asking about an endpoint that was never
    // called adds no entry.
    const auto it = impl->requestBodies.find (endpoint);
    return it == impl->requestBodies.end() ? std::vector<std::string>() : it->second;
}

int StandInServer::requestCount (const std::string& endpoint) const
{
    std::lock_guard held (impl->lock);
    const auto it = impl->requestCounts.find (endpoint);
    return it == impl->requestCounts.end() ? 0 : it->second;
}

std::vector<int> StandInServer::requestTimesMs (const std::string& endpoint) const
{
    std::lock_guard held (impl->lock);
    const auto it = impl->requestTimes.find (endpoint);
    return it == impl->requestTimes.end() ? std::vector<int>() : it->second;
}

int StandInServer::heldPolls() const
{
    std::lock_guard held (impl->lock);
    return impl->heldPollCount;
}

int StandInServer::queuedPlayers() const
{
    std::lock_guard held (impl->lock);
    int count = 0;
    for (const auto& ticket : impl->tickets)
        count += ticket->matched ? 0 : 1;
    return count;
}

} // namespace tavrel::server
