#pragma once

// The online-play client: one per host, created on first use. It works on three
// kinds of thread: its own ("Tavrel online") for match-making and the long poll of the
// game state, a pool of two threads for one-shot requests (moves, chat, draw offers),
// and a 120 ms timer on the message thread. What the views show lives in `matchState`
// under `lock`; `changeCounter` tells them when to copy it again. The client never
// calls its host from its own threads: whatever changes the game is posted to the
// message thread, and a call posted before the client is gone never runs after it.
//
// Every request goes through `postJson`: cancellable (leaving and destruction end the
// stream in flight), bounded in size, nesting and time, and checked before its fields
// are read.

#include "online/game_record.h"
#include "online/game_replies.h"
#include "online/json_transport.h"
#include "online/live_requests.h"
#include "online/online_host.h"
#include "online/online_session.h"
#include "online/request_outcome.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavrel
{

class OnlineClient : public juce::Thread,
                     public juce::Timer
{
public:
    // The environment variable that names the server's origin ("https://host:port"),
    // read at construction. Without one, every request fails at once.
    static constexpr const char* serverAddressVariable = "TAVREL_ONLINE_SERVER";

    explicit OnlineClient (OnlineHost& owner);
    // Cancels the requests in flight, stops the thread and the pool's jobs and waits for
    // them; a call posted earlier to the message thread does not run any more.
    ~OnlineClient() override;

    // The client thread: one match-making flow chosen by the lobby, then the state poll.
    void run() override;
    // Every 120 ms from the start of a run until the client is back in the lobby with no
    // status about to lapse: the views' countdowns (the search time and `changeCounter` move on
    // while a search runs, and the counter when the absent opponent's claim countdown shows
    // another second), then the user's next move.
    void timerCallback() override;

    // ---------------------------------------------------------------- requests
    // One blocking POST of `body` to the server's `path` ("/v1/online/..."); never on
    // the message thread. The reply's object, or void; *statusOut (when given) is the
    // HTTP status, or 0 when no usable reply came (see OnlineReply).
    juce::var postJson (const juce::String& path, juce::DynamicObject::Ptr body, int timeoutMs, int* statusOut) const;

    // The same with the whole result, the failure text included.
    OnlineReply post (const juce::String& path, const juce::DynamicObject::Ptr& body, int timeoutMs) const;

    // A new identity object ("dev", "name"); callers add their own fields after these.
    juce::DynamicObject::Ptr makeIdentity() const;

    // The server's origin, scheme included, no trailing slash; empty = no server.
    void setServerAddress (const juce::String& origin);
    juce::String getServerAddress() const;
    // False while no server address is set: online play cannot start.
    bool hasServer() const;

    // Caps every request's time-out (0: no cap), so tests never wait for a long poll.
    void setTimeoutLimit (int milliseconds) noexcept { timeoutLimitMs = milliseconds; }
    // A request's time-out under that cap.
    int cappedTimeout (int timeoutMs) const;

    // Ends every request in flight, the client thread's and the pool's; later ones run.
    void cancelRequestsInFlight();

    // Ends the client thread's request in flight and stops the thread, waiting up to
    // `timeoutMs` (leaving a game, cancelling a search, destruction).
    void stopClientThread (int timeoutMs);

    // Runs a one-shot request job on the pool.
    void runInBackground (std::function<void()> job);

    // ---------------------------------------------------------------- identity
    static juce::String getDeviceId();
    static juce::File getDisplayNameFile();
    static juce::String getDisplayName();
    // Stores the name by the name rule; a failed write keeps the old name and says why.
    static juce::Result setDisplayName (const juce::String& name);
    // The name editor's: stores the name by the name rule, shows it as the user's name at
    // once and asks the server for the profile under it. When the name cannot be stored,
    // nothing changes and the result says why. Message thread.
    juce::Result changeDisplayName (const juce::String& name);

    // ---------------------------------------------------------------- what the views read
    OnlineSession getSession() const;
    int getClaimSecondsLeft() const;
    juce::String getDisconnectText() const;
    int getFirstMoveMsLeft() const;
    int getClockMs (bool white) const;
    // The ply of the user's move that the server has not taken yet, its last attempt having
    // got no answer or a broken one, while the game is played; -1 otherwise.
    int getUntakenMovePly() const;

    // Copies of the values the threads share, taken under `lock`.
    juce::String getToken() const;
    void setToken (const juce::String& newToken);
    juce::String getTicket() const;
    void setTicket (const juce::String& newTicket);
    int getPhase() const;
    juce::String getRoom() const;

    // Sets the phase and its status text, then moves `changeCounter`.
    void setStatus (int phase, const juce::String& text);

    // Runs `fn` later on the message thread unless the client is being destroyed by
    // then; any thread.
    void postToMessageThread (std::function<void()> fn);

    // ---------------------------------------------------------------- the lobby (message thread)
    // The four starts prepare a run of the client thread and start it; each does nothing
    // while a run goes on.
    void createGame();
    void joinGame (const juce::String& code);
    // The code to join as the user typed it: upper case, without spaces, a space in place of
    // the hyphen read as the hyphen ("king 5285" is KING-5285).
    static juce::String friendCodeFrom (const juce::String& typed);
    void startQuickMatch();
    void resumeGame();
    // Ends whatever the client thread does and returns to Idle. A seat the run took, or
    // may have taken, on the server is given up there: the user never saw its game. The
    // place in the queue is cancelled until the server answers, and a match made for it
    // meanwhile is given up.
    void cancelSearch();
    // Fills the resume offer when the server holds an interrupted game for this user.
    void checkForResumableGame();
    // Resigns the interrupted game without going back into it; the offer goes at once and
    // comes back when the server did not resign it. The answer is told (OnlineAnswer).
    void abandonResumableGame();
    void refreshProfile();

    // Leaves the game or whatever the client does, and returns to Idle with a fresh record
    // that keeps the user's profile, which it asks the server for again. A game that is
    // played is resigned on the server, sent again until the server answers or the attempts
    // run out (then the server's game says whether it is over); the lobby says how that
    // goes, and a rated game's lock follows the server's result.
    void leaveGame();

    // ---------------------------------------------------------------- in a game (message thread)
    // The timer's move step: sends the user's next move when the server lacks it, one
    // request at a time, in game order.
    void sendOwnMove();
    // Asks the server for the whole game again; at most one such request at a time.
    void requestResync();

    // The user's actions in a game. Their outcome (the result, an accepted draw, the chat
    // line) comes back with the state poll; what the client shows before is provisional.
    // Each is sent again, with its request id, while no answer comes, until the server
    // answers or the poll shows it done, or the attempts run out; then what is known is
    // told: the draw's in the game's status line, the others' as an OnlineAnswer, which
    // says "not done" only for what the server refused. Without a game, the draw's send
    // nothing; the others say why (OnlineAnswer), and a chat line comes back for the field.
    // A "game over" answer to a resignation is a resignation taken.
    void resign();
    void offerDraw();
    void answerDraw (bool accept);
    // Sends the text with its control characters as spaces, trimmed and cut to 140
    // characters; blank text is not sent.
    void sendChat (const juce::String& text);
    void reportOpponent (const juce::String& reason);
    // With `leaveOnceBlocked`, the game is left once the server has taken the block;
    // otherwise the game goes on.
    void blockOpponent (bool leaveOnceBlocked = false);

    // ---------------------------------------------------------------- shared with the views
    bool ratedPreference = true;                    // message thread
    // What a panel last opened itself for, whichever view's panel it was (message thread):
    // closed, no panel opens again for the same thing, which waits for the user to open one.
    struct PanelOpenedFor
    {
        juce::String resumeRoom;     // the game to rejoin
        // The plies of the opponent's draw offer (-1: none). Told apart by its plies, an offer
        // that came while the panel was open or between its polls is still known for a new one.
        int drawOfferPly = -1;
        juce::String pastGameText;   // the word on a game that ended while the user was away
    };
    PanelOpenedFor panelOpenedFor;
    std::atomic<bool> resyncPending { false };
    OnlineHost* const host;                         // for handlers on the message thread

    mutable juce::CriticalSection lock;             // guards matchState and the values below it
    OnlineSession matchState;
    std::atomic<int> ply { 0 };                     // plies the server is known to hold
    std::atomic<int> changeCounter { 0 };
    std::atomic<bool> moveInFlight { false };

private:
    // The message that postToMessageThread queues: it holds its own copy of `alive`.
    class GuardedCall;

    // Client thread: the match-making flows, then the state poll. The flow is true when
    // there is a game to poll; a failed one has shown its failure.
    bool runMatchMaking();
    bool failRun (const juce::String& text);
    // The interrupted game the server holds for the user, or nothing once the failure is shown.
    std::optional<juce::var> resumeInterruptedGame();
    // The match of a create, join or quick flow, or nothing once its failure is shown.
    std::optional<juce::var> findMatch (int matchMode);
    std::optional<juce::var> waitInQueue();
    // After a join or quick reply was lost: the game the server seated the user in all the
    // same, when it holds one that is the game asked for and still new; `outcome` says whether
    // the server answered the question. Any thread but the message thread.
    std::optional<juce::var> findUnseenSeat (int matchMode, const juce::String& code, RequestOutcome& outcome) const;
    // The seat a resume reply names, when it is the game a run of `matchMode` asked for.
    static std::optional<juce::var> seatAskedFor (const juce::var& resumeReply, int matchMode, const juce::String& code);
    // Asks until answered whether the server seated the user unseen, and gives that seat up,
    // while no run began since `generation`. Message thread.
    void giveUpUnseenSeat (int matchMode, const juce::String& code, int generation);
    // A run stopped with a match in hand that it will not play: the seat is given up.
    void giveUpSeatIn (const juce::var& matchReply);
    // Asks the server to forget a place in the quick-match queue. Blocking, any thread but
    // the message thread.
    void dropTicket (const juce::String& queuedTicket) const;
    // The same from the message thread for a search the user cancelled: sent until answered,
    // then a match made for the ticket meanwhile is given up (unless a run began since).
    void cancelTicket (const juce::String& queuedTicket, std::function<void()> thenLookForSeat);
    // The client thread's request of a match-making flow, sent once more with its request id
    // when no answer came in time: a reply lost after the server took it costs a pause.
    OnlineReply postForMatch (const char* path, const juce::DynamicObject::Ptr& body, int timeoutMs,
                              const std::function<bool (const OnlineReply&)>& reads);
    // The queue's figures as a reply gave them, or unknown without one.
    void showQueueFigures (const std::optional<QueueReply>& queue);
    bool applyMatch (const juce::var& reply, bool quick);
    void pollGameState();
    // Applies a good reply to the poll that asked with "since" `sentSince`; true when the
    // game has ended.
    bool applyStateReply (const StateReply& reply, int sentSince);
    juce::DynamicObject::Ptr makePollBody();
    void setRunStatus (int phase, const juce::String& text);
    // Under `lock`: our requests are answered again, so no trouble is shown.
    void endConnectionTroubleLocked();
    // Sleeps `ms` in short steps; false when the thread was asked to exit meanwhile.
    bool pauseUnlessStopped (int ms);
    void startRun (int newMode, int phase, const juce::String& text);
    // Stops the client thread; what its run posted and has not run yet is stale.
    void stopRun();
    // A pool thread: asks the server how the game begun last ended, when no game of the
    // user's runs, and says so in the lobby when it ended without the user.
    void tellHowLastGameEnded (int generation);
    // Tells a question the lobby asked (an OnlineRequest word) that got no answer, or a
    // refusal, while the lobby of `generation` shows. Any thread.
    void tellLobbyFailure (const char* request, int generation, const RequestOutcome& outcome);
    void endRunLocally();
    // Message thread: the server no longer holds the game whose friend has not joined; the
    // board plays the computer again and the lobby says that the wait ended.
    void endWaitTheServerLost();

    // What a state reply says of the server's moves: those after the plies the poll knew, or
    // the whole game (`full`); the plies the server holds, and its side to move.
    struct ServerMoves
    {
        juce::StringArray moves;
        int ply = 0;
        juce::String turn;
        bool full = false;
    };
    // How the server ended the game: `winner` +1 White, -1 Black, 0 none or unknown; `reason`
    // the server's word; `result` the user's (1 won, -1 lost, 0 otherwise) in a game `rated`.
    struct GameEnding
    {
        int winner = 0;
        juce::String reason;
        bool rated = false;
        int result = 0;
    };

    // Message thread: what the client thread posts.
    void handleNewGame (bool playWhite, bool rated, bool opponentSeated, const juce::StringArray& moves);
    void handleState (const ServerMoves&);
    // The reply that ended the game: its moves are followed, then the game ends with exactly
    // the moves the server took on the board.
    void handleGameEnd (const ServerMoves&, const GameEnding&);
    // The board follows the server's moves, the opponent's played on it; false when the two
    // lists disagree.
    bool followServerMoves (const ServerMoves&);
    void handleResult (bool rated, int result);
    // Plays the server's moves that follow the board's as the opponent's; false when the
    // server's list does not go on from the board's, or a move is not the opponent's to play.
    bool playOpponentMovesAfter (const juce::StringArray& local, const juce::StringArray& server);
    // The game is over with the server's first `serverPly` moves on the board, and the token
    // goes with it. `reason` is a copy: it may be the waiting end's, which this clears.
    void finishGame (int winner, juce::String reason, int serverPly);
    void handleResync (const juce::StringArray& moves, int serverPly);
    // The server's list cannot be played here: the game stops on the board as it stands
    // and is left on the server, and the lobby says so.
    void stopFollowingGame();

    // A pool thread: one move request and what its reply changes.
    void sendMove (const juce::DynamicObject::Ptr& body, int sentPly, int generation, const juce::String& gameToken);
    // Message thread: the user's move sent at `sentPly`, which the server does not hold,
    // leaves the board.
    void withdrawUntakenMove (int sentPly);
    // Message thread: the same for a move whose attempts failed unanswered, when the whole
    // game, asked for after a failure, shows the server (holding `serverPly` plies) without it
    // and no attempt is under way. The user is told how the attempt failed.
    void withdrawMoveTheServerLacks (int serverPly);
    // Raises `ply` to `serverPly`, never lowering it; any thread.
    void raisePly (int serverPly);

    // `body` (a new object when null) with the game's room and token, read together; null
    // when there is no game.
    juce::DynamicObject::Ptr makeGameBody (juce::DynamicObject::Ptr body = nullptr) const;
    // How far an answer told stands: the server answered; no answer yet, and the request goes
    // again; or no answer came by the last attempt.
    enum class AnswerStage { answered, sendingAgain, unconfirmed };
    // Under `lock`: the answer the panel tells the user next.
    void tellAnswerLocked (const char* request, const RequestOutcome& outcome, AnswerStage stage = AnswerStage::answered,
                           const juce::String& unsentLine = {});
    void tellAnswer (const char* request, const RequestOutcome& outcome, AnswerStage stage = AnswerStage::answered,
                     const juce::String& unsentLine = {});
    // The user's action found no game to act in (it has just ended): said, and nothing sent.
    void tellNoGame (const char* request, const juce::String& unsentLine = {});

    // A request that must reach the server (an action in a game, a leave, a cancel): sent
    // again, with the same body and so the same request id, after a growing pause until the
    // server answers it, the poll shows it done, or `attemptsBeforeGivingUp` attempts have
    // gone unanswered. Message thread.
    struct StandingRequest
    {
        const char* path = nullptr;
        juce::DynamicObject::Ptr body;
        int timeoutMs = 0;
        // Whether a taken reply's body reads as this request's reply (a 204 brings none);
        // null: the request needs nothing from it.
        std::function<bool (const juce::var&)> reads;
        std::function<void (const RequestOutcome&, const OnlineReply& reply)> answered;
        // Whether it is still worth asking (null: always); once not, it goes, untold. One that
        // says so is asked while it is; the others give up after their attempts.
        std::function<bool()> wanted;
        // Not answered yet: it goes again after a pause.
        std::function<void (const RequestOutcome&)> sendingAgain;
        // The server's state, as the poll shows it, holds the request done: it is taken
        // without another attempt. Null: only an answer tells.
        std::function<bool()> settled;
        // No answer by the last attempt; null: `answered` hears it, as it does a last "not now".
        std::function<void (const RequestOutcome&)> unanswered;
        // A 429 answers this request (the server counted it) instead of asking for another try.
        bool notNowIsAnAnswer = false;
        int attempts = 0;
        int pauseMs = 0;
        juce::uint32 dueMs = 0;
        bool inFlight = false;
    };
    std::shared_ptr<StandingRequest> sendUntilAnswered (StandingRequest request);
    // A standing request of the user's, given its request id here, whose answers the panel
    // tells as `requestWord`'s while the game it was made in stands (besides what the
    // request's own `answered` does): refused, with `line` (a chat line) for the field; no
    // answer yet; taken after a word that no answer had come; no answer by the last attempt,
    // with `line` again.
    void sendTold (const char* requestWord, StandingRequest request, const juce::String& line = {});
    // Ends a standing request: it is sent no more, and `answered` (or `unanswered`) hears how.
    void finishStandingRequest (const std::shared_ptr<StandingRequest>& request, const RequestOutcome& outcome,
                                const OnlineReply& reply, bool givenUp);
    // The timer's: sends the standing requests whose pause is over.
    void sendDueStandingRequests();
    // The seat of `room` resigned on the server, sent until answered, told to nobody: the
    // user never saw its game.
    void giveUpSeat (const juce::String& room, const juce::String& seatToken);
    // The lobby's word on a game being left, while no other run began since `generation`.
    void tellLeaving (int generation, const juce::String& text);
    // What the lobby says while a game is left on the server and once it is, before how
    // the game ended.
    struct LeaveWords
    {
        juce::String leaving, left;

        static LeaveWords userLeft (const OnlineGameRecord&);    // the user chose to
        static LeaveWords lostTrack (const OnlineGameRecord&);   // the board could not follow it
    };
    // The game is resigned on the server, sent again until answered or the attempts run out,
    // and the lobby says how it ended; the rated lock follows the server's result. `plies`:
    // the moves the game had when it was left.
    void confirmLeaving (juce::DynamicObject::Ptr resignBody, const OnlineGameRecord& game, const LeaveWords& words, int plies);
    void finishLeaving (int generation, const OnlineGameRecord& game, const LeaveWords& words,
                        const std::optional<ResultReply>& result);
    // The server's answer to the leave's resignation never came, or refused it, or (`resigned`)
    // its result never came.
    void finishLeavingUnconfirmed (int generation, const OnlineGameRecord& game, const LeaveWords& words, int plies,
                                   const RequestOutcome& outcome, bool resigned);
    // The interrupted game of `room` resigned, sent until answered; `offered` comes back as the
    // offer to rejoin unless the server took it or holds no such game.
    void resignAbandonedGame (const juce::String& room, const juce::String& gameToken, const juce::String& offered);
    // Under `lock`: how the abandon went, the offer back when the game may still run.
    void tellAbandonLocked (const RequestOutcome& outcome, AnswerStage stage, const juce::String& offered);
    // Under `lock`: a status line about the game that lasts until a ply beyond `atPly`,
    // the game's end or a new game, and with an end time no longer than that.
    void setLapsingStatus (const juce::String& text, int atPly, juce::uint32 untilMs = 0);
    void clearLapsingStatus();
    // The game no longer runs here: the clock that ran keeps the time it shows now, and the
    // first-move countdown too, instead of going back to the last reply's.
    void stopClocks();
    void stopClocksLocked();   // under `lock`
    // The timer's: clears a status line whose time is up; true when it did.
    bool clearExpiredStatus();
    // Whether a status line waits for its time to be up.
    bool hasLapsingStatus() const;
    // The timer from the start of a run (message thread).
    void startTicks();

    // Posts `fn` for the game of this run: it does nothing once that game was cancelled,
    // left or replaced, or its token changed, so a late handler never revives it.
    void postGameHandler (std::function<void()> fn);
    bool isCurrentGame (int generation, const juce::String& gameToken) const;

    // Under `lock`.
    juce::String baseUrl;
    juce::String token;                             // the game's; empty means no game
    juce::String ticket;                            // the quick-match queue's
    juce::uint32 opponentSeenAtMs = 0;
    juce::uint32 clockStampMs = 0;
    int lapsingStatusPly = -1;                      // -1: the status line does not lapse
    juce::uint32 lapsingStatusUntilMs = 0;          // 0: only at the next ply
    // The server's last reply said the user's draw offer stands.
    bool ownOfferHeldByServer = false;
    // Under `lock`: the polls started so far, and the first poll started after the server
    // took the user's offer (-1: none), whose reply tells the offer's fate.
    int pollsStarted = 0;
    int offerHeldFromPoll = -1;
    // Under `lock`: the poll whose reply was applied last (polls run one at a time), which
    // moves on with every reply applied.
    int lastAnsweredPoll = 0;
    // Under `lock`: how the last attempt of a move failed to get an answer, and that move's
    // ply (-1: none, or taken or withdrawn since).
    RequestOutcome moveFailure;
    int untakenMovePly = -1;
    // Under `lock`: moves on with every answer told.
    int answerSerial = 0;
    // Under `lock`: the room of a game being left, which the resume offer does not offer.
    juce::String leavingRoom;

    // The client thread's, or the message thread's while the thread does not run.
    int chatSince = 0;
    bool knowsOpponent = false;
    juce::uint32 searchStartMs = 0;
    int mode = OnlineMatchMode::None;
    juce::String friendCode;
    // The game generation this run belongs to; set before the thread starts.
    int runGeneration = 0;

    // The timer's own.
    int lastClaimSecondsLeft = -1;
    // How many attempts a standing request makes before it gives up (message thread; tests
    // lower it).
    int attemptsBeforeGivingUp = 8;
    // The last request of each kind (an OnlineRequest word) whose attempts all went
    // unanswered: its game's token, its chat line (if any) and its request id. The same sent
    // again keeps the id, so the server holds it once (message thread).
    struct Unconfirmed
    {
        juce::String gameToken, line, requestId;
    };
    std::map<juce::String, Unconfirmed> unconfirmedRequests;
    // The message thread's: the requests sent until answered, and the token whose
    // resignation is among them.
    std::vector<std::shared_ptr<StandingRequest>> standingRequests;
    juce::String resigningToken;
    // The request for the whole game while it is asked for: no move goes out while an attempt
    // of it is under way, since its list may replace the board's.
    std::shared_ptr<StandingRequest> wholeGameRequest;
    // The game generation whose board the new-game handler has set up (message thread).
    int appliedGeneration = -1;
    // The end of a game whose last reply the board could not follow: it comes once the whole
    // game has (message thread).
    std::optional<GameEnding> endAfterResync;
    // The pause before a move that did not go through is sent again, and the ply of that
    // move (-1: none): written by the move request before it clears `moveInFlight`, read
    // by the timer after.
    std::atomic<int> moveRetryDelayMs { 0 };
    std::atomic<juce::uint32> moveRetryAtMs { 0 };
    std::atomic<int> moveRetryPly { -1 };

    std::atomic<int> timeoutLimitMs { 0 };
    // Moves on with every start, cancel and leave: the handlers of older runs are stale.
    std::atomic<int> gameGeneration { 0 };
    // When the last state poll started, so that a server answering at once is not
    // asked again at once.
    juce::uint32 lastPollStartMs = 0;

    // Declared before the pool: its jobs' requests are registered here.
    mutable LiveRequests liveRequests;
    juce::ThreadPool pool;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    // Tests set the time stamps the countdowns run from.
    friend struct OnlineClientInternals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnlineClient)
};

} // namespace tavrel
