// The stand-in online-play server. The one translation unit that includes httplib's
// server declarations (its code comes compiled, from the system's library).

#include "server/stand_in_server.h"
#include "server/chess_rules.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace tavrel::server
{

namespace
{
    using json = nlohmann::json;
    using SteadyClock = std::chrono::steady_clock;
    using TimePoint = SteadyClock::time_point;
    using Millis = std::chrono::milliseconds;

    const char* const endpointWords[] = { "create", "join", "quick", "wait", "resume", "state", "move",
                                          "cancel", "me", "resign", "draw", "chat", "report", "block" };

    bool isEndpoint (const std::string& word)
    {
        return std::find (std::begin (endpointWords), std::end (endpointWords), word) != std::end (endpointWords);
    }

    std::string dumpJson (const json& value)
    {
        // Texts from clients may hold broken UTF-8: it is replaced, never thrown at.
        return value.dump (-1, ' ', false, json::error_handler_t::replace);
    }

    // Field readers: a missing field or one of another type gives the fallback.
    std::string textField (const json& body, const char* key, const std::string& fallback = {})
    {
        const auto it = body.find (key);
        return it != body.end() && it->is_string() ? it->get<std::string>() : fallback;
    }

    bool boolField (const json& body, const char* key, bool fallback)
    {
        const auto it = body.find (key);
        return it != body.end() && it->is_boolean() ? it->get<bool>() : fallback;
    }

    bool hasIntField (const json& body, const char* key, long long& out)
    {
        const auto it = body.find (key);
        if (it == body.end())
            return false;
        if (it->is_number_integer())
        {
            out = it->get<long long>();
            return true;
        }
        if (it->is_number_unsigned())
        {
            const auto value = it->get<unsigned long long>();
            if (value > (unsigned long long) INT32_MAX)
                return false;
            out = (long long) value;
            return true;
        }
        if (it->is_number_float())
        {
            const double value = it->get<double>();
            if (! std::isfinite (value) || std::floor (value) != value || std::fabs (value) > 1.0e9)
                return false;
            out = (long long) value;
            return true;
        }
        return false;
    }

    // The first `limit` characters of a UTF-8 text, with white space trimmed at both ends.
    std::string trimmedAndCut (const std::string& text, size_t limit)
    {
        const auto isSpace = [] (unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        size_t begin = 0, end = text.size();
        while (begin < end && isSpace ((unsigned char) text[begin])) ++begin;
        while (end > begin && isSpace ((unsigned char) text[end - 1])) --end;
        std::string out;
        size_t characters = 0;
        for (size_t i = begin; i < end; ++i)
        {
            const auto c = (unsigned char) text[i];
            if ((c & 0xC0) != 0x80 && characters++ == limit)
                break;
            out += (char) c;
        }
        while (! out.empty() && isSpace ((unsigned char) out.back())) out.pop_back();
        return out;
    }

    int sideIndex (int side) { return side == white ? 0 : 1; }
    int sideOfColour (const std::string& colour) { return colour == "white" ? white : colour == "black" ? black : 0; }

    struct Reply
    {
        int status = 200;
        json body = json::object();
    };

    Reply failure (int status, const std::string& message)
    {
        Reply reply;
        reply.status = status;
        reply.body = { { "message", message } };
        return reply;
    }

    struct Seat
    {
        bool taken = false;
        bool driven = false;               // played through the test API
        std::string dev, name, token;
        bool pinned = false, pinnedOnline = false;
        int heldPolls = 0;
        TimePoint lastSeen {};
        bool shownOnline = true;           // presence as last published
        TimePoint awaySince {};
        int lastOfferPly = -1;
    };

    struct Room
    {
        std::string code;
        bool rated = false;
        bool quick = false;
        Seat seats[2];                                 // White, Black
        std::vector<std::string> moves;
        std::vector<ChessPosition> positions { startPosition() };
        int drawOfferBy = 0;                           // side whose offer stands
        std::vector<ChatLine> chat;
        bool finished = false;
        std::string winner, reason;
        json rating;                                   // the result's "rating" object, or null
        long long clockMs[2] = { 0, 0 };               // as at turnStart
        TimePoint turnStart {};
        TimePoint firstMoveStart {};
        std::uint64_t createdOrder = 0;

        bool started() const { return seats[0].taken && seats[1].taken; }
        int ply() const { return (int) moves.size(); }
        const ChessPosition& position() const { return positions.back(); }
        int sideToMove() const { return position().sideToMove; }
        bool clocksRun() const { return started() && ! finished && ply() >= 2; }
        bool firstMoveLimitRuns() const { return started() && ! finished && ply() < 2; }
    };

    struct Ticket
    {
        std::string id, dev, name;
        bool rated = true;
        bool driven = false;
        TimePoint since {}, lastSeen {};
        int heldWaits = 0;
        bool matched = false;
        json match;                                     // the match reply for this player
    };

    struct Profile
    {
        std::string name;
        int rating = 1500;
        int games = 0;
    };

    const char* const roomWords[] = { "BISHOP", "KNIGHT", "ROOK", "QUEEN", "KING", "PAWN", "CASTLE",
                                      "GAMBIT", "FORK", "PIN", "TEMPO", "CHECK", "FILE", "RANK" };
}

struct StandInServer::Impl
{
    httplib::Server http;
    std::string host;
    int boundPort = 0;
    std::thread listenThread, tickerThread;
    std::atomic<bool> stopping { false };

    mutable std::mutex lock;
    std::condition_variable changed;    // any room, ticket or setting changed; or stopping

    // Settings (under lock).
    int longPollHoldMs = 20000, claimSeconds = 60, presenceTimeoutMs = 8000, firstMoveMs = 30000;
    int initialClockMs = 600000, ticketExpiryMs = 10000, slowReplyMs = 40000, trickleMs = 500;

    std::map<std::string, Hostility> hostility;
    std::atomic<int> stormCount { 0 };
    std::atomic<int> redirects { 0 };

    std::map<std::string, std::unique_ptr<Room>> roomsByCode;
    std::vector<std::string> roomOrder;
    std::map<std::string, std::pair<std::string, int>> seatsByToken;   // token -> room, side index
    std::vector<std::unique_ptr<Ticket>> tickets;
    std::map<std::string, Profile> profiles;
    std::vector<ReportRecord> reportList;
    std::vector<BlockRecord> blockList;
    std::map<std::string, std::vector<std::string>> requestBodies;
    std::map<std::string, int> requestCounts;
    int heldPollCount = 0;
    std::mt19937_64 rng { std::random_device {}() };

    // ------------------------------------------------------------ helpers (lock held)
    std::string randomHex (int digits)
    {
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (int i = 0; i < digits; ++i)
            out += hex[rng() % 16];
        return out;
    }

    std::string newRoomCode()
    {
        for (;;)
        {
            const auto word = roomWords[rng() % std::size (roomWords)];
            const auto code = std::string (word) + "-" + std::to_string (1000 + rng() % 9000);
            if (roomsByCode.count (code) == 0)
                return code;
        }
    }

    Profile& profileOf (const std::string& dev, const std::string& name = {})
    {
        auto& profile = profiles[dev];
        if (! name.empty())
            profile.name = name;
        return profile;
    }

    bool blockedEitherWay (const std::string& a, const std::string& b) const
    {
        for (const auto& block : blockList)
            if ((block.blockerDev == a && block.blockedDev == b) || (block.blockerDev == b && block.blockedDev == a))
                return true;
        return false;
    }

    bool hasBlocked (const std::string& blocker, const std::string& blocked) const
    {
        for (const auto& block : blockList)
            if (block.blockerDev == blocker && block.blockedDev == blocked)
                return true;
        return false;
    }

    void notifyChange() { changed.notify_all(); }

    Room& makeRoom (bool rated, bool quick)
    {
        auto room = std::make_unique<Room>();
        room->code = newRoomCode();
        room->rated = rated;
        room->quick = quick;
        room->clockMs[0] = room->clockMs[1] = initialClockMs;
        room->createdOrder = roomOrder.size();
        auto& ref = *room;
        roomOrder.push_back (room->code);
        roomsByCode[room->code] = std::move (room);
        return ref;
    }

    void seatPlayer (Room& room, int index, const std::string& dev, const std::string& name, bool driven)
    {
        auto& seat = room.seats[index];
        seat.taken = true;
        seat.driven = driven;
        seat.dev = dev;
        seat.name = name;
        seat.token = randomHex (32);
        seat.pinned = driven;
        seat.pinnedOnline = driven;
        seat.lastSeen = SteadyClock::now();
        seat.shownOnline = true;
        seatsByToken[seat.token] = { room.code, index };
        profileOf (dev, name);
        if (room.started())
            room.firstMoveStart = SteadyClock::now();
    }

    Room* findRoom (const std::string& code)
    {
        const auto it = roomsByCode.find (code);
        return it == roomsByCode.end() ? nullptr : it->second.get();
    }

    // The room and seat index of a request's "room" and "token", or null.
    Room* findSeat (const json& body, int& index)
    {
        const auto token = textField (body, "token");
        const auto it = seatsByToken.find (token);
        if (token.empty() || it == seatsByToken.end() || it->second.first != textField (body, "room"))
            return nullptr;
        index = it->second.second;
        return findRoom (it->second.first);
    }

    bool isOnline (const Seat& seat, TimePoint now) const
    {
        if (! seat.taken)
            return false;
        if (seat.pinned)
            return seat.pinnedOnline;
        return seat.heldPolls > 0 || now - seat.lastSeen < Millis (presenceTimeoutMs);
    }

    long long clockLeft (const Room& room, int index, TimePoint now) const
    {
        long long ms = room.clockMs[index];
        if (room.clocksRun() && sideIndex (room.sideToMove()) == index)
            ms -= std::chrono::duration_cast<Millis> (now - room.turnStart).count();
        return std::max (0LL, ms);
    }

    void endGame (Room& room, const std::string& winner, const std::string& reason)
    {
        if (room.finished)
            return;
        const auto now = SteadyClock::now();
        for (int i = 0; i < 2; ++i)
            room.clockMs[i] = clockLeft (room, i, now);
        room.finished = true;
        room.winner = winner;
        room.reason = reason;
        room.drawOfferBy = 0;
        room.rating = nullptr;
        const auto& whiteSeat = room.seats[0];
        const auto& blackSeat = room.seats[1];
        if (room.rated && reason != "aborted" && room.started() && whiteSeat.dev != blackSeat.dev)
        {
            auto& w = profileOf (whiteSeat.dev);
            auto& b = profileOf (blackSeat.dev);
            const double expectedWhite = 1.0 / (1.0 + std::pow (10.0, (b.rating - w.rating) / 400.0));
            const double scoreWhite = winner == "white" ? 1.0 : winner == "black" ? 0.0 : 0.5;
            const auto change = [] (const Profile& p, double score, double expected)
            { return (int) std::lround ((p.games < 10 ? 40.0 : 20.0) * (score - expected)); };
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

    // The end that a running game's timers have reached, checked now.
    void checkTimers (Room& room, TimePoint now)
    {
        if (room.finished || ! room.started())
            return;
        if (room.firstMoveLimitRuns() && now - room.firstMoveStart >= Millis (firstMoveMs))
            return endGame (room, "", "aborted");
        if (room.clocksRun())
        {
            const int toMove = room.sideToMove();
            if (clockLeft (room, sideIndex (toMove), now) <= 0)
                return endGame (room, hasOnlyKing (room.position(), -toMove) ? "" : colourName (-toMove),
                                hasOnlyKing (room.position(), -toMove) ? "timeout-insufficient" : "timeout");
        }
        for (int i = 0; i < 2; ++i)
        {
            auto& seat = room.seats[i];
            const bool online = isOnline (seat, now);
            if (online != seat.shownOnline)
            {
                seat.shownOnline = online;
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

    // "moves" for a reply to seat `index`: from `since` on, or with hostility the whole list
    // ending in an opponent move that is illegal in its position. Returns the ply it describes.
    int movesForReply (const Room& room, int index, int since, bool illegal, json& out)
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
        if (room.sideToMove() != mySide || room.moves.empty())
        {
            out.push_back (illegalMoveIn (room.position()));
            return room.ply() + 1;
        }
        out.back() = illegalMoveIn (room.positions[room.positions.size() - 2]);
        return room.ply();
    }

    json matchReply (Room& room, int index, bool illegal)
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

    int ticketWindow (const Ticket& ticket, TimePoint now) const
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds> (now - ticket.since).count();
        return (int) std::min<long long> (100 + 25 * seconds, 800);
    }

    json waitingReply (const Ticket& ticket, TimePoint now) const
    {
        int same = 0, other = 0;
        for (const auto& t : tickets)
            if (t.get() != &ticket && ! t->matched)
                ++(t->rated == ticket.rated ? same : other);
        return { { "status", "waiting" }, { "ticket", ticket.id }, { "window", ticketWindow (ticket, now) },
                 { "rated", ticket.rated }, { "samePool", same }, { "otherPool", other } };
    }

    void expireTickets (TimePoint now)
    {
        std::erase_if (tickets, [&] (const std::unique_ptr<Ticket>& t)
        {
            return ! t->driven && t->heldWaits == 0 && now - t->lastSeen >= Millis (ticketExpiryMs);
        });
    }

    // A quick-match request: paired with a waiting player, or queued. Returns the reply.
    json quickRequest (const std::string& dev, const std::string& name, bool rated, bool driven, bool illegal)
    {
        const auto now = SteadyClock::now();
        expireTickets (now);
        // The same player asking again: a match made meanwhile is handed over, else requeued.
        for (auto it = tickets.begin(); it != tickets.end(); ++it)
        {
            if ((*it)->dev == dev && (*it)->name == name)
            {
                if ((*it)->matched)
                {
                    auto match = (*it)->match;
                    tickets.erase (it);
                    return match;
                }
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
            const int window = std::max (ticketWindow (waiting, now), 100);
            if (std::abs (profileOf (waiting.dev).rating - myRating) > window)
                continue;
            auto& room = makeRoom (rated, true);
            seatPlayer (room, 0, waiting.dev, waiting.name, waiting.driven);
            seatPlayer (room, 1, dev, name, driven);
            waiting.matched = true;
            waiting.match = matchReply (room, 0, false);
            if (waiting.driven)
                tickets.erase (it);
            notifyChange();
            return matchReply (room, 1, illegal);
        }
        auto ticket = std::make_unique<Ticket>();
        ticket->id = "t" + randomHex (24);
        ticket->dev = dev;
        ticket->name = name;
        ticket->rated = rated;
        ticket->driven = driven;
        ticket->since = ticket->lastSeen = now;
        auto reply = waitingReply (*ticket, now);
        reply["status"] = "searching";
        tickets.push_back (std::move (ticket));
        notifyChange();
        return reply;
    }

    bool playMoveAs (Room& room, int index, const std::string& text, Reply& reply)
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
        ChessPosition after = room.position();
        const auto canonical = playCoordinateMove (after, text);
        if (canonical.empty())
        {
            reply = failure (400, "That move isn't legal.");
            reply.body["ply"] = room.ply();
            return false;
        }
        const int plyBefore = room.ply();
        if (plyBefore >= 2)
            room.clockMs[index] = clockLeft (room, index, now);
        room.turnStart = now;
        room.moves.push_back (canonical);
        room.positions.push_back (after);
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

    Reply drawAction (Room& room, int index, const std::string& action)
    {
        const auto now = SteadyClock::now();
        checkTimers (room, now);
        if (room.finished || ! room.started())
            return failure (409, room.finished ? "The game is over." : "Your opponent hasn't joined yet.");
        const int side = index == 0 ? white : black;
        auto& seat = room.seats[index];
        if (action == "offer")
        {
            if (room.drawOfferBy == -side)
            {
                endGame (room, "", "agreement");
                return {};
            }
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
            if (room.drawOfferBy == -side)
            {
                room.drawOfferBy = 0;
                notifyChange();
            }
            return {};
        }
        return failure (400, "Unknown draw action.");
    }

    Reply resignAs (Room& room, int index)
    {
        checkTimers (room, SteadyClock::now());
        if (room.finished)
            return failure (409, "The game is over.");
        if (! room.started() || room.ply() < 2)
            endGame (room, "", "aborted");
        else
            endGame (room, index == 0 ? "black" : "white", "resigned");
        return {};
    }

    Reply chatAs (Room& room, int index, const std::string& rawText)
    {
        const auto text = trimmedAndCut (rawText, 140);
        if (text.empty())
            return failure (400, "Empty chat line.");
        const int n = room.chat.empty() ? 1 : room.chat.back().n + 1;
        room.chat.push_back ({ n, index == 0 ? "white" : "black", text });
        notifyChange();
        Reply reply;
        reply.body = { { "n", n } };
        return reply;
    }

    // ------------------------------------------------------------ endpoints (lock held)
    Reply create (const json& body, bool illegal)
    {
        const auto dev = textField (body, "dev");
        const auto name = textField (body, "name");
        if (dev.empty())
            return failure (400, "Who are you? (\"dev\" is missing)");
        auto& room = makeRoom (boolField (body, "rated", false), false);
        seatPlayer (room, 0, dev, name, false);
        notifyChange();
        Reply reply;
        reply.body = matchReply (room, 0, illegal);
        reply.body.erase ("status");
        return reply;
    }

    Reply join (const json& body, bool illegal)
    {
        const auto dev = textField (body, "dev");
        const auto name = textField (body, "name");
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

    Reply quick (const json& body, bool illegal)
    {
        const auto dev = textField (body, "dev");
        if (dev.empty())
            return failure (400, "Who are you? (\"dev\" is missing)");
        Reply reply;
        reply.body = quickRequest (dev, textField (body, "name"), boolField (body, "rated", true), false, illegal);
        return reply;
    }

    Reply wait (std::unique_lock<std::mutex>& held, const json& body, bool hold)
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
            ++ticket->heldWaits;
            ++heldPollCount;
            const auto deadline = SteadyClock::now() + Millis (longPollHoldMs);
            changed.wait_until (held, deadline, [&]
            {
                auto* t = find();
                return stopping.load() || t == nullptr || t->matched;
            });
            --heldPollCount;
            ticket = find();
            if (ticket == nullptr)
                return reply;
            --ticket->heldWaits;
        }
        ticket->lastSeen = SteadyClock::now();
        if (ticket->matched)
        {
            reply.body = ticket->match;
            std::erase_if (tickets, [&] (const std::unique_ptr<Ticket>& t) { return t.get() == ticket; });
        }
        else
        {
            reply.body = waitingReply (*ticket, SteadyClock::now());
        }
        return reply;
    }

    Reply cancel (const json& body)
    {
        const auto id = textField (body, "ticket");
        std::erase_if (tickets, [&] (const std::unique_ptr<Ticket>& t) { return t->id == id; });
        notifyChange();
        return {};
    }

    Reply resume (const json& body, bool illegal)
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
                if (best == nullptr || seat.lastSeen < room->seats[bestIndex].lastSeen)
                {
                    best = room;
                    bestIndex = i;
                }
            }
        }
        profileOf (dev, textField (body, "name"));
        Reply reply;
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
    bool pollHasNews (const Room& room, int index, const json& body, long long since, TimePoint now) const
    {
        if (room.finished || since != room.ply())
            return true;
        long long chatSince = 0;
        hasIntField (body, "chatSince", chatSince);
        const auto& me = room.seats[index];
        const auto& other = room.seats[1 - index];
        for (const auto& line : room.chat)
            if (line.n > chatSince && ! (line.from != (index == 0 ? "white" : "black") && hasBlocked (me.dev, other.dev)))
                return true;
        if (other.taken)
        {
            if (! boolField (body, "knowsOpponent", false))
                return true;
            if (body.contains ("opponentOnline") && boolField (body, "opponentOnline", false) != isOnline (other, now))
                return true;
        }
        return textField (body, "drawOffer") != drawOfferFor (room, index);
    }

    static std::string drawOfferFor (const Room& room, int index)
    {
        const int side = index == 0 ? white : black;
        return room.drawOfferBy == side ? "you" : room.drawOfferBy == -side ? "them" : "";
    }

    Reply state (std::unique_lock<std::mutex>& held, const json& body, bool hold, bool illegal)
    {
        int index = 0;
        auto* room = findSeat (body, index);
        if (room == nullptr)
            return failure (404, "There's no such game.");
        long long since = 0;
        if (! hasIntField (body, "since", since))
            since = 0;
        auto& seat = room->seats[index];
        // "knowsResult" marks the client's resync: it is answered at once.
        const bool resync = body.contains ("knowsResult");
        auto now = SteadyClock::now();
        seat.lastSeen = now;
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
            --heldPollCount;
            --seat.heldPolls;
            now = SteadyClock::now();
            seat.lastSeen = now;
        }

        Reply reply;
        auto& out = reply.body;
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
                const auto away = other.shownOnline ? now : other.awaySince;
                const auto left = std::chrono::duration_cast<Millis> (away + std::chrono::seconds (claimSeconds) - now).count();
                claimIn = std::max<long long> (0, (left + 999) / 1000);
            }
            out["opponent"] = { { "name", other.name }, { "rating", profileOf (other.dev).rating },
                                { "online", online }, { "claimIn", claimIn } };
        }
        long long chatSince = 0;
        hasIntField (body, "chatSince", chatSince);
        json chat = json::array();
        const bool hideOther = other.taken && hasBlocked (seat.dev, other.dev);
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

    Reply move (const json& body)
    {
        int index = 0;
        auto* room = findSeat (body, index);
        if (room == nullptr)
            return failure (404, "There's no such game.");
        long long ply = 0;
        const auto text = textField (body, "move");
        if (! hasIntField (body, "ply", ply) || text.empty())
            return failure (400, "A move needs \"ply\" and \"move\".");
        room->seats[index].lastSeen = SteadyClock::now();
        // A move sent again after its reply was lost is taken as done.
        if (ply >= 0 && ply < room->ply() && (ply % 2 == 0) == (index == 0))
        {
            ChessPosition before = room->positions[(size_t) ply];
            if (playCoordinateMove (before, text) == room->moves[(size_t) ply])
            {
                Reply reply;
                reply.body = { { "ply", room->ply() } };
                return reply;
            }
        }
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

    Reply me (const json& body)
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

    Reply report (const json& body, bool block)
    {
        int index = 0;
        auto* room = findSeat (body, index);
        if (room == nullptr)
            return failure (404, "There's no such game.");
        const auto& other = room->seats[1 - index];
        const auto dev = textField (body, "dev", room->seats[index].dev);
        const auto name = textField (body, "name", room->seats[index].name);
        if (block)
            blockList.push_back ({ dev, name, room->code, other.dev, other.name });
        else
            reportList.push_back ({ dev, name, room->code, other.dev, other.name, textField (body, "reason") });
        notifyChange();
        return {};
    }

    Reply dispatch (std::unique_lock<std::mutex>& held, const std::string& word, const json& body, Hostility mode)
    {
        const bool illegal = mode == Hostility::illegalMoves;
        const bool hold = mode == Hostility::none || mode == Hostility::illegalMoves;
        int index = 0;
        if (word == "create") return create (body, illegal);
        if (word == "join") return join (body, illegal);
        if (word == "quick") return quick (body, illegal);
        if (word == "wait") return wait (held, body, hold);
        if (word == "cancel") return cancel (body);
        if (word == "resume") return resume (body, illegal);
        if (word == "state") return state (held, body, hold && ! illegal, illegal);
        if (word == "move") return move (body);
        if (word == "me") return me (body);
        if (word == "report") return report (body, false);
        if (word == "block") return report (body, true);
        auto* room = findSeat (body, index);
        if (room == nullptr)
            return failure (404, "There's no such game.");
        room->seats[index].lastSeen = SteadyClock::now();
        if (word == "resign") return resignAs (*room, index);
        if (word == "draw") return drawAction (*room, index, textField (body, "action"));
        if (word == "chat") return chatAs (*room, index, textField (body, "text"));
        return failure (404, "Unknown endpoint.");
    }

    // ------------------------------------------------------------ hostile replies
    // Waits up to `ms` unless the server stops; false when it stops.
    bool pause (int ms)
    {
        std::unique_lock held (lock);
        return ! changed.wait_for (held, Millis (ms), [&] { return stopping.load(); });
    }

    static json wrongTypes (const json& value)
    {
        switch (value.type())
        {
            case json::value_t::object:
            {
                json out = json::object();
                for (auto it = value.begin(); it != value.end(); ++it)
                    out[it.key()] = wrongTypes (it.value());
                return out;
            }
            case json::value_t::array:
            {
                json out = json::array();
                for (const auto& element : value)
                    out.push_back (wrongTypes (element));
                return out;
            }
            case json::value_t::string: return 12345;
            case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
            case json::value_t::null: return 0;
            default: return value.dump();      // numbers as their text
        }
    }

    static json markNumbers (const json& value, int& counter)
    {
        if (value.is_object())
        {
            json out = json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
                out[it.key()] = markNumbers (it.value(), counter);
            return out;
        }
        if (value.is_array())
        {
            json out = json::array();
            for (const auto& element : value)
                out.push_back (markNumbers (element, counter));
            return out;
        }
        if (value.is_number())
            return "@@number" + std::to_string (counter++) + "@@";
        return value;
    }

    static std::string outOfRange (const json& value)
    {
        static const char* const numbers[] = { "1e300", "-9223372036854775808", "99999999999999999999",
                                               "-1e300", "2147483648" };
        int counter = 0;
        auto text = dumpJson (markNumbers (value, counter));
        for (int i = 0; i < counter; ++i)
        {
            const auto marker = "\"@@number" + std::to_string (i) + "@@\"";
            const auto at = text.find (marker);
            if (at != std::string::npos)
                text.replace (at, marker.size(), numbers[i % std::size (numbers)]);
        }
        return text;
    }

    void render (const Reply& reply, Hostility mode, httplib::Response& res)
    {
        res.status = reply.status;
        auto text = dumpJson (reply.body);
        switch (mode)
        {
            case Hostility::notJson:
                res.status = 200;
                res.set_content ("<html><body><h1>Tavrel</h1>Down for maintenance.</body></html>", "text/html");
                return;
            case Hostility::nonObjectJson:
                res.status = 200;
                res.set_content ("[\"not\", \"an\", \"object\", 1, null]", "application/json");
                return;
            case Hostility::hugeBody:
            {
                json body = reply.body;
                auto padding = json::array();
                const std::string filler (80, 'x');
                for (int i = 0; i < 4096; ++i)
                    padding.push_back (filler);
                body["padding"] = std::move (padding);
                res.set_content (dumpJson (body), "application/json");
                return;
            }
            case Hostility::endlessBody:
                res.status = 200;
                res.set_chunked_content_provider ("application/json", [this] (size_t offset, httplib::DataSink& sink)
                {
                    if (stopping)
                        return false;
                    if (offset == 0)
                        return sink.write ("{\"padding\":\"", 12);
                    static const std::string chunk (4096, 'x');
                    if (! sink.write (chunk.data(), chunk.size()))
                        return false;
                    return pause (20);
                });
                return;
            case Hostility::deepNesting:
            {
                res.status = 200;
                std::string nested (100000, '[');
                nested.append (100000, ']');
                res.set_content (nested, "application/json");
                return;
            }
            case Hostility::slowReply:
                pause (slowReplyMsNow());
                res.set_content (text, "application/json");
                return;
            case Hostility::tricklingBody:
            {
                const int ms = trickleMsNow();
                res.set_content_provider (text.size(), "application/json",
                    [this, text, ms] (size_t offset, size_t, httplib::DataSink& sink)
                    {
                        if (offset > 0 && ! pause (ms))
                            return false;
                        return sink.write (text.data() + offset, 1);
                    });
                return;
            }
            case Hostility::wrongTypes:
                res.set_content (dumpJson (wrongTypes (reply.body)), "application/json");
                return;
            case Hostility::outOfRangeNumbers:
                res.set_content (outOfRange (reply.body), "application/json");
                return;
            case Hostility::disconnectBeforeBody:
                res.set_content_provider (text.size(), "application/json",
                    [] (size_t, size_t, httplib::DataSink&) { return false; });
                return;
            case Hostility::disconnectDuringBody:
                res.set_content_provider (text.size(), "application/json",
                    [text] (size_t offset, size_t, httplib::DataSink& sink)
                    {
                        if (offset > 0)
                            return false;
                        return sink.write (text.data(), std::max<size_t> (1, text.size() / 2));
                    });
                return;
            default:
                res.set_content (text, "application/json");
                return;
        }
    }

    int slowReplyMsNow() { std::lock_guard held (lock); return slowReplyMs; }
    int trickleMsNow() { std::lock_guard held (lock); return trickleMs; }

    Hostility modeForLocked (const std::string& word) const
    {
        if (const auto it = hostility.find (word); it != hostility.end())
            return it->second;
        if (const auto it = hostility.find (""); it != hostility.end())
            return it->second;
        return Hostility::none;
    }

    void handle (const httplib::Request& req, httplib::Response& res)
    {
        const std::string word = req.matches.size() > 1 ? req.matches[1].str() : "";
        if (! isEndpoint (word))
        {
            res.status = 404;
            res.set_content (R"({"message":"Unknown endpoint."})", "application/json");
            return;
        }
        // Counted and given its hostility in one step: a test that sees the count and then
        // changes the hostility knows which mode this request met.
        Hostility mode = Hostility::none;
        {
            std::lock_guard held (lock);
            auto& bodies = requestBodies[word];
            bodies.push_back (req.body);
            if (bodies.size() > 1000)
                bodies.erase (bodies.begin());
            ++requestCounts[word];
            mode = modeForLocked (word);
        }
        if (mode == Hostility::errorStorm)
        {
            if (stormCount++ % 2 == 0)
            {
                res.status = 500;
                res.set_content (R"({"message":"Internal server error"})", "application/json");
            }
            else
            {
                res.status = 429;
                res.set_header ("Retry-After", "1");
                res.set_content (R"({"message":"Too many requests"})", "application/json");
            }
            return;
        }
        if (mode == Hostility::redirect)
        {
            res.set_redirect ("http://127.0.0.1:" + std::to_string (boundPort) + "/redirected/" + word, 302);
            return;
        }
        Reply reply;
        const auto body = json::parse (req.body, nullptr, false);
        if (body.is_discarded() || ! body.is_object())
        {
            reply = failure (400, "The request must be a JSON object.");
        }
        else
        {
            std::unique_lock held (lock);
            try
            {
                reply = dispatch (held, word, body, mode);
            }
            catch (const std::exception& e)
            {
                reply = failure (500, e.what());
            }
        }
        // A hostile long-poll reply is not held; a short pause keeps a client that asks again
        // at once from spinning.
        if ((word == "state" || word == "wait") && mode != Hostility::none && mode != Hostility::slowReply)
            pause (50);
        render (reply, mode, res);
    }

    void tick()
    {
        std::unique_lock held (lock);
        while (! stopping)
        {
            const auto now = SteadyClock::now();
            for (auto& [code, room] : roomsByCode)
                checkTimers (*room, now);
            expireTickets (now);
            changed.wait_for (held, Millis (100), [&] { return stopping.load(); });
        }
    }

    void start (const std::string& bindHost, int port)
    {
        host = bindHost;
        http.new_task_queue = [] { return new httplib::ThreadPool (32); };
        http.set_keep_alive_timeout (2);
        http.set_payload_max_length (64 * 1024);
        http.set_read_timeout (5);
        http.set_write_timeout (5);
        http.Post (R"(/v1/online/([A-Za-z]+))", [this] (const httplib::Request& req, httplib::Response& res) { handle (req, res); });
        const auto redirected = [this] (const httplib::Request&, httplib::Response& res)
        {
            ++redirects;
            res.set_content (R"({"redirected":true})", "application/json");
        };
        http.Post (R"(/redirected/.*)", redirected);
        http.Get (R"(/redirected/.*)", redirected);
        http.set_error_handler ([] (const httplib::Request&, httplib::Response& res)
        {
            // Fills in only what no handler wrote: a hostile reply's own body stays as it is.
            if (res.body.empty() && ! res.has_header ("Content-Type") && ! res.has_header ("Location"))
                res.set_content (R"({"message":"Not found."})", "application/json");
        });
        if (port == 0)
            boundPort = http.bind_to_any_port (bindHost);
        else
            boundPort = http.bind_to_port (bindHost, port) ? port : -1;
        if (boundPort <= 0)
            throw std::runtime_error ("The stand-in server cannot listen on " + bindHost + ":" + std::to_string (port));
        listenThread = std::thread ([this] { http.listen_after_bind(); });
        // Ready when constructed, and a stop can no longer come before the accept loop runs.
        while (! http.is_running())
            std::this_thread::sleep_for (Millis (1));
        tickerThread = std::thread ([this] { tick(); });
    }

    void stop()
    {
        {
            std::lock_guard held (lock);
            stopping = true;
        }
        changed.notify_all();
        http.stop();
        if (listenThread.joinable())
            listenThread.join();
        if (tickerThread.joinable())
            tickerThread.join();
    }

    Room* seatOf (const std::string& code, const std::string& colour, int& index)
    {
        auto* room = findRoom (code);
        const int side = sideOfColour (colour);
        if (room == nullptr || side == 0 || ! room->seats[sideIndex (side)].taken)
            return nullptr;
        index = sideIndex (side);
        return room;
    }
};

// ------------------------------------------------------------------ public interface

StandInServer::StandInServer() : StandInServer ("127.0.0.1", 0) {}

StandInServer::StandInServer (const std::string& host, int port) : impl (std::make_unique<Impl>())
{
    impl->start (host, port);
}

StandInServer::~StandInServer() { impl->stop(); }

int StandInServer::port() const { return impl->boundPort; }

std::string StandInServer::baseUrl() const
{
    const auto host = impl->host == "0.0.0.0" || impl->host.empty() ? std::string ("127.0.0.1") : impl->host;
    return "http://" + host + ":" + std::to_string (impl->boundPort);
}

void StandInServer::setHostility (const std::string& endpoint, Hostility mode)
{
    std::lock_guard held (impl->lock);
    if (mode == Hostility::none)
        impl->hostility.erase (endpoint);
    else
        impl->hostility[endpoint] = mode;
    impl->notifyChange();
}

void StandInServer::clearHostility()
{
    std::lock_guard held (impl->lock);
    impl->hostility.clear();
}

int StandInServer::redirectHits() const { return impl->redirects.load(); }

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
#undef TAVREL_SETTING

std::string StandInServer::createRoom (const std::string& name, bool rated, const std::string& dev)
{
    std::lock_guard held (impl->lock);
    auto& room = impl->makeRoom (rated, false);
    impl->seatPlayer (room, 0, dev, name, true);
    impl->notifyChange();
    return room.code;
}

bool StandInServer::joinRoom (const std::string& code, const std::string& name, const std::string& dev)
{
    std::lock_guard held (impl->lock);
    auto* room = impl->findRoom (code);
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
    return textField (reply, "status") == "matched" ? textField (reply, "room") : std::string();
}

bool StandInServer::playMove (const std::string& code, const std::string& colour, const std::string& move)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
    Reply reply;
    return room != nullptr && impl->playMoveAs (*room, index, move, reply);
}

bool StandInServer::chat (const std::string& code, const std::string& colour, const std::string& text)
{
    std::lock_guard held (impl->lock);
    int index = 0;
    auto* room = impl->seatOf (code, colour, index);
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
    profile.rating = rating;
    profile.games = games;
    impl->notifyChange();
}

std::vector<std::string> StandInServer::rooms() const
{
    std::lock_guard held (impl->lock);
    return impl->roomOrder;
}

std::string StandInServer::latestRoom() const
{
    std::lock_guard held (impl->lock);
    return impl->roomOrder.empty() ? std::string() : impl->roomOrder.back();
}

RoomSnapshot StandInServer::room (const std::string& code) const
{
    std::lock_guard held (impl->lock);
    RoomSnapshot snapshot;
    auto* room = impl->findRoom (code);
    if (room == nullptr)
        return snapshot;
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
    const auto it = impl->requestBodies.find (endpoint);
    return it == impl->requestBodies.end() ? std::vector<std::string>() : it->second;
}

int StandInServer::requestCount (const std::string& endpoint) const
{
    std::lock_guard held (impl->lock);
    const auto it = impl->requestCounts.find (endpoint);
    return it == impl->requestCounts.end() ? 0 : it->second;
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
