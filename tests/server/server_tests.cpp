// The stand-in online-play server, spoken to over 127.0.0.1 with httplib's client (and a raw
// socket where the bytes on the wire are the point): the lobby, a game to its end by the
// project's rules, the in-game actions, the long poll, the timers and every hostile mode.

#include "server/chess_rules.h"
#include "server/stand_in_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <thread>

namespace
{
using namespace tavrel;
using namespace tavrel::server;
using json = nlohmann::json;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// With no reply the body stays JSON null, which is not the same as discarded. Reading a key with
// [] from a const Answer requires that the key is there, so check the status or the type first
// where a reply may lack it.
struct Answer
{
    int status = 0;          // 0: no reply
    json body;               // discarded when the body is no JSON
    std::string text;
};

// One client as the plug-in would be: its device and name, POSTing JSON objects.
struct Player
{
    // The 30 s read timeout is longer than the longest hold these tests set for a Player's poll
    // (15 s), so a held poll ends by the server's answer and not by the client giving up.
    Player (const StandInServer& server, std::string devIn, std::string nameIn)
        : client (server.baseUrl()), dev (std::move (devIn)), name (std::move (nameIn))
    {
        client.set_read_timeout (30, 0);
    }

    // Sends the body to the endpoint named by word. A transport failure comes back as status 0
    // instead of failing the test here, so the caller decides what it means.
    Answer post (const std::string& word, json body)
    {
        const auto result = client.Post (("/v1/online/" + word).c_str(), body.dump(), "application/json");
        Answer answer;
        if (! result)
            return answer;
        answer.status = result->status;
        answer.text = result->body;
        // The last argument turns exceptions off: text that is no JSON gives a discarded value,
        // which the hostile-mode tests look for with is_discarded().
        answer.body = json::parse (result->body, nullptr, false);
        return answer;
    }

    // The lobby's requests name the player by device. Keys in extra are merged last, so they can
    // add to or replace the two standard ones.
    json identity (json extra = json::object()) const
    {
        json body = { { "dev", dev }, { "name", name } };
        body.update (extra);
        return body;
    }

    // Requests inside a game name the seat by room and token, both empty until take() has stored
    // them. Passing the result to identity() gives a body with all four keys, as "report" and
    // "block" are sent.
    json game (json extra = json::object()) const
    {
        json body = { { "room", room }, { "token", token } };
        body.update (extra);
        return body;
    }

    // Keeps the seat from a create, join or match reply, which must be a JSON object. A missing
    // key leaves an empty string. A second call replaces the first seat, so later game() bodies
    // speak for the new room.
    void take (const Answer& match)
    {
        room = match.body.value ("room", "");
        token = match.body.value ("token", "");
    }

    // Asks for what is new since a given ply. The other fields tell the server what the client
    // already shows; when they agree with the game and there are no newer moves or chat lines, the
    // server holds the poll. Override one through extra, such as "knowsOpponent" false, to be
    // answered at once.
    Answer poll (int since, json extra = json::object())
    {
        json body = game ({ { "since", since }, { "chatSince", 0 }, { "knowsOpponent", true },
                            { "opponentOnline", true }, { "drawOffer", "" } });
        body.update (extra);
        return post ("state", body);
    }

    // ply is the number of moves already played, not the number of this one: White's first move
    // goes out with 0 and the reply says 1.
    Answer move (int ply, const std::string& text) { return post ("move", game ({ { "ply", ply }, { "move", text } })); }

    // Open to the tests, since the redirect test switches following on and off. While a Player's
    // request is held on another thread, the tests act through the server or another Player until
    // it has returned.
    httplib::Client client;
    std::string dev, name, room, token;
};

// The bytes a raw POST gets back until the server closes, maxBytes arrive or timeoutMs pass.
struct RawReply
{
    std::string bytes;
    // Set only when recv reports an orderly end. It stays false when rawPost stops by itself at
    // maxBytes or at the deadline, which is how an endless body is told from a finished one.
    bool closedByServer = false;
    std::chrono::milliseconds took {};
};

// Speaks HTTP by hand, because httplib's client would hide a cut or missing body behind a failed
// result. A failed connect returns an empty reply with zero time. The byte limit is tested between
// reads, so up to one buffer more than maxBytes can come back.
RawReply rawPost (int port, const std::string& path, const std::string& body, size_t maxBytes = 1 << 20,
                  int timeoutMs = 10000)
{
    RawReply reply;
    const auto start = SteadyClock::now();
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (::connect (fd, (sockaddr*) &address, sizeof address) != 0)
    {
        ::close (fd);
        return reply;
    }
    // "Connection: close" asks the server to end the connection after its reply; without it a
    // complete reply would leave the loop below waiting for its deadline.
    const auto request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         "Connection: close\r\nContent-Length: " + std::to_string (body.size()) + "\r\n\r\n" + body;
    (void) ::send (fd, request.data(), request.size(), MSG_NOSIGNAL);
    // A receive timeout of 100 ms lets the loop look at its deadline regularly even when the
    // server sends nothing.
    timeval tick { 0, 100 * 1000 };
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    char buffer[65536];
    while (reply.bytes.size() < maxBytes && SteadyClock::now() - start < std::chrono::milliseconds (timeoutMs))
    {
        // Zero is the server's orderly close. A negative result, as when the 100 ms pass without
        // data, adds nothing and the loop tries again until its deadline.
        const auto n = ::recv (fd, buffer, sizeof buffer, 0);
        if (n == 0)
        {
            reply.closedByServer = true;
            break;
        }
        if (n > 0)
            reply.bytes.append (buffer, (size_t) n);
    }
    ::close (fd);
    reply.took = std::chrono::duration_cast<std::chrono::milliseconds> (SteadyClock::now() - start);
    return reply;
}

// The blank line that ends the headers is kept.
std::string headersOf (const RawReply& reply) { return reply.bytes.substr (0, reply.bytes.find ("\r\n\r\n") + 4); }
std::string bodyOf (const RawReply& reply)
{
    // Without a blank line there is no body yet, so the result is empty. The bytes are not
    // decoded: a chunked body would still have its chunk sizes in it.
    const auto at = reply.bytes.find ("\r\n\r\n");
    return at == std::string::npos ? std::string() : reply.bytes.substr (at + 4);
}

// Waits for something another thread brings about, looking every 10 ms, and returns as soon as it
// holds. Tests use it instead of a fixed sleep, so a slow machine costs time but not the result.
template <typename Condition>
bool eventually (Condition condition, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = SteadyClock::now() + limit;
    while (SteadyClock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (10ms);
    }
    // One last look after the limit, for a condition that came true during the final sleep.
    return condition();
}

// GoogleTest builds a new fixture for each test, so each has its own server with no rooms, ratings
// or hostile modes left from another. Players and futures are locals of the test body and are gone
// before the server is destroyed.
class StandIn : public ::testing::Test
{
protected:
    // A short hold keeps polls with nothing new from slowing the tests. A test that has to catch a
    // poll while it is held raises this first.
    void SetUp() override { server.setLongPollHoldMs (300); }

