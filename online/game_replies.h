#pragma once

// The match-making and game replies, read whole and checked before the client uses any
// of their fields. Only what defines the game makes a reply a bad one (nullopt, never a
// half-applied reply): the moves, the plies, the turn, the result's winner, and the token,
// room and colour of a match. What only decorates the game (names, clocks, ratings,
// counts, chat lines) is cleaned, cut or held to its range, and left out when it cannot be
// read at all, so that one odd field never stops a game.
//
// Needs only the framework's core, so its fuzz target builds it alone.

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tavrel
{

// A found game (create, join, quick, wait or resume). Without a token or a colour of
// "white" or "black" there is no game to play, so the reply is a bad one.
struct MatchReply
{
    juce::String token;
    bool playWhite = true;
    juce::String room;
    juce::String opponent;
    int opponentRating = 0;
    std::optional<bool> rated;        // missing: the kind of match decides
    juce::StringArray moves;          // a resumed game's, first move first
};
std::optional<MatchReply> readMatchReply (const juce::var& reply);

// A queue reply (the first or a repeated quick request, or a wait): "status" and the
// ticket, and the queue's figures (missing ones stay empty; the caller has defaults).
struct QueueReply
{
    juce::String status;
    juce::String ticket;
    std::optional<int> window;
    std::optional<bool> rated;
    int samePool = 0;
    int otherPool = 0;
    bool countsKnown = false;   // the reply holds the pools' counts
};
std::optional<QueueReply> readQueueReply (const juce::var& reply);

// The server's message on a refused request, or the generic text.
juce::String readFailureMessage (const juce::var& reply);

// The resume call's game: room, token, kind, and the peek's opponent and rated flag.
struct ResumeReply
{
    juce::String room;
    juce::String token;
    juce::String kind;
    juce::String opponent;
    bool rated = false;
};
std::optional<ResumeReply> readResumeReply (const juce::var& reply);

struct ClockReply
{
    std::optional<int> whiteMs;     // unreadable: the clock keeps what it showed
    std::optional<int> blackMs;
    juce::String running;       // "white", "black" or empty
    int firstMoveInMs = -1;     // -1: none
};

// Each field the reply could not read keeps what was shown before.
struct OpponentReply
{
    std::optional<juce::String> name;
    std::optional<int> rating;
    std::optional<bool> online;
    std::optional<int> claimInSeconds;
};

// A chat line that could be read: its text cleaned and cut.
struct ChatReply
{
    juce::String from;
    juce::String text;
    std::optional<int> n;
};

struct RatingChange
{
    int before = 0;
    int after = 0;
};

struct ResultReply
{
    juce::String winner;        // "white", "black" or empty
    juce::String reason;
    std::optional<RatingChange> white, black;
};

// One state poll's reply. Only a reply that says it holds the whole game ("since" 0
// and a move list) may replace the board.
struct StateReply
{
    juce::StringArray moves;
    bool full = false;
    std::optional<int> ply;
    juce::String turn;
    int myRating = 0;
    std::optional<bool> rated;
    juce::String drawOffer;     // "you", "them" or empty
    std::optional<ClockReply> clock;
    std::optional<OpponentReply> opponent;
    std::vector<ChatReply> chat;          // the lines that could be read, in their order
    std::optional<int> lastChatNumber;    // the highest "n" of any line, read or not
    std::optional<ResultReply> result;
};
std::optional<StateReply> readStateReply (const juce::var& reply);

// A resync reply: the whole game. Without a move list it says nothing about the board.
struct ResyncReply
{
    juce::StringArray moves;
    int ply = 0;
};
std::optional<ResyncReply> readResyncReply (const juce::var& reply);

// A move's reply: the plies the server holds once the move sent at `sentPly` is in ("ply",
// sentPly + 1 when missing, or without any body). Anything but an object or no body at all,
// or a "ply" that is no number of plies, makes the reply a bad one.
std::optional<int> readMoveReply (const juce::var& reply, int sentPly);

// The end of game line and its result for the user (1 won, -1 lost, 0 otherwise).
struct GameEnd
{
    juce::String resultText;
    juce::String ratingChangeText;  // empty without a rating change for the user
    std::optional<int> newRating;
    int result = 0;
};
GameEnd describeGameEnd (const ResultReply& result, bool iAmWhite, const juce::String& opponentName);

// How a game ended that the user was not there to see, as the lobby tells them on their return.
juce::String describeGameMissed (const ResultReply& result, bool iAmWhite, const juce::String& opponentName);

} // namespace tavrel
