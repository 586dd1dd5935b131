#pragma once

// A stand-in for the maker's online-play server: it speaks the protocol that the online
// client in online/ reads and writes, on 127.0.0.1 with a port chosen by the
// system, for tests and for play on one machine or a local network.
//
// Every endpoint is POST /v1/online/<word> with a JSON object body; replies are JSON objects
// (written with nlohmann::json, not the framework's writer). Games are checked with the
// project's chess code (chess/position.h): a move is legal when movegen says so, and a game
// ends exactly where gameStatus ends it (checkmate, stalemate, fifty moves, bare kings).
// Repetition ends nothing, as in the project's own rules.
//
// Where the client leaves the server's behaviour open, the stand-in does this:
// - Room codes are WORD-NNNN ("BISHOP-7390"); a join reads the code in any case, spaces ignored.
//   The creator of a private game plays White, the friend Black; in a quick match the player
//   who waited plays White. Only players with the same rated choice, within the rating window
//   (100, growing by 25 a second of waiting up to 800), who have not blocked each other, meet.
// - A seat is its token: one device may take both seats (two instances on one machine). A quick
//   request from the same device and name replaces its own ticket, or hands over the match made
//   meanwhile. Tickets not waited on for 10 s expire ("expired").
// - Clocks: 10 minutes each, no increment. They run once both sides have moved; before that each
//   side's first move is due within 30 s ("firstMoveIn"), else the game is "aborted". A flag
//   gives "timeout", or "timeout-insufficient" without a winner when the other side has only
//   its king (the rules' own notion of too little material).
// - Presence: a seat is online while its poll is held or within 8 s of its last request. An
//   absent player's opponent sees "claimIn" count down 60 s from when the server saw them go;
//   then the present player wins "abandoned" ("aborted" before both sides moved). While both
//   are away nothing is claimed.
// - Resigning before both sides have moved aborts the game. One draw offer per seat and ply
//   (429 after that); offering while the other's offer stands, or accepting it, is "agreement";
//   a move declines the offer that was made to the mover.
// - Moves: the promotion letter may be left out (a queen); the rules promote to a queen only,
//   so another letter is illegal. A move sent again with its old ply is answered 200.
//   Statuses: 400 for a malformed body or an illegal move, 403 for a token that this server gave
//   for another room or for a seat since taken over (takeOverSeat), 404 for an unknown room,
//   token, code or resumable game, 409 for a move out of turn or step, a finished game or a full
//   room, 410 for a removed game (removeRoom), 429 for a second draw offer in one ply. Every
//   failure carries a "message".
// - "state" is held until the client lacks something (moves after "since", chat after
//   "chatSince", an opponent it does not know or whose presence differs from its
//   "opponentOnline", another "drawOffer", the result) or the hold ends (20 s). A body holding
//   "knowsResult" (the client's resync) is answered at once with the whole game, and so is a
//   "since" beyond the server's ply. "wait" is held until a match or the hold's end.
// - Chat lines are trimmed, cut to 140 characters and numbered from 1 in each room; a reader
//   who blocked the writer does not get the writer's lines.
// - Ratings: Elo from 1500, K 40 over the first 10 rated games (provisional), 20 after; an
//   aborted game, or one between two seats of one device, changes no rating.
// - A request that holds a "requestId" (a text) is carried out once: the same id on the same
//   endpoint again gets the first answer back, and nothing is done twice (a client sending again
//   a request whose reply it lost). The long polls ("state", "wait") read only and keep no ids.
// - A cancel of a ticket that was matched meanwhile answers with the match ("status" "matched"),
//   so that the one who cancelled can give the seat up at once.
// - Games, profiles, reports and blocks live in memory only.
//
// Thread safety: every member function may be called from any thread while requests run.
// The test API acts on the server's state directly, under the same lock as the endpoints,
// and wakes the long polls that its change concerns.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavrel::server
{

// A way for an endpoint to misbehave; see setHostility.
enum class Hostility { none, notJson, nonObjectJson, hugeBody, endlessBody, deepNesting, slowReply,
                       tricklingBody, wrongTypes, outOfRangeNumbers, illegalMoves,
                       disconnectBeforeBody, disconnectDuringBody, redirect, errorStorm,
                       oddCosmeticFields, inflatedPly, wholeChat, created, noContent,
                       replyLost, requestLost, refusal, notNow, gone, serverError };

// Where a test holds an endpoint's traffic (setHold): its requests before they are carried
// out, or its replies after, until the hold is lifted.
enum class Hold { none, requests, replies };

// A chat line as the server holds it.
struct ChatLine
{
    int n = 0;              // line number in the room, from 1
    std::string from;       // "white" or "black"
    std::string text;
};

// A report received on /v1/online/report.
struct ReportRecord
{
    std::string reporterDev, reporterName;
    std::string room;
    std::string reportedDev, reportedName;   // empty when the seat was free
    std::string reason;
};

// A block received on /v1/online/block.
struct BlockRecord
{
    std::string blockerDev, blockerName;
    std::string room;
    std::string blockedDev, blockedName;
};

// A copy of one room.
struct RoomSnapshot
{
    bool exists = false;
    std::string room;
    bool rated = false;
    bool quick = false;                       // made by the quick match ("kind" "match")
    std::string whiteName, blackName;         // empty while the seat is free
    std::string whiteDev, blackDev;
    std::vector<std::string> moves;           // coordinate texts, first move first
    std::string turn;                         // "white" or "black"
    std::string drawOffer;                    // colour whose offer stands, or empty
    std::vector<ChatLine> chat;
    bool finished = false;
    std::string winner;                       // "white", "black" or empty
    std::string reason;                       // the end's reason word, empty while it runs
    int whiteClockMs = 0, blackClockMs = 0;   // as they stand now
    bool whiteOnline = false, blackOnline = false;
};

class StandInServer
{
public:
    // Listens on 127.0.0.1 with a port chosen by the system; ready when constructed.
    StandInServer();
    // Listens on `host` (e.g. "0.0.0.0" for a local network) and `port` (0: chosen by the
    // system). Throws std::runtime_error when the address cannot be bound.
    StandInServer (const std::string& host, int port);
    // Stops and joins every thread promptly, even with long polls, slow or endless replies held.
    ~StandInServer();

    StandInServer (const StandInServer&) = delete;
    StandInServer& operator= (const StandInServer&) = delete;

    int port() const;
    std::string baseUrl() const;     // "http://127.0.0.1:<port>" (the bound host for another interface)

    // ------------------------------------------------------------ hostile modes
    // endpoint is the last path word ("state", "move", "quick", ...) or "" for every endpoint.
    // An endpoint's own mode wins over the mode for every endpoint; Hostility::none clears the
    // setting made for that word. errorStorm, redirect, requestLost and the four that answer a
    // status alone (refusal, notNow, gone, serverError) do not carry the request out; every
    // other mode carries it out and then misbehaves in its reply (a hostile "state" reply is
    // not held as a long poll but comes after 50 ms; slowReply waits its own time). The modes:
    //   notJson               200, "text/html", a body that is no JSON
    //   nonObjectJson         200, a JSON array
    //   hugeBody              the normal reply plus a "padding" array: over 256 KiB of valid JSON
    //   endlessBody           200, chunked, a JSON text that never ends until the client goes
    //   deepNesting           200, 100000 nested arrays
    //   slowReply             the normal reply after slowReplyMs (40 s by default), interruptible
    //   tricklingBody         the normal reply, one byte every trickleMs (500 ms by default)
    //   wrongTypes            the normal reply with every number as a string, every string as a
    //                         number, every boolean as a string, null as 0
    //   outOfRangeNumbers     the normal reply with its numbers 1e300, -9223372036854775808,
    //                         99999999999999999999, -1e300, 2147483648 in turn
    //   illegalMoves          every "moves" list ends with a move of the opponent (of the one
    //                         who asks) that is illegal in its position
    //   disconnectBeforeBody  headers with a Content-Length, then the connection closes
    //   disconnectDuringBody  headers and half of the body, then the connection closes
    //   redirect              302 to http://127.0.0.1:<port>/redirected/<word>, which answers
    //                         any method with 200 {"redirected":true} (counted: redirectHits)
    //   errorStorm            500 and 429 (with Retry-After) in turn, on every request
    //   oddCosmeticFields     the normal reply with every field that only decorates the game odd
    //                         and those that define it (moves, plies, turn, tokens, rooms,
    //                         colours, statuses, tickets, the winner) untouched: names of 40
    //                         characters holding a tab, negative clocks and first-move limits,
    //                         "claimIn" over a day, ratings, games and pool counts out of range,
    //                         chat lines whose "text" and "from" are no texts (their "n" kept),
    //                         flags and words of the wrong type
    //   inflatedPly           the normal reply with its "ply" 5000 higher
    //   wholeChat             a "state" reply with every chat line of the room, whatever the
    //                         client's "chatSince" (other endpoints answer as usual)
    //   created               201 in place of 200, with the normal body
    //   noContent             204 in place of 200, with no body at all
    //   replyLost             carries the request out, then closes the connection without a byte
    //                         of reply: taken, and the client hears nothing
    //   requestLost           closes the connection without a byte and without carrying anything out
    //   refusal, notNow, gone, serverError
    //                         400, 429, 410 and 500 with a "message", nothing carried out
    // The modes that do not name a status keep the endpoint's own (200, or its 4xx).
    void setHostility (const std::string& endpoint, Hostility mode);
    void clearHostility();                       // every endpoint back to normal
    int redirectHits() const;                    // requests that reached /redirected/...

    // ------------------------------------------------------------ holding traffic, for races
    // Holds the requests on `endpoint` (the last path word) at the door until the hold is
    // lifted (Hold::none): they are carried out then, on the state the server holds by then.
    // Or holds their replies, the requests carried out, until lifted. Either way a test puts
    // the answers in the order it needs, without timing. Requests held when the server stops
    // are let go.
    void setHold (const std::string& endpoint, Hold hold);
    int heldAtDoor (const std::string& endpoint) const;   // requests or replies waiting now

    // ------------------------------------------------------------ timings for tests
    void setLongPollHoldMs (int ms);             // "state" and "wait" hold at most this (20000)
    void setClaimSeconds (int seconds);          // an absent player loses after this (60)
    void setPresenceTimeoutMs (int ms);          // no poll for this long: offline (8000)
    void setFirstMoveMs (int ms);                // each side's first move within this (30000), else aborted
    void setInitialClockMs (int ms);             // each side's clock in new games (600000, no increment)
    void setTicketExpiryMs (int ms);             // a quick ticket not waited on for this long expires (10000)
    void setSlowReplyMs (int ms);                // slowReply's wait (40000)
    void setTrickleMs (int ms);                  // tricklingBody's pause between bytes (500)
    void setTokenLength (int characters);        // the length of the seats' tokens given from now on (32)

    // ------------------------------------------------------------ driving a player
    // Players driven from here are seats like any other; they count as online until
    // setOnline says otherwise. `colour` is "white" or "black". A call that the protocol
    // would refuse returns false (or the empty text) and changes nothing.

    // A driven player creates a private game as White; returns its room code.
    std::string createRoom (const std::string& name = "Stand-in", bool rated = false,
                            const std::string& dev = "stand-in-player");
    // A driven player takes the free seat (Black) of a created room.
    bool joinRoom (const std::string& room, const std::string& name = "Stand-in",
                   const std::string& dev = "stand-in-player");
    // A driven player asks for a quick match: paired at once with a waiting player of the
    // same rated choice (the waiting one plays White) and the room is returned, or queued
    // (its ticket never expires) and "" returned; latestRoom() names the room once paired.
    std::string quickMatch (const std::string& name = "Stand-in", bool rated = true,
                            const std::string& dev = "stand-in-player");
    bool playMove (const std::string& room, const std::string& colour, const std::string& move);
    bool chat (const std::string& room, const std::string& colour, const std::string& text);
    bool offerDraw (const std::string& room, const std::string& colour);
    bool answerDraw (const std::string& room, const std::string& colour, bool accept);
    bool resign (const std::string& room, const std::string& colour);
    // Pins a seat's presence; the real clients' seats follow their polls until pinned.
    void setOnline (const std::string& room, const std::string& colour, bool online);
    // Sets both clocks as they stand now (the running one runs on from here).
    void setClocks (const std::string& room, int whiteMs, int blackMs);
    // A seat's token, to make requests as that seat.
    std::string tokenOf (const std::string& room, const std::string& colour) const;
    // A player's profile (created at 1500, 0 games, provisional below 10 rated games).
    void setProfile (const std::string& dev, int rating, int games);
    // The game is gone: every request naming it is answered 410 from now on.
    void removeRoom (const std::string& room);
    // Another player takes the seat over with a new token, which is returned; the old
    // token is answered 403 from now on. Empty when the seat is free.
    std::string takeOverSeat (const std::string& room, const std::string& colour);

    // ------------------------------------------------------------ reading
    std::vector<std::string> rooms() const;           // room codes, oldest first
    std::string latestRoom() const;                   // the room made last, or ""
    RoomSnapshot room (const std::string& room) const;
    std::vector<std::string> moves (const std::string& room) const;
    std::vector<ReportRecord> reports() const;
    std::vector<BlockRecord> blocks() const;
    // The bodies received on an endpoint, oldest first (at most the last 1000), as sent.
    std::vector<std::string> requests (const std::string& endpoint) const;
    int requestCount (const std::string& endpoint) const;
    // When the requests on an endpoint arrived, oldest first (at most the last 1000), in
    // milliseconds of the server's own clock since it started.
    std::vector<int> requestTimesMs (const std::string& endpoint) const;
    int heldPolls() const;                            // "state" and "wait" requests held now
    int queuedPlayers() const;                        // quick-match tickets waiting

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tavrel::server