    StandInServer server;
};

// ---------------------------------------------------------------- the lobby and a game

TEST_F (StandIn, PrivateGameFromCreateAndJoinToCheckmate)
{
    Player ann (server, "aaaa", "Ann"), bo (server, "bbbb", "Bo");
    const auto created = ann.post ("create", ann.identity ({ { "rated", false } }));
    ASSERT_EQ (created.status, 200);
    EXPECT_EQ (created.body["colour"], "white");
    EXPECT_FALSE (created.body.contains ("opponent")) << "the client waits for its friend when no opponent is named";
    ann.take (created);
    ASSERT_FALSE (ann.room.empty());

    // The friend types the code in lower case with spaces; an unknown code is a 404 with a message.
    EXPECT_EQ (bo.post ("join", bo.identity ({ { "room", "NOPE-0000" } })).status, 404);
    // Each character is lowered and followed by a space, so "AB-1" would become "a b - 1 ". The
    // cast to unsigned char is needed because tolower is undefined for negative values.
    std::string typed;
    for (const char c : ann.room)
        typed += { (char) std::tolower ((unsigned char) c), ' ' };
    const auto joined = bo.post ("join", bo.identity ({ { "room", typed } }));
    ASSERT_EQ (joined.status, 200) << joined.text;
    EXPECT_EQ (joined.body["colour"], "black");
    EXPECT_EQ (joined.body["opponent"], "Ann");
    EXPECT_EQ (joined.body["rated"], false);
    bo.take (joined);
    // The room exists but both seats are taken, hence 409 where the unknown code above gave 404.
    EXPECT_EQ (Player (server, "cccc", "Cy").post ("join", json { { "dev", "cccc" }, { "room", ann.room } }).status, 409);

    // The creator's poll now names the opponent, at once, with the first-move limit running.
    auto state = ann.poll (0, { { "knowsOpponent", false } });
    ASSERT_EQ (state.status, 200);
    EXPECT_EQ (state.body["opponent"]["name"], "Bo");
    EXPECT_EQ (state.body["opponent"]["online"], true);
    EXPECT_EQ (state.body["turn"], "white");
    // Until both sides have made their first move, only the first-move limit counts down and
    // neither clock runs.
    EXPECT_TRUE (state.body["clock"]["firstMoveIn"].is_number());
    EXPECT_EQ (state.body["clock"]["running"], "");

    // Legal, illegal, out of turn, out of step, and a move sent again after a lost reply.
    EXPECT_EQ (ann.move (0, "e2e5").status, 400);
    // The move itself would be legal for Black, but it is White's turn: 409 says that the request
    // does not fit the game, 400 that the move is illegal.
    EXPECT_EQ (bo.move (0, "e7e5").status, 409);
    EXPECT_EQ (ann.move (0, "f2f3").body["ply"], 1);
    EXPECT_EQ (ann.move (0, "f2f3").body["ply"], 1) << "a resent move is taken as done";
    // One move has been played, so a request for ply 3 is out of step even though White will play
    // g2g4 next but one.
    EXPECT_EQ (ann.move (3, "g2g4").status, 409);
    EXPECT_EQ (bo.move (1, "e7e5").status, 200);
    EXPECT_EQ (ann.move (2, "g2g4").status, 200);
    // Bo already knows all three moves, so this poll is held for the fixture's 300 ms before the
    // clocks come back. Both sides have moved by now, which is why Black's clock runs and the
    // first-move limit is null.
    state = bo.poll (3);
    EXPECT_EQ (state.body["clock"]["running"], "black");
    EXPECT_TRUE (state.body["clock"]["firstMoveIn"].is_null());
    // The queen on h4 mates the king on e1 along the diagonal that f2f3 and g2g4 opened.
    EXPECT_EQ (bo.move (3, "d8h4").body["ply"], 4);

    state = ann.poll (2);
    ASSERT_EQ (state.status, 200);
    EXPECT_EQ (state.body["since"], 2);
    // since 2 leaves out f2f3 and e7e5. Two plain strings in braces make a JSON array; an object
    // would need a key and value in each element.
    EXPECT_EQ (state.body["moves"], json ({ "g2g4", "d8h4" }));
    EXPECT_EQ (state.body["result"]["winner"], "black");
    EXPECT_EQ (state.body["result"]["reason"], "checkmate");
    EXPECT_FALSE (state.body["result"].contains ("rating")) << "a casual game moves no rating";
    // The queen on h4 covers f2, so this move would also be illegal. The answer is 409 and not 400
    // because the end of the game is checked before the move.
    EXPECT_EQ (ann.move (4, "e1f2").status, 409);
    EXPECT_EQ (server.moves (ann.room), (std::vector<std::string> { "f2f3", "e7e5", "g2g4", "d8h4" }));
}

TEST_F (StandIn, QuickMatchPairsTwoWaitingPlayersAndCancelEmptiesTheQueue)
{
    Player ann (server, "aaaa", "Ann"), bo (server, "bbbb", "Bo"), cy (server, "cccc", "Cy");
    const auto first = ann.post ("quick", ann.identity ({ { "rated", true } }));
    ASSERT_EQ (first.body["status"], "searching");
    const std::string ticket = first.body["ticket"];
    EXPECT_EQ (cy.post ("quick", cy.identity ({ { "rated", false } })).body["status"], "searching")
        << "a casual player is not paired with a rated one";

    // The hold has to outlast everything up to the match; with the fixture's 300 ms the wait could
    // return before Bo asks.
    server.setLongPollHoldMs (10000);
    auto waiting = std::async (std::launch::async, [&] { return ann.post ("wait", { { "ticket", ticket } }); });
    // Only once the wait is really parked does Bo's request prove that a match wakes it. Had the
    // match come first, the wait could have been answered at once.
    ASSERT_TRUE (eventually ([&] { return server.heldPolls() == 1; }));
    const auto matched = bo.post ("quick", bo.identity ({ { "rated", true } }));
    ASSERT_EQ (matched.body["status"], "matched");
    // The player who queued first gets White, the one who completes the pair Black.
    EXPECT_EQ (matched.body["colour"], "black");
    EXPECT_EQ (matched.body["opponent"], "Ann");
    EXPECT_EQ (matched.body["rated"], true);
    EXPECT_EQ (matched.body["kind"], "match");

    // Three seconds is well below the 10 s hold, so a wait that merely ran out would fail here.
    ASSERT_EQ (waiting.wait_for (3s), std::future_status::ready) << "the held wait wakes at the match";
    const auto match = waiting.get();
    EXPECT_EQ (match.body["status"], "matched");
    EXPECT_EQ (match.body["colour"], "white");
    EXPECT_EQ (match.body["room"], matched.body["room"]);
    EXPECT_EQ (match.body["opponent"], "Bo");

    // The casual player still waits; a cancel takes the ticket away, and its wait says "expired".
    EXPECT_EQ (server.queuedPlayers(), 1);
    // A ticket the server does not know is no error for "wait": it reads the same as one that has
    // been cancelled.
    const auto waitReply = cy.post ("wait", { { "ticket", "unknown" } });
    EXPECT_EQ (waitReply.body["status"], "expired");
    const auto cyTicket = cy.post ("quick", cy.identity ({ { "rated", false } })).body["ticket"];
    EXPECT_EQ (server.queuedPlayers(), 1) << "asking again replaces the player's own ticket";
    EXPECT_EQ (cy.post ("cancel", { { "ticket", cyTicket } }).status, 200);
    EXPECT_EQ (server.queuedPlayers(), 0);
    // The hold is still 10 s, but a cancelled ticket has nothing to wait for.
    EXPECT_EQ (cy.post ("wait", { { "ticket", cyTicket } }).body["status"], "expired");
}

TEST_F (StandIn, LongPollIsHeldAndWakesAtOnceOnAMove)
{
    // createRoom puts the named opponent on the white side, so whoever joins over HTTP plays Black
    // and the test moves White through the server directly.
    const auto room = server.createRoom ("Robot");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    server.setLongPollHoldMs (300);
    auto start = SteadyClock::now();
    auto idle = bo.poll (0);
    // 50 ms below the hold leaves room for the timers' inaccuracy.
    EXPECT_GE (SteadyClock::now() - start, 250ms) << "nothing new: the poll is held";
    EXPECT_EQ (idle.body["moves"], json::array());
    EXPECT_EQ (idle.body["opponent"]["name"], "Robot");

    server.setLongPollHoldMs (15000);
    start = SteadyClock::now();
    auto held = std::async (std::launch::async, [&] { return bo.poll (0); });
    // The move must not be played before the poll is held, or the poll would find it there and
    // return without having waited.
    ASSERT_TRUE (eventually ([&] { return server.heldPolls() == 1; }));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    // Judged against the 15 s hold: only the move can have ended it this early.
    ASSERT_EQ (held.wait_for (3s), std::future_status::ready);
    const auto woken = held.get();
    EXPECT_LT (SteadyClock::now() - start, 5s);
    EXPECT_EQ (woken.body["moves"], json ({ "e2e4" }));
    EXPECT_EQ (woken.body["ply"], 1);
    EXPECT_EQ (woken.body["turn"], "black");

    // The resync (since 0, "knowsResult") is answered at once with the whole game.
    start = SteadyClock::now();
    // Unlike poll(), this leaves out "opponentOnline" and "drawOffer" and adds "knowsResult". The
    // hold is still 15 s, so an answer within 2 s was not held.
    const auto resync = bo.post ("state", bo.game ({ { "since", 0 }, { "chatSince", 0 }, { "knowsOpponent", true },
                                                     { "knowsResult", true } }));
    EXPECT_LT (SteadyClock::now() - start, 2s);
    EXPECT_EQ (resync.body["moves"], json ({ "e2e4" }));
    // A token that belongs to no seat is answered with 404 even though the room exists; one that
    // belongs to another room gets 403, as a later test shows.
    EXPECT_EQ (bo.post ("state", { { "room", room }, { "token", "forged" }, { "since", 0 } }).status, 404);
}

TEST_F (StandIn, ChatDrawResignReportAndBlock)
{
    // The true makes the game rated, which the results below need for their "rating". The device
    // name is what a report against the robot is recorded under.
    const auto room = server.createRoom ("Robot", true, "robot-dev");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));

    // Chat: trimmed, cut to 140 characters, numbered; both sides' lines come back.
    EXPECT_EQ (bo.post ("chat", bo.game ({ { "text", "   " + std::string (200, 'z') } })).status, 200);
    EXPECT_EQ (bo.post ("chat", bo.game ({ { "text", "   " } })).status, 400);
    ASSERT_TRUE (server.chat (room, "white", "hello"));
    auto state = bo.poll (0);
    ASSERT_EQ (state.body["chat"].size(), 2u);
    // Trimming comes before cutting: 3 spaces and 200 letters become 200 letters, then 140.
    // Cutting first would leave only 137.
    EXPECT_EQ (state.body["chat"][0]["text"], std::string (140, 'z'));
    EXPECT_EQ (state.body["chat"][0]["from"], "black");
    EXPECT_EQ (state.body["chat"][1]["n"], 2);
    EXPECT_EQ (bo.poll (0, { { "chatSince", 2 } }).body["chat"].size(), 0u);

    // Draw: one offer per move (429), shown to each side, accepted by the other.
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    EXPECT_EQ (bo.post ("draw", bo.game ({ { "action", "offer" } })).status, 200);
    EXPECT_EQ (bo.post ("draw", bo.game ({ { "action", "offer" } })).status, 429);
    // Players read the offer as "you" or "them", each from their own side, while the server's own
    // record below names the colour. Sending "you" tells the server that Bo knows of it already.
    EXPECT_EQ (bo.poll (1, { { "drawOffer", "you" } }).body["drawOffer"], "you");
    EXPECT_EQ (server.room (room).drawOffer, "black");
    // A refusal clears the offer, so White can make one of its own without another move being
    // played.
    ASSERT_TRUE (server.answerDraw (room, "white", false));
    EXPECT_EQ (server.room (room).drawOffer, "");
    ASSERT_TRUE (server.offerDraw (room, "white"));
    EXPECT_EQ (bo.poll (1).body["drawOffer"], "them");
    EXPECT_EQ (bo.post ("draw", bo.game ({ { "action", "accept" } })).status, 200);
    state = bo.poll (1);
    EXPECT_EQ (state.body["result"]["winner"], "");
    EXPECT_EQ (state.body["result"]["reason"], "agreement");
    EXPECT_EQ (state.body["result"]["rating"]["black"]["before"], 1500);
    // Both start at 1500, where the expected score is one half, just what a draw gives.
    EXPECT_EQ (state.body["result"]["rating"]["black"]["after"], 1500) << "a draw between equals moves nobody";

    // Report and block are recorded with both players.
    EXPECT_EQ (bo.post ("report", bo.identity (bo.game ({ { "reason", "rude" } }))).status, 200);
    // Both requests are accepted although the game has ended. They name no opponent: the server
    // finds the other player from the room and the token, and the records below must show the
    // robot.
    EXPECT_EQ (bo.post ("block", bo.identity (bo.game())).status, 200);
    ASSERT_EQ (server.reports().size(), 1u);
    EXPECT_EQ (server.reports()[0].reporterDev, "bbbb");
    EXPECT_EQ (server.reports()[0].reportedDev, "robot-dev");
    EXPECT_EQ (server.reports()[0].reason, "rude");
    ASSERT_EQ (server.blocks().size(), 1u);
    EXPECT_EQ (server.blocks()[0].blockedName, "Robot");

    // Resigning: before both have moved the game is aborted; later the other side wins,
    // and a rated result moves both ratings.
    const auto early = server.createRoom ("Robot", true, "robot-dev");
    Player cy (server, "cccc", "Cy");
    cy.take (cy.post ("join", cy.identity ({ { "room", early } })));
    // No move has been played, so this ends the game without a winner; the second resign then
    // meets a finished game and gets 409.
    EXPECT_EQ (cy.post ("resign", cy.game()).status, 200);
    EXPECT_EQ (server.room (early).reason, "aborted");
    EXPECT_EQ (cy.post ("resign", cy.game()).status, 409);

    const auto later = server.createRoom ("Robot", true, "robot-dev");
    // From here cy.game() names the second room, and the aborted one is no longer reachable
    // through this player.
    cy.take (cy.post ("join", cy.identity ({ { "room", later } })));
    ASSERT_TRUE (server.playMove (later, "white", "d2d4"));
    // Both sides have now moved, which makes the difference between "aborted" and "resigned".
    EXPECT_EQ (cy.move (1, "d7d5").status, 200);
    EXPECT_EQ (cy.post ("resign", cy.game()).status, 200);
    state = cy.poll (2);
    EXPECT_EQ (state.body["result"]["winner"], "white");
    EXPECT_EQ (state.body["result"]["reason"], "resigned");
    // Only the direction is checked, not the amount, so the rating formula can change without
    // breaking this.
    EXPECT_LT (state.body["result"]["rating"]["black"]["after"].get<int>(), 1500);
    const auto profile = cy.post ("me", cy.identity());
    EXPECT_EQ (profile.body["username"], "Cy");
    EXPECT_EQ (profile.body["rating"], state.body["result"]["rating"]["black"]["after"]);
    // Cy has been in two games, but the aborted one does not count.
    EXPECT_EQ (profile.body["games"], 1);
    EXPECT_EQ (profile.body["provisional"], true);
}

