#pragma once

// The stand-in server's state and the work done on it, shared by the files that make it:
//   rooms.cpp          a room's game: seats, moves, clocks, presence, draws, chat, the end, ratings
//   protocol.cpp       the endpoints, the quick-match queue and the long polls
//   hostile_modes.cpp  the replies of a server that misbehaves
//   test_api.cpp       driving players, timings and reading the state from a test
//   stand_in_server.cpp listening, one request's way through, the ticker, stopping
// Everything here runs under `lock` unless a function says otherwise.

#include "server/chess_rules.h"
#include "server/json_fields.h"
#include "server/stand_in_server.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
struct Response;
}

namespace tavrel::server
{

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using Millis = std::chrono::milliseconds;

inline int sideIndex (int side) { return side == white ? 0 : 1; }
inline int sideOfColour (const std::string& colour) { return colour == "white" ? white : colour == "black" ? black : 0; }
inline const char* colourOfIndex (int index) { return index == 0 ? "white" : "black"; }

// True for the modes whose replies come when the normal ones would, the long polls held:
// no mode, and the modes that bend only some fields of a whole reply.
inline bool repliesAsUsual (Hostility mode)
{
    return mode == Hostility::none || mode == Hostility::oddCosmeticFields || mode == Hostility::inflatedPly
        || mode == Hostility::wholeChat || mode == Hostility::created;
}

// An endpoint's answer before a hostile mode, if any, bends it.
struct Reply
{
    int status = 200;
    json body = json::object();
};

inline Reply failure (int status, const std::string& message)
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
    bool removed = false;                          // kept alive for the polls it still holds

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

struct StandInServer::Impl
{
    Impl();
    ~Impl();

    // ------------------------------------------------------------ the frame (stand_in_server.cpp)
    std::unique_ptr<httplib::Server> http;
    std::string host;
    int boundPort = 0;
    std::thread listenThread, tickerThread;
    std::atomic<bool> stopping { false };
    const TimePoint startedAt = SteadyClock::now();

    void start (const std::string& bindHost, int port);
    void stop();
    // The connection a request came on, told apart by its two ends.
    struct Connection
    {
        std::string clientAddress;
        int clientPort = -1;
        int serverPort = -1;
    };
    // One request, without `lock` held: counted, met by its hostile mode, carried out.
    void handle (const std::string& word, const std::string& requestBody, const Connection& connection,
                 httplib::Response& res);
    // The endpoint's answer to `body`: carried out, or the first answer to its "requestId".
    Reply carryOut (std::unique_lock<std::mutex>& held, const std::string& word, const json& body, Hostility mode);
    // Runs the rooms' timers and the tickets' expiry until the server stops.
    void tick();

    mutable std::mutex lock;
    std::condition_variable changed;    // any room, ticket or setting changed; or stopping
    void notifyChange() { changed.notify_all(); }

    // Settings.
    int longPollHoldMs = 20000, claimSeconds = 60, presenceTimeoutMs = 8000, firstMoveMs = 30000;
    int initialClockMs = 600000, ticketExpiryMs = 10000, slowReplyMs = 40000, trickleMs = 500;
    int tokenLength = 32;

    // What has been asked, per endpoint word: the bodies and when they came (milliseconds
    // of the server's own clock since it started).
    std::map<std::string, std::vector<std::string>> requestBodies;
    std::map<std::string, std::vector<int>> requestTimes;
    std::map<std::string, int> requestCounts;
    int heldPollCount = 0;

    // The first answers to requests that held a "requestId", by endpoint word and id, oldest
    // first in `answeredIdOrder`, which bounds them.
    std::map<std::string, Reply> answersById;
    std::deque<std::string> answeredIdOrder;

    // The holds a test set, per endpoint word, and how many requests or replies wait at each.
    std::map<std::string, Hold> holds;
    std::map<std::string, int> waitingAtDoor;
    // Waits while the endpoint's traffic is held at `side`, unless the server stops. No lock held.
    void passDoor (const std::string& word, Hold side);

    // ------------------------------------------------------------ rooms (rooms.cpp)
    std::map<std::string, std::unique_ptr<Room>> roomsByCode;
    std::vector<std::string> roomOrder;
    std::map<std::string, std::pair<std::string, int>> seatsByToken;   // token -> room, side index
    std::map<std::string, std::string> retiredTokens;                  // a seat's old token -> room
    std::set<std::string> removedRooms;
    std::vector<std::unique_ptr<Room>> removedRoomStore;
    std::map<std::string, Profile> profiles;
    std::vector<ReportRecord> reportList;
    std::vector<BlockRecord> blockList;
    std::mt19937_64 rng { std::random_device {}() };

