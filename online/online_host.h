#pragma once

// What the online client asks of the instrument that owns it: the board the online game
// is played on, and the rated lock that goes with a rated game. The owner keeps the rules
// of both; the client only tells it what happened. Every call but `onlineOpponentJoined`
// is made on the message thread.

#include <juce_core/juce_core.h>

namespace tavrel
{

// The reason given to `endOnlineGame` for a game that the server no longer holds (lost
// when it restarted, or removed): the client's own word, not one of the server's.
inline constexpr const char* gameGoneFromServer = "gone-from-server";

class OnlineHost
{
public:
    virtual ~OnlineHost() = default;

    // ---------------------------------------------------------------- the board
    // A new game at the user's side from the start position; the engine rests, and a
    // rated game takes the rated lock. A game whose opponent has not joined yet takes no
    // move of the user's until `onlineOpponentJoined`.
    virtual void beginOnlineGame (bool playWhite, bool rated, bool opponentSeated) = 0;

    // The friend has joined: the board takes the user's moves. Touches atomics only, so
    // the client's own thread may call it.
    virtual void onlineOpponentJoined() = 0;

    // The server's moves (coordinate texts) played silently from the start position;
    // false at the first one that cannot be played.
    virtual bool replayOnlineMoves (const juce::StringArray& moves) = 0;

    // The opponent's move, heard like any reply; false when it is not the opponent's turn
    // in a game that runs, or no legal move matches.
    virtual bool applyOpponentMove (const juce::String& text) = 0;

    // Drops the premoves the user queued.
    virtual void clearPremoves() = 0;

    // The board's moves as coordinate texts, first ply first.
    virtual juce::StringArray getMoveList() = 0;

    // True while the board follows an online game.
    virtual bool isOnlineGameRunning() const = 0;

    // True while the board shows an online game, running or ended: false once the user
    // has started another game.
    virtual bool isOnlineGameOnBoard() const = 0;

    // The server never took the board's moves after its first `plies`: they leave the
    // board, which goes back to the position after them. Nothing when it holds no more.
    virtual void withdrawMovesAfter (int plies) = 0;

    // True when White is to move on the board.
    virtual bool isWhiteToMove() const = 0;

    // The game is over as the server decided it (`winner` +1 White, -1 Black, 0 none;
    // `reason` the server's word, empty when unknown).
    virtual void endOnlineGame (int winner, const juce::String& reason) = 0;

    // Online play was left or cancelled: the board plays the computer again.
    virtual void returnToComputer() = 0;

    // ---------------------------------------------------------------- the user's files
    // A file of the client's could not be kept (the record of the game, which lets it be
    // rejoined after a restart): `why`, in words for the user, is said where the user
    // looks, as soon as a window is open.
    virtual void tellFileNotKept (const juce::String& why) = 0;

    // ---------------------------------------------------------------- the rated lock
    // The server's result for the user (below 0 lost) of a game that was `rated`.
    virtual void updateRatedLock (bool rated, int result) = 0;

    // The rated game that runs ends here without a result (the search was cancelled, the
    // board lost track of the game, or the server no longer has a game the user left).
    virtual void callOffRatedGame() = 0;
};

} // namespace tavrel