TEST_F (StandIn, ResumeGivesTheRunningGameBackWithItsMoves)
{
    const auto room = server.createRoom ("Robot");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    // With "peek" the client only asks whether there is a game to return to. Having none is then
    // an ordinary answer with an empty room, whereas a real resume without a game is a 404.
    const auto peek = bo.post ("resume", bo.identity ({ { "peek", true } }));
    EXPECT_EQ (peek.body["room"], room);
    EXPECT_EQ (peek.body["opponent"], "Robot");
    const auto resumed = bo.post ("resume", bo.identity());
    ASSERT_EQ (resumed.status, 200);
    // The seat keeps its token through a resume, so requests made with the old one remain good.
    EXPECT_EQ (resumed.body["token"], bo.token);
    EXPECT_EQ (resumed.body["colour"], "black");
    // A game joined by its code is a "friend" game; one from the quick queue is a "match".
    EXPECT_EQ (resumed.body["kind"], "friend");
    EXPECT_EQ (resumed.body["moves"], json ({ "e2e4" }));
    Player nobody (server, "zzzz", "Zed");
    EXPECT_EQ (nobody.post ("resume", nobody.identity ({ { "peek", true } })).body["room"], "");
    EXPECT_EQ (nobody.post ("resume", nobody.identity()).status, 404);
}