    std::string randomHex (int digits);
    std::string newRoomCode();
    Profile& profileOf (const std::string& dev, const std::string& name = {});
    bool blockedEitherWay (const std::string& a, const std::string& b) const;
    bool hasBlocked (const std::string& blocker, const std::string& blocked) const;

    Room& makeRoom (bool rated, bool quick);
    void seatPlayer (Room& room, int index, const std::string& dev, const std::string& name, bool driven);
    Room* findRoom (const std::string& code);
    // The room and seat index of a request's "room" and "token", or null.
    Room* findSeat (const json& body, int& index);
    // Why a request's "room" and "token" name no seat: 410 for a removed game, 403 for a
    // token this server gave for another room or a seat since taken over, else 404.
    Reply seatRefusal (const json& body) const;
    // Gives a seat a new token; the old one is refused from then on.
    void retireToken (Room& room, int index);
    // The room and seat of a colour, for the test API; null when the seat is free.
    Room* seatOf (const std::string& code, const std::string& colour, int& index);

    bool isOnline (const Seat& seat, TimePoint now) const;
    long long clockLeft (const Room& room, int index, TimePoint now) const;
    void endGame (Room& room, const std::string& winner, const std::string& reason);
    // The end that a running game's timers have reached, checked now.
    void checkTimers (Room& room, TimePoint now);

    bool playMoveAs (Room& room, int index, const std::string& text, Reply& reply);
    Reply drawAction (Room& room, int index, const std::string& action);
    Reply resignAs (Room& room, int index);
    Reply chatAs (Room& room, int index, const std::string& rawText);

    // ------------------------------------------------------------ the protocol (protocol.cpp)
    std::vector<std::unique_ptr<Ticket>> tickets;

    // "moves" for a reply to seat `index`: from `since` on, or with hostility the whole list
    // ending in an opponent move that is illegal in its position. Returns the ply it describes.
    int movesForReply (const Room& room, int index, int since, bool illegal, json& out);
    json matchReply (Room& room, int index, bool illegal);
    int ticketWindow (const Ticket& ticket, TimePoint now) const;
    json waitingReply (const Ticket& ticket, TimePoint now) const;
    void expireTickets (TimePoint now);
    // A quick-match request: paired with a waiting player, or queued. Returns the reply.
    json quickRequest (const std::string& dev, const std::string& name, bool rated, bool driven, bool illegal);

    Reply create (const json& body, bool illegal);
    Reply join (const json& body, bool illegal);
    Reply quick (const json& body, bool illegal);
    Reply wait (std::unique_lock<std::mutex>& held, const json& body, bool hold);
    Reply cancel (const json& body);
    Reply resume (const json& body, bool illegal);
    // Does a poll with these client views get news at once?
    bool pollHasNews (const Room& room, int index, const json& body, long long since, TimePoint now) const;
    static std::string drawOfferFor (const Room& room, int index);
    // `wholeChat`: every chat line of the room, whatever the client's "chatSince".
    Reply state (std::unique_lock<std::mutex>& held, const json& body, bool hold, bool illegal, bool wholeChat);
    Reply move (const json& body);
    Reply me (const json& body);
    Reply report (const json& body, bool block);
    Reply dispatch (std::unique_lock<std::mutex>& held, const std::string& word, const json& body, Hostility mode);

    // ------------------------------------------------------------ hostile modes (hostile_modes.cpp)
    std::map<std::string, Hostility> hostility;
    std::atomic<int> stormCount { 0 };
    std::atomic<int> redirects { 0 };

    // The modes that answer without carrying the request out (an error storm, a
    // redirect, a status alone); true when `res` holds such an answer. No lock held.
    bool answerWithoutCarryingOut (const std::string& word, Hostility mode, httplib::Response& res);
    // Closes the request's connection without a byte of reply. No lock held.
    static void closeWithoutReply (const Connection& connection);
    // Writes the reply into `res`, bent by the mode. No lock held.
    void render (const Reply& reply, Hostility mode, httplib::Response& res);
    // Waits up to `ms` unless the server stops; false when it stops. No lock held.
    bool pause (int ms);
    // A setting read under `lock`, for code that does not hold it.
    int setting (const int& value) const;
};

} // namespace tavrel::server
