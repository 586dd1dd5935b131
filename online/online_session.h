#pragma once

// What the online client knows about the current match, as the views show it: one plain
// record that the client keeps under its lock and the views copy whole.

#include <juce_core/juce_core.h>

#include <vector>

namespace tavrel
{

// Where match-making and play stand (the int in `OnlineSession::phase`). Scoped in a
// struct: the value names are too common to sit in the namespace.
struct OnlinePhase
{
    enum : int
    {
        Idle = 0,
        Connecting = 1,
        WaitingForFriend = 2,
        Searching = 3,
        Playing = 4,
        Finished = 5,
        Error = 6
    };
};

// What the next run of the client thread does (the int in `OnlineClient::mode`).
struct OnlineMatchMode
{
    enum : int
    {
        None = 0,
        Create = 1,
        Join = 2,
        Quick = 3,
        Resume = 4
    };
};

// The status texts that go with the phases.
namespace OnlineTexts
{
    inline const char* const cantReachServer = "Couldn't reach the Tavrel server. Check your internet connection.";
    inline const char* const somethingWentWrong = "Something went wrong. Try again.";
    inline const char* const gameHasFinished = "That game has finished.";
    inline const char* const gameIsGone = "The server no longer has this game, so it stopped here.";
    inline const char* const waitEnded = "The server no longer has the game you made, so the wait for your friend ended.";
    inline const char* const makingAGame = "Making a game...";
    inline const char* const sendYourFriendTheCode = "Send your friend the code";
    inline const char* const lookingForAProducer = "Looking for a producer to play...";
    inline const char* const gettingYouBack = "Getting you back into your game...";
    inline const char* const reconnecting = "Reconnecting...";
    // The server answers, but what it answers is broken: its fault, not the connection's.
    inline const char* const serverTrouble = "Server error - trying again...";
    inline const char* const drawAlreadyOffered = "You already offered a draw this move.";
    inline const char* const drawDeclined = "Your draw offer was declined.";
    // Why an action in a game sent nothing: the game it was made in has just ended, or none runs.
    inline const char* const gameIsOver = "The game is over.";
    inline const char* const notInAGame = "You're not in a game.";
}

// The requests whose answers the panel tells the user (`OnlineAnswer::request`).
namespace OnlineRequest
{
    inline const char* const resign = "resign";
    inline const char* const chat = "chat";
    inline const char* const report = "report";
    inline const char* const block = "block";
    inline const char* const abandon = "abandon";
    // The user's move on the board, told only when the server did not take it.
    inline const char* const move = "move";
    // The lobby's own questions, told only when they got no answer or a refusal.
    inline const char* const profile = "profile";
    inline const char* const rejoinQuestion = "rejoinQuestion";
    inline const char* const lastGameEnd = "lastGameEnd";
}

// The server's answer to a request the user made, for the views to tell where the user
// looks (the panel; the notice line for a move). A new answer has a new `serial`.
struct OnlineAnswer
{
    juce::String request;     // an OnlineRequest word; empty: nothing to tell
    bool taken = false;       // the server did it
    bool sendingAgain = false; // no answer yet: the request goes again after a pause
    // No answer came by the last attempt: whether the server did it is not known.
    bool unconfirmed = false;
    juce::String text;        // why not, when not taken
    juce::String unsentLine;  // a chat line the server did not take, for the field
    int serial = 0;
};

struct OnlineChatEntry
{
    bool mine = false;              // the server's "from" is the user's colour
    juce::String text;
    juce::uint32 receivedAtMs = 0;  // millisecond counter at arrival
    int n = 0;                      // the server's number of the line; 0 when it gave none
};

struct OnlineSession
{
    int phase = OnlinePhase::Idle;
    juce::String room;
    juce::String opponentName;
    juce::String statusText;
    juce::String resultText;
    bool iAmWhite = true;
    bool opponentOnline = false;
    // The server has said whether the opponent is there: until then they are not shown gone.
    bool opponentPresenceKnown = false;
    // Our own requests fail (from the third failed state poll in a row until a good one):
    // the connection is being made again, which says nothing about the opponent.
    bool reconnecting = false;
    // ... and the last one failed with an answer that was broken or refused: the server's
    // fault (OnlineTexts::serverTrouble), not the connection's.
    bool serverAtFault = false;
    bool quickMatch = false;
    bool ratedGame = false;
    std::vector<OnlineChatEntry> chat;   // oldest first, at most `maxChatLines`
    int searchSeconds = 0;
    juce::String username;
    juce::String ratingChangeText;
    int myRating = 0;
    int games = 0;
    int opponentRating = 0;
    int ratingWindow = 0;
    bool provisional = true;
    int claimInSeconds = 0;
    // How the user's last game ended while they were away, how leaving it went, or that the
    // server lost the game whose friend had not joined, said in the lobby until the next
    // start; empty when there is nothing to tell.
    juce::String pastGameText;
    juce::String resumeRoom;
    juce::String resumeOpponent;
    bool resumeRated = false;
    juce::String drawOffer;   // "you", "them" or empty
    // The plies the game had when the server last told the offer: one offer a side and ply,
    // so an offer of theirs at other plies is another offer.
    int drawOfferPly = -1;
    // The plies the game had when the user last offered a draw (-1: never): the server
    // takes one offer a move, so the next may be made once the game has more.
    int ownOfferPly = -1;
    int whiteClockMs = -1;    // -1: no clock
    int blackClockMs = -1;
    int firstMoveInMs = -1;   // -1: no limit for the first move
    juce::String runningColour;
    bool waitRated = true;
    int samePool = 0;
    int otherPool = 0;
    // The server has said how many search in each pool; until then the counts mean nothing.
    bool poolsKnown = false;
    OnlineAnswer answer;

    static constexpr size_t maxChatLines = 60;
};

// The words that end the result line for the server's reason word, or the word itself
// when it has none.
juce::String lookupGameEndReason (const juce::String& reason);

// Appends a reply's chat lines in their order, then keeps the newest `maxChatLines`.
void appendChatLines (OnlineSession& session, const std::vector<OnlineChatEntry>& lines);

// The record for a new match or for the lobby after one: everything back to its default
// but the user's profile (name, rating, games played, provisional), which outlives matches.
void resetForNewMatch (OnlineSession& session);

} // namespace tavrel