TEST_F (StandIn, MalformedRequestsAreRefusedAndTheServerGoesOn)
{
    const auto room = server.createRoom ("Robot");
    // A real seat's token gets some of the bodies past the check of room and token, so that their
    // bad "ply", "since" or "text" is what the endpoint meets.
    const auto token = server.tokenOf (room, "white");
    // In order: no JSON or no object, a cut-off object, wrong types for the keys, numbers out of
    // range, bytes that are no UTF-8, and 20000 nested arrays.
    const std::vector<std::string> bodies {
        "", "[]", "null", "12", "{", "{\"dev\":5,\"name\":[]}", "{\"room\":1,\"token\":{},\"since\":\"x\"}",
        "{\"room\":\"" + room + "\",\"token\":\"" + token + "\",\"ply\":1e300,\"move\":\"e2e4\"}",
        "{\"room\":\"" + room + "\",\"token\":\"" + token + "\",\"since\":-5,\"chatSince\":99999999999999999999}",
        "{\"room\":\"" + room + "\",\"token\":\"" + token + "\",\"action\":7,\"text\":\"\xff\xfe\"}",
        "{\"dev\":\"x\",\"name\":\"\xc3\x28\xff\"}",
        std::string (20000, '[') + std::string (20000, ']'),
    };
    // Player cannot send these: it dumps a json value, which is well-formed by construction and
    // throws on invalid UTF-8.
    httplib::Client client (server.baseUrl());
    // The order matters for what the room meets: "state" and "move" come before "resign" and find
    // a running game, while "draw" and "chat" come after it and find a finished one.
    for (const char* word : { "create", "join", "quick", "wait", "resume", "state", "move", "cancel", "me",
                              "resign", "draw", "chat", "report", "block" })
    {
        for (const auto& body : bodies)
        {
            const auto result = client.Post ((std::string ("/v1/online/") + word).c_str(), body, "application/json");
            // Must be an ASSERT, because the lines below dereference the result. No result would
            // mean that the connection broke off.
            ASSERT_TRUE (result) << word << " " << body.substr (0, 60);
            // 200 is allowed since some bodies are acceptable to some endpoints: one with the
            // right room and token is enough for "resign", whatever else it carries.
            EXPECT_TRUE (result->status == 200 || result->status == 400 || result->status == 404 || result->status == 409)
                << word << " " << body.substr (0, 60) << " -> " << result->status;
            // Refusals have to be JSON objects too, so a client can read them the same way as
            // successes.
            EXPECT_TRUE (json::parse (result->body, nullptr, false).is_object()) << word << " " << result->body;
        }
    }
    // 100 KiB is over the server's limit for a body and is refused for its size, with a status of
    // its own.
    EXPECT_EQ (client.Post ("/v1/online/me", std::string (100 * 1024, ' '), "application/json")->status, 413);
    // Nothing came of them but what a well-formed "resign" with the seat's room and token does.
    EXPECT_TRUE (server.moves (room).empty());
    EXPECT_EQ (server.room (room).reason, "aborted");
    EXPECT_TRUE (server.room (room).chat.empty());
    // A fresh game played afterwards shows that the server still works, not just that it still
    // answers.
    const auto next = server.createRoom ("Robot");
    EXPECT_TRUE (server.joinRoom (next, "Other", "other-dev"));
    EXPECT_TRUE (server.playMove (next, "white", "e2e4"));
}

// A game that is gone answers as a real server would: 410 once removed, 403 for a seat
// that another player has taken over or a token of another game, 404 for what it never knew.
TEST_F (StandIn, GoneGamesAreRefusedAs410Or403AndHeldPollsWakeWithIt)
{
    Player ann (server, "aaaa", "Ann"), bo (server, "bbbb", "Bo");
    const auto first = server.createRoom ("Robot");
    bo.take (bo.post ("join", bo.identity ({ { "room", first } })));
    const auto second = server.createRoom ("Robot");
    ann.take (ann.post ("join", ann.identity ({ { "room", second } })));

    // Bo's token names another room: not his game.
    EXPECT_EQ (bo.post ("state", json { { "room", second }, { "token", bo.token }, { "since", 0 } }).status, 403);

    // Taken over while Bo's poll is held: the poll wakes with the refusal, and so is every
    // later request of the old token; the new one plays.
    server.setLongPollHoldMs (15000);
    // Bo has no moves to learn in his own room, so the poll stays held until the seat changes
    // hands.
    auto held = std::async (std::launch::async, [&] { return bo.poll (0); });
    ASSERT_TRUE (eventually ([&] { return server.heldPolls() == 1; }));
    // The new token takes the place of Bo's at once. An empty string would mean that there was no
    // such seat to take over.
    const auto newToken = server.takeOverSeat (first, "black");
    ASSERT_FALSE (newToken.empty());
    ASSERT_EQ (held.wait_for (3s), std::future_status::ready);
    EXPECT_EQ (held.get().status, 403);
    // One body carries the fields of all four endpoints, so a 403 can only be about the token and
    // not about something left out.
    for (const char* word : { "move", "chat", "draw", "resign" })
        EXPECT_EQ (bo.post (word, bo.game ({ { "ply", 0 }, { "move", "e7e5" }, { "text", "x" }, { "action", "offer" } })).status, 403) << word;
    // The same device with the new token is served: the refusal goes by token, not by player.
    // "knowsResult" gets the answer without the 15 s hold.
    EXPECT_EQ (Player (server, "bbbb", "Bo").post ("state", json { { "room", first }, { "token", newToken }, { "since", 0 },
                                                                     { "knowsResult", true } }).status, 200);

    // Removed while Ann's poll is held: 410, also for tokens it never knew.
    held = std::async (std::launch::async, [&] { return ann.poll (0); });
    ASSERT_TRUE (eventually ([&] { return server.heldPolls() == 1; }));
    // The server remembers that this room existed. That is why even a forged token gets 410 for
    // it, while a forged token for a room still there or one that was not there gets 404.
    server.removeRoom (second);
    ASSERT_EQ (held.wait_for (3s), std::future_status::ready);
    EXPECT_EQ (held.get().status, 410);
    EXPECT_EQ (ann.move (0, "e2e4").status, 410);
    EXPECT_EQ (ann.post ("state", json { { "room", second }, { "token", "forged" } }).status, 410);
    EXPECT_FALSE (server.room (second).exists);
    EXPECT_EQ (ann.post ("state", json { { "room", "NOPE-0000" }, { "token", "forged" } }).status, 404);
    EXPECT_FALSE (server.playMove (second, "white", "e2e4"));
}

TEST_F (StandIn, TokensTakeTheirSetLengthAndRequestsKeepTheServersTimeOfArrival)
{
    // Set before the room is made and joined, so the tokens handed out there have the new length.
    server.setTokenLength (100);
    Player bo (server, "bbbb", "Bo");
    const auto room = server.createRoom ("Robot");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    EXPECT_EQ (bo.token.size(), 100u);
    // No move has been played, so Black asking for ply 1 is too early. A token cut short on the
    // way would have been refused with 403 or 404 instead.
    EXPECT_EQ (bo.move (1, "e7e5").status, 409) << "the long token is the seat's: only the turn is wrong";

    for (int i = 0; i < 3; ++i)
    {
        bo.post ("me", bo.identity());
        std::this_thread::sleep_for (60ms);
    }
    const auto times = server.requestTimesMs ("me");
    ASSERT_EQ (times.size(), 3u);
    // Two of the three pauses lie between the first and the third request: 2 times 60 ms. The
    // pause after the last one does not count.
    EXPECT_GE (times[2] - times[0], 120);
    EXPECT_TRUE (std::is_sorted (times.begin(), times.end()));
}

// A test's hold puts the answers in the order it needs: a held reply keeps what it held when
// it was made; a held request is carried out only when let go, on the game as it stands then.
TEST_F (StandIn, HeldRepliesKeepWhatTheyHeldAndHeldRequestsMeetTheGameAsItIsWhenLetGo)
{
    Player bo (server, "bbbb", "Bo");
    const auto room = server.createRoom ("Robot");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));

    server.setHold ("state", Hold::replies);
    auto poll = std::async (std::launch::async, [&] { return bo.poll (0); });
    // The chat line may be added only once the reply is made and waiting at the door; sent any
    // earlier, it could have got into the reply.
    ASSERT_TRUE (eventually ([&] { return server.heldAtDoor ("state") == 1; }));
    ASSERT_TRUE (server.chat (room, "white", "made after the reply"));
    server.setHold ("state", Hold::none);
    const auto polled = poll.get();
    EXPECT_EQ (polled.body["moves"], json::array ({ "e2e4" }));
    // The robot's line exists by the time Bo reads this, yet the reply still shows the game from
    // before it.
    EXPECT_TRUE (polled.body["chat"].empty());

    server.setHold ("move", Hold::requests);
    auto move = std::async (std::launch::async, [&] { return bo.move (1, "e7e5"); });
    ASSERT_TRUE (eventually ([&] { return server.heldAtDoor ("move") == 1; }));
    // The move has reached the server but not the game: only White's e2e4 is on the board.
    EXPECT_EQ (server.moves (room).size(), 1u);
    ASSERT_TRUE (server.resign (room, "white"));
    server.setHold ("move", Hold::none);
    // The move would have been legal when Bo sent it. It is refused because White resigned while
    // it was held.
    EXPECT_EQ (move.get().status, 409);
    EXPECT_EQ (server.moves (room).size(), 1u);
    EXPECT_EQ (server.heldAtDoor ("move"), 0);
}

// ---------------------------------------------------------------- where games end

ChessPosition withPieces (std::initializer_list<std::pair<const char*, int>> pieces, int side)
{
    // Only the listed squares are filled in below, so this relies on a default-constructed board
    // being empty.
    ChessPosition position;
    // "a8" becomes file 0 and rank 7. Positive values are White's pieces, negative ones Black's.
    for (const auto& [square, piece] : pieces)
        position.board[(size_t) squareAt (square[0] - 'a', square[1] - '1')] = (std::int8_t) piece;
    position.sideToMove = side;
    return position;
}

TEST (StandInRules, GamesEndExactlyWhereTheProjectsRulesEndThem)
{
    // Stalemate: the black king on a8, White's queen to b6.
    auto position = withPieces ({ { "a8", -king }, { "c7", queen }, { "h1", king } }, white);
    // playCoordinateMove changes the position it is given, so each case plays on a copy. It
    // returns the move as finally written, or an empty string when it refuses it.
    auto next = position;
    ASSERT_EQ (playCoordinateMove (next, "c7b6"), "c7b6");
    // From b6 the queen covers a7, b7 and b8 but does not attack a8, and Black has no other piece
    // to move.
    EXPECT_EQ (gameEndAfterMove (next).reason, "stalemate");

    // Bare kings after a capture.
    position = withPieces ({ { "e1", king }, { "e2", -rook }, { "e8", -king } }, white);
    next = position;
    ASSERT_EQ (playCoordinateMove (next, "e1e2"), "e1e2");
    EXPECT_EQ (gameEndAfterMove (next).reason, "insufficient");

    // The fiftieth quiet move ends the game; the forty-ninth does not.
    position = withPieces ({ { "a1", king }, { "h1", rook }, { "h8", -king } }, white);
    // The clock counts half-moves: 99 and the rook's move make 100, which is fifty moves by each
    // side. Starting from 98 it only reaches 99.
    position.halfMoveClock = 99;
    next = position;
    ASSERT_EQ (playCoordinateMove (next, "h1h2"), "h1h2");
    EXPECT_EQ (gameEndAfterMove (next).reason, "fifty");
    position.halfMoveClock = 98;
    next = position;
    playCoordinateMove (next, "h1h2");
    EXPECT_EQ (gameEndAfterMove (next).reason, "");

    // Promotions: no letter is the queen; the rules promote to nothing else.
    position = withPieces ({ { "a7", pawn }, { "e1", king }, { "h5", -king } }, white);
    next = position;
    EXPECT_EQ (playCoordinateMove (next, "a7a8"), "a7a8q");
    // The call before has already promoted the pawn, so the next one needs the pawn back on a7.
    next = position;
    EXPECT_EQ (playCoordinateMove (next, "a7a8n"), "");
    // A promotion letter is refused on a move that does not promote. The copy can be used again
    // because the refused a7a8n left it as it was.
    EXPECT_EQ (playCoordinateMove (next, "e1e2q"), "");
    EXPECT_EQ (playCoordinateMove (next, "zz"), "");

    // A flag against a side that has only its king left is a draw ("timeout-insufficient").
    EXPECT_TRUE (hasOnlyKing (withPieces ({ { "e8", -king }, { "e1", king }, { "d1", queen } }, white), black));
    // White still has its queen, so the same board gives the other answer for the other side.
    EXPECT_FALSE (hasOnlyKing (withPieces ({ { "e8", -king }, { "e1", king }, { "d1", queen } }, white), white));
}

TEST_F (StandIn, ClocksFirstMoveAndAbsenceEndGames)
{
    // A flag: the side to move runs out, the other wins on time...
    auto room = server.createRoom ("Robot");
    ASSERT_TRUE (server.joinRoom (room, "Other", "other-dev"));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    // Black has to move as well before the clocks count at all. After two moves it is White's
    // turn.
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    // White's time comes first. With 0 ms left White's flag falls at once, while Black's 5 s
    // cannot be what ends the game.
    server.setClocks (room, 0, 5000);
    ASSERT_TRUE (eventually ([&] { return server.room (room).finished; }));
    EXPECT_EQ (server.room (room).winner, "black");
    EXPECT_EQ (server.room (room).reason, "timeout");

    // ... and the first move not made in time aborts the game.
    server.setFirstMoveMs (200);
    // The room is made after the limit was shortened, and no move is played in it.
    room = server.createRoom ("Robot");
    ASSERT_TRUE (server.joinRoom (room, "Other", "other-dev"));
    ASSERT_TRUE (eventually ([&] { return server.room (room).finished; }));
    EXPECT_EQ (server.room (room).reason, "aborted");
    EXPECT_EQ (server.room (room).winner, "");
    // Put back, so that the next room is not aborted before its first moves are made.
    server.setFirstMoveMs (30000);

    // The absent player's opponent is told the claim countdown, then wins by abandonment.
    server.setClaimSeconds (1);
    room = server.createRoom ("Robot");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    EXPECT_EQ (bo.move (1, "c7c5").status, 200);
    // The robot sends no polls of its own, so its absence has to be set by hand.
    server.setOnline (room, "white", false);
    // poll() claims that the opponent is online, which is no longer true, so there is news to
    // report although Bo knows both moves.
    auto state = bo.poll (2);
    EXPECT_EQ (state.body["opponent"]["online"], false);
    // Whole seconds: the claim time set above, with hardly any of it used up.
    EXPECT_EQ (state.body["opponent"]["claimIn"], 1);
    ASSERT_TRUE (eventually ([&] { return server.room (room).finished; }));
    EXPECT_EQ (server.room (room).winner, "black");
    EXPECT_EQ (server.room (room).reason, "abandoned");
}

// A poll held open while a clock runs out, or while the first move is overdue, is answered
// with the game's end when it comes, not when the hold ends or another request arrives.
TEST_F (StandIn, AHeldPollWakesWhenAFlagFallsOrTheFirstMoveIsOverdue)
{
    // The hold is far longer than the one second either limit takes, so the end of the hold cannot
    // be what answers the poll.
    server.setLongPollHoldMs (15000);
    const struct
    {
        const char* what;
        bool bothMoved;
        const char* reason;
        const char* winner;
    } cases[] {
        { "flag", true, "timeout", "black" },
        { "first move overdue", false, "aborted", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the second case shortens the first-move limit. In the first it must not interfere
        // before both moves are made.
        server.setFirstMoveMs (c.bothMoved ? 30000 : 1000);
        const auto room = server.createRoom ("Robot");
        Player bo (server, "bbbb", "Bo");
        bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
        // Must match the number of moves played, or the poll would be answered at once with the
        // missing ones instead of being held.
        int since = 0;
        if (c.bothMoved)
        {
            ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
            ASSERT_EQ (bo.move (1, "e7e5").status, 200);
            server.setClocks (room, 1000, 600000);
            since = 2;
        }
        const auto start = SteadyClock::now();
        // Declared after bo, so it is destroyed first: the future of std::async waits for its
        // thread, which still uses bo if an ASSERT leaves the loop early.
        auto held = std::async (std::launch::async, [&] { return bo.poll (since); });
        // Also satisfied by an answer that is already there, since on a slow machine the second
        // may have passed before the held poll was seen.
        ASSERT_TRUE (eventually ([&] { return server.heldPolls() == 1 || held.wait_for (0ms) == std::future_status::ready; }));
        ASSERT_EQ (held.wait_for (5s), std::future_status::ready);
        const auto answer = held.get();
        EXPECT_LT (SteadyClock::now() - start, 5s);
        EXPECT_EQ (answer.body["result"]["reason"], c.reason);
        EXPECT_EQ (answer.body["result"]["winner"], c.winner);
    }
    server.setFirstMoveMs (30000);
}

// ---------------------------------------------------------------- hostile modes

TEST_F (StandIn, EachHostileModeMisbehavesAsNamed)
{
    const auto room = server.createRoom ("Robot");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    const auto me = bo.identity().dump();
    // "knowsOpponent" false makes each "state" request below news for the server, so none of them
    // waits for the hold.
    const auto poll = bo.game ({ { "since", 0 }, { "chatSince", 0 }, { "knowsOpponent", false } }).dump();
    const int port = server.port();

    // An endpoint's own mode leaves the others alone.
    server.setHostility ("me", Hostility::notJson);
    auto answer = bo.post ("me", bo.identity());
    EXPECT_EQ (answer.status, 200);
    EXPECT_TRUE (answer.body.is_discarded());
    EXPECT_EQ (bo.post ("state", json::parse (poll)).status, 200);

    server.setHostility ("me", Hostility::nonObjectJson);
    answer = bo.post ("me", bo.identity());
    EXPECT_EQ (answer.status, 200);
    EXPECT_TRUE (answer.body.is_array());

    server.setHostility ("me", Hostility::hugeBody);
    answer = bo.post ("me", bo.identity());
    // The extra size does not spoil the reply: it is still valid JSON with the right name, so only
    // a limit on size can refuse it.
    EXPECT_GT (answer.text.size(), 256u * 1024u);
    EXPECT_TRUE (answer.body.is_object());
    EXPECT_EQ (answer.body["username"], "Bo");

    server.setHostility ("me", Hostility::deepNesting);
    answer = bo.post ("me", bo.identity());
    // Compared as text, for the nesting itself is what is sent.
    EXPECT_EQ (answer.text, std::string (100000, '[') + std::string (100000, ']'));

    server.setHostility ("me", Hostility::wrongTypes);
    answer = bo.post ("me", bo.identity());
    // The keys stay and the types change: the name becomes a number, the number and the boolean
    // become strings.
    EXPECT_TRUE (answer.body["username"].is_number());
    EXPECT_EQ (answer.body["rating"], "1500");
    EXPECT_EQ (answer.body["provisional"], "true");

    server.setHostility ("state", Hostility::outOfRangeNumbers);
    answer = bo.post ("state", json::parse (poll));
    // The raw text is searched because parsing would lose the spelling: the twenty nines do not
    // fit 64 bits and would become a rounded double.
    EXPECT_NE (answer.text.find ("1e300"), std::string::npos) << answer.text;
    EXPECT_NE (answer.text.find ("-9223372036854775808"), std::string::npos);
    EXPECT_NE (answer.text.find ("99999999999999999999"), std::string::npos);
    EXPECT_TRUE (answer.body.is_object());

    // The moves end in a move of the opponent that is illegal where it stands.
    server.setHostility ("state", Hostility::illegalMoves);
    answer = bo.post ("state", json::parse (poll));
    // The real e2e4 was the opponent's last move and has been replaced, so the count is still
    // right and only the move is wrong.
    ASSERT_EQ (answer.body["moves"].size(), 1u);
    ChessPosition position = startPosition();
    EXPECT_EQ (playCoordinateMove (position, answer.body["moves"][0].get<std::string>()), "");
    // The mode is set for "state" alone, so the real move goes through. With Bo's own move last,
    // the illegal one is now added behind it: two moves played, three sent.
    EXPECT_EQ (bo.move (1, "e7e5").status, 200);
    answer = bo.post ("state", json::parse (poll));
    ASSERT_EQ (answer.body["moves"].size(), 3u);
    EXPECT_EQ (answer.body["moves"][1], "e7e5");
    position = startPosition();
    // The real moves are replayed first, since a move can only be called illegal on the board
    // where it is meant to be played.
    playCoordinateMove (position, "e2e4");
    playCoordinateMove (position, "e7e5");
    EXPECT_EQ (playCoordinateMove (position, answer.body["moves"][2].get<std::string>()), "");
    server.setHostility ("state", Hostility::none);

    // Bytes on the wire: headers then nothing; half a body; one byte at a time.
    server.setHostility ("me", Hostility::disconnectBeforeBody);
    auto raw = rawPost (port, "/v1/online/me", me);
    EXPECT_NE (headersOf (raw).find ("200"), std::string::npos) << raw.bytes;
    // The headers promise a length, so a client can tell that the body is missing and not empty.
    EXPECT_NE (headersOf (raw).find ("Content-Length"), std::string::npos);
    EXPECT_EQ (bodyOf (raw), "");
    EXPECT_TRUE (raw.closedByServer);

    server.setHostility ("me", Hostility::disconnectDuringBody);
    raw = rawPost (port, "/v1/online/me", me);
    // The whole reply for a player without games, built here only for its length, against which
    // the cut body is measured.
    const auto normal = json ({ { "username", "Bo" }, { "rating", 1500 }, { "games", 0 }, { "provisional", true } }).dump();
    EXPECT_GT (bodyOf (raw).size(), 0u);
    EXPECT_LT (bodyOf (raw).size(), normal.size());
    EXPECT_TRUE (raw.closedByServer);

    server.setTrickleMs (30);
    server.setHostility ("me", Hostility::tricklingBody);
    raw = rawPost (port, "/v1/online/me", me);
    EXPECT_TRUE (json::parse (bodyOf (raw), nullptr, false).is_object()) << bodyOf (raw);
    // n bytes have n - 1 pauses between them: a body of 60 bytes takes at least 59 times 30 ms, or
    // 1770 ms.
    EXPECT_GE (raw.took, std::chrono::milliseconds (30 * ((int) bodyOf (raw).size() - 1)));

    server.setHostility ("me", Hostility::endlessBody);
    // rawPost gives up at 300 KiB, with 20 s to get there, so here the client ends the connection.
    raw = rawPost (port, "/v1/online/me", me, 300 * 1024, 20000);
    EXPECT_GE (raw.bytes.size(), 300u * 1024u) << "the body goes on as long as the client reads";
    EXPECT_FALSE (raw.closedByServer);
    // A body without an end can announce no length, so it goes out in chunks.
    EXPECT_NE (headersOf (raw).find ("chunked"), std::string::npos);

    server.setSlowReplyMs (600);
    server.setHostility ("me", Hostility::slowReply);
    auto start = SteadyClock::now();
    answer = bo.post ("me", bo.identity());
    EXPECT_GE (SteadyClock::now() - start, 550ms);
    EXPECT_EQ (answer.body["username"], "Bo");

    server.setHostility ("me", Hostility::redirect);
    // The raw request looks at the redirect itself and does not follow it, which is why the hit
    // counter below stands at 1 and not 2.
    raw = rawPost (port, "/v1/online/me", me);
    EXPECT_NE (raw.bytes.find ("302"), std::string::npos);
    EXPECT_NE (raw.bytes.find ("Location: http://127.0.0.1:" + std::to_string (port) + "/redirected/me"), std::string::npos);
    bo.client.set_follow_location (true);
    answer = bo.post ("me", bo.identity());
    EXPECT_EQ (answer.body["redirected"], true);
    EXPECT_EQ (server.redirectHits(), 1);
    // Following is switched off again so that the remaining checks see the server's direct
    // answers.
    bo.client.set_follow_location (false);

    // Other successes: 201 with the reply, 204 with none, both carried out; a refusal stays one.
    server.clearHostility();
    server.setHostility ("chat", Hostility::created);
    answer = bo.post ("chat", bo.game ({ { "text", "made" } }));
    EXPECT_EQ (answer.status, 201);
    EXPECT_TRUE (answer.body.is_object());
    server.setHostility ("chat", Hostility::noContent);
    // The empty reply says nothing about what happened, so the room's own chat is checked
    // afterwards.
    answer = bo.post ("chat", bo.game ({ { "text", "no content" } }));
    EXPECT_EQ (answer.status, 204);
    EXPECT_EQ (answer.text, "");
    ASSERT_EQ (server.room (room).chat.size(), 2u);
    EXPECT_EQ (server.room (room).chat[1].text, "no content");
    // "noContent" is still set, but it bends successes only: the forged token gets its ordinary
    // 404 with a message.
    answer = bo.post ("chat", { { "room", room }, { "token", "forged" }, { "text", "x" } });
    EXPECT_EQ (answer.status, 404);
    EXPECT_TRUE (answer.body.contains ("message"));

    // Every endpoint: 500 and 429 in turn, and nothing is carried out.
    server.clearHostility();
    // An empty name sets the mode for all endpoints together.
    server.setHostility ("", Hostility::errorStorm);
    const auto first = bo.post ("chat", bo.game ({ { "text", "hi" } })).status;
    const auto second = bo.post ("me", bo.identity()).status;
    // The two statuses take turns across endpoints. Which comes first is left open, so the test
    // does not depend on earlier requests.
    EXPECT_TRUE ((first == 500 && second == 429) || (first == 429 && second == 500)) << first << " " << second;
    // Still the two lines from before: the "hi" was refused without being taken in.
    EXPECT_EQ (server.room (room).chat.size(), 2u);
    server.setHostility ("", Hostility::none);
    EXPECT_EQ (bo.post ("me", bo.identity()).status, 200);
    EXPECT_EQ (server.requestCount ("me"), (int) server.requests ("me").size());
}

// A request that carries an id is carried out once on its endpoint, however often it comes:
// the first answer comes back, and the game, the chat, the reports and the blocks hold it once.
TEST_F (StandIn, ARequestSentAgainWithItsIdIsCarriedOutOnce)
{
    const auto room = server.createRoom ("Robot", false, "robot-dev");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_EQ (bo.move (1, "e7e5").status, 200);

    // Posts the same body twice under one id and expects the same status and the same text both
    // times. The body is taken by value, so the id is not left in the caller's. It returns the
    // first answer for further checks.
    const auto twice = [&] (const std::string& word, json body, const std::string& id)
    {
        body["requestId"] = id;
        const auto first = bo.post (word, body);
        const auto again = bo.post (word, body);
        EXPECT_EQ (again.status, first.status) << word;
        EXPECT_EQ (again.text, first.text) << word;
        return first;
    };
    EXPECT_EQ (twice ("chat", bo.game ({ { "text", "gg" } }), "id-chat").body["n"], 1);
    // The second offer alone would break the rule of one offer per move, so a repeated 200 shows
    // that the stored answer was given.
    EXPECT_EQ (twice ("draw", bo.game ({ { "action", "offer" } }), "id-offer").status, 200) << "not a second offer: 429";
    EXPECT_EQ (twice ("report", bo.identity (bo.game ({ { "reason", "rude" } })), "id-report").status, 200);
    EXPECT_EQ (twice ("block", bo.identity (bo.game()), "id-block").status, 200);
    EXPECT_EQ (twice ("resign", bo.game(), "id-resign").status, 200) << "not 409: the game it ended";
    const auto held = server.room (room);
    EXPECT_EQ (held.chat.size(), 1u);
    EXPECT_EQ (server.reports().size(), 1u);
    EXPECT_EQ (server.blocks().size(), 1u);
    EXPECT_EQ (held.reason, "resigned");

    // The same id is another request on another endpoint, and a new id a new one.
    EXPECT_EQ (bo.post ("chat", bo.game ({ { "text", "again" }, { "requestId", "id-report" } })).body["n"], 2);
    // The text is that of the first line, but the id is new, so it counts as a new line. It is the
    // third because "again" took number 2, and chat is still accepted after the resignation.
    EXPECT_EQ (bo.post ("chat", bo.game ({ { "text", "gg" }, { "requestId", "id-chat-2" } })).body["n"], 3);
    EXPECT_EQ (bo.post ("resign", bo.game ({ { "requestId", "id-resign-2" } })).status, 409);

    // A quick request sent again gets its first answer: the same ticket, one player queued.
    Player cy (server, "cccc", "Cy");
    // This goes out through bo's client, but the body names Cy: the server goes by the device in
    // the request and not by the connection.
    const auto queued = twice ("quick", cy.identity ({ { "rated", true } }), "id-quick");
    EXPECT_EQ (queued.body["status"], "searching");
    EXPECT_EQ (server.queuedPlayers(), 1);
    // A create sent again is the same game.
    const auto created = twice ("create", cy.identity ({ { "rated", false } }), "id-create");
    EXPECT_EQ (created.body["room"], server.latestRoom());
    // The robot's room and the one created here; a create carried out twice would make three.
    EXPECT_EQ (server.rooms().size(), 2u);
}

// A reply lost after the request was carried out, a request lost before it was, and the
// answers of a status alone, which carry nothing out.
TEST_F (StandIn, LostRepliesLostRequestsAndBareStatuses)
{
    const auto room = server.createRoom ("Robot");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    const auto chat = [&] (const std::string& text) { return bo.game ({ { "text", text } }).dump(); };

    server.setHostility ("chat", Hostility::replyLost);
    auto raw = rawPost (server.port(), "/v1/online/chat", chat ("taken"));
    // Not even a status line arrives, so a client sees the same as for the lost request below.
    // Only the room's chat tells the two apart.
    EXPECT_EQ (raw.bytes, "");
    EXPECT_TRUE (raw.closedByServer);
    ASSERT_EQ (server.room (room).chat.size(), 1u);
    EXPECT_EQ (server.room (room).chat[0].text, "taken");

    server.setHostility ("chat", Hostility::requestLost);
    raw = rawPost (server.port(), "/v1/online/chat", chat ("lost"));
    EXPECT_EQ (raw.bytes, "");
    EXPECT_TRUE (raw.closedByServer);
    // Still only "taken": this request was dropped before it reached the game.
    EXPECT_EQ (server.room (room).chat.size(), 1u);

    const std::pair<Hostility, int> statuses[] { { Hostility::refusal, 400 }, { Hostility::notNow, 429 },
                                                 { Hostility::gone, 410 }, { Hostility::serverError, 500 } };
    for (const auto& [mode, status] : statuses)
    {
        server.setHostility ("chat", mode);
        // The text is parsed back because post() takes JSON; the raw requests above needed the
        // same body as a string.
        const auto answer = bo.post ("chat", json::parse (chat ("refused")));
        EXPECT_EQ (answer.status, status);
        // Even an answer that is nothing but a status carries a message.
        EXPECT_FALSE (answer.body.value ("message", "").empty()) << status;
    }
    EXPECT_EQ (server.room (room).chat.size(), 1u);
    server.clearHostility();
    EXPECT_EQ (bo.post ("chat", json::parse (chat ("fine"))).status, 200);
    EXPECT_EQ (server.room (room).chat.size(), 2u);
}

// A cancel that comes after its ticket was matched loses the race and hands the match over.
TEST_F (StandIn, ACancelThatLosesTheRaceHandsTheMatchOver)
{
    Player ann (server, "aaaa", "Ann"), bo (server, "bbbb", "Bo");
    // Ann queues first and does not wait on her ticket, so her cancel below is the first she hears
    // of the match.
    const std::string ticket = ann.post ("quick", ann.identity ({ { "rated", true } })).body["ticket"];
    // Cancelling a ticket the server does not know counts as done, since there is nothing left in
    // the queue to take away.
    EXPECT_EQ (ann.post ("cancel", { { "ticket", "unknown" } }).body["status"], "cancelled");
    const auto matched = bo.post ("quick", bo.identity ({ { "rated", true } }));
    ASSERT_EQ (matched.body["status"], "matched");
    const auto cancelled = ann.post ("cancel", { { "ticket", ticket } });
    EXPECT_EQ (cancelled.status, 200);
    // The answer is "matched" with the seat in it, as a wait would have given it, so Ann can go
    // straight into the game.
    EXPECT_EQ (cancelled.body["status"], "matched");
    EXPECT_EQ (cancelled.body["room"], matched.body["room"]);
    EXPECT_EQ (cancelled.body["colour"], "white");
    EXPECT_FALSE (cancelled.body.value ("token", "").empty());
    EXPECT_EQ (server.queuedPlayers(), 0);
}

// The modes that bend some fields of a whole reply: odd decoration, and a "ply" beyond the
// moves. What defines the game stays as it is.
TEST_F (StandIn, OddDecorationAndAnInflatedPlyLeaveWhatDefinesTheGame)
{
    const auto room = server.createRoom ("Robot");
    Player bo (server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    EXPECT_EQ (bo.move (1, "e7e5").status, 200);
    ASSERT_TRUE (server.chat (room, "white", "hello"));
    // "knowsOpponent" false gets every poll below answered at once, although no new moves come in
    // between.
    const auto poll = bo.game ({ { "since", 0 }, { "chatSince", 0 }, { "knowsOpponent", false } });

    server.setHostility ("state", Hostility::oddCosmeticFields);
    auto answer = bo.post ("state", poll);
    ASSERT_TRUE (answer.body.is_object()) << answer.text;
    EXPECT_EQ (answer.body["moves"], json ({ "e2e4", "e7e5" }));
    EXPECT_EQ (answer.body["ply"], 2);
    EXPECT_EQ (answer.body["turn"], "white");
    const auto oddName = answer.body["opponent"]["name"].get<std::string>();
    // The real name followed by a tab and filler, up to 40 characters.
    EXPECT_EQ (oddName.size(), 40u);
    EXPECT_EQ (oddName.substr (0, 6), "Robot\t");
    // A clock below zero and a countdown of more than a day (86400 s) have the right type but no
    // sensible value.
    EXPECT_LT (answer.body["clock"]["white"].get<int>(), 0);
    EXPECT_GT (answer.body["opponent"]["claimIn"].get<int>(), 86400);
    ASSERT_EQ (answer.body["chat"].size(), 1u);
    // The line's text has the wrong type while its number stays right, so a client can still count
    // the lines.
    EXPECT_FALSE (answer.body["chat"][0]["text"].is_string());
    EXPECT_EQ (answer.body["chat"][0]["n"], 1);
    EXPECT_TRUE (answer.body["rated"].is_string());

    server.setHostility ("state", Hostility::inflatedPly);
    answer = bo.post ("state", poll);
    // The two real moves plus 5000, while the list still holds only the two.
    EXPECT_EQ (answer.body["ply"], 5002);
    EXPECT_EQ (answer.body["moves"], json ({ "e2e4", "e7e5" }));

    server.setHostility ("state", Hostility::wholeChat);
    auto knowsTheLine = poll;
    // Asking for lines after the first would normally bring none; in this mode the known line is
    // sent again.
    knowsTheLine["chatSince"] = 1;
    answer = bo.post ("state", knowsTheLine);
    ASSERT_EQ (answer.body["chat"].size(), 1u);
    EXPECT_EQ (answer.body["chat"][0]["text"], "hello");
}

// Uses no fixture because the server has to be destroyed in the middle of the test, with its
// clients still connected.
TEST (StandInLifetime, DestructionIsPromptWithPollsAndEndlessRepliesHeld)
{
    auto server = std::make_unique<StandInServer>();
    server->setLongPollHoldMs (20000);
    // Copied out, like the bodies below, because the client threads capture by value and go on
    // running after the server is gone.
    const int port = server->port();
    const auto room = server->createRoom ("Robot");
    Player bo (*server, "bbbb", "Bo");
    bo.take (bo.post ("join", bo.identity ({ { "room", room } })));
    // Agrees with the game in every field, so these polls have nothing to be answered with and
    // stay held.
    const auto poll = bo.game ({ { "since", 0 }, { "chatSince", 0 }, { "knowsOpponent", true },
                                 { "opponentOnline", true }, { "drawOffer", "" } }).dump();
    server->setHostility ("me", Hostility::endlessBody);
    server->setHostility ("resume", Hostility::slowReply);   // 40 s by default
    std::vector<std::future<RawReply>> clients;
    for (int i = 0; i < 4; ++i)
        clients.push_back (std::async (std::launch::async, [=] { return rawPost (port, "/v1/online/state", poll, 1 << 20, 30000); }));
    // 64 MiB and 30 s are far more than the test needs, so this client is still reading when the
    // server goes.
    clients.push_back (std::async (std::launch::async, [=] { return rawPost (port, "/v1/online/me", "{}", 64 << 20, 30000); }));
    clients.push_back (std::async (std::launch::async, [=] { return rawPost (port, "/v1/online/resume", "{}", 1 << 20, 30000); }));
    // Only the polls are counted here; the pause after it gives the endless and the slow request
    // time to reach the server as well.
    ASSERT_TRUE (eventually ([&] { return server->heldPolls() == 4; }));
    std::this_thread::sleep_for (200ms);

    const auto start = SteadyClock::now();
    server.reset();
    // Far below the 20 s hold and the 40 s slow reply: the destructor has to wake its handlers and
    // not wait for them to finish.
    EXPECT_LT (SteadyClock::now() - start, 3s);
    // No client may be left hanging on a dead connection; their own limit of 30 s would come too
    // late for this.
    for (auto& client : clients)
        EXPECT_EQ (client.wait_for (5s), std::future_status::ready);
}

} // namespace
