// The user's moves on their way to the server, and the resync that replaces the board's
// moves by the server's whole list when the two disagree.

#include "online/online_client.h"

#include "online/move_lists.h"

namespace tavrel
{

namespace
{
    constexpr int moveTimeoutMs = 8000;
    constexpr int resyncTimeoutMs = 15000;
    // A move that did not go through is sent again after this pause, doubled after every
    // further failure up to the longest.
    constexpr int firstRetryPauseMs = 500;
    constexpr int longestRetryPauseMs = 5000;
}

void OnlineClient::raisePly (int serverPly)
{
    for (int known = ply.load(); serverPly > known && ! ply.compare_exchange_weak (known, serverPly);)
        ;
}

void OnlineClient::sendOwnMove()
{
    // Nothing goes out before this game's board is set up, while the server's whole list
    // is on its way, or before the pause after a failed attempt has run out.
    if (appliedGeneration != gameGeneration.load() || (wholeGameRequest != nullptr && wholeGameRequest->inFlight))
        return;
    bool iAmWhite = true;
    {
        const juce::ScopedLock held (lock);
        iAmWhite = matchState.iAmWhite;
    }
    const auto moves = host->getMoveList();
    const int sentPly = ply.load();
    if (sentPly >= moves.size() || (sentPly % 2 == 0) != iAmWhite)
        return;
    if (sentPly == moveRetryPly.load() && (int) (moveRetryAtMs.load() - juce::Time::getMillisecondCounter()) > 0)
        return;

    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("ply", sentPly);
    body->setProperty ("move", moves[sentPly]);
    moveInFlight = true;
    runInBackground ([this, body, sentPly, generation = gameGeneration.load(), gameToken = body->getProperty ("token").toString()]
                     { sendMove (body, sentPly, generation, gameToken); });
}

void OnlineClient::sendMove (const juce::DynamicObject::Ptr& body, int sentPly, int generation, const juce::String& gameToken)
{
    const auto reply = post ("/v1/online/move", body, moveTimeoutMs);
    if (isCurrentGame (generation, gameToken))
    {
        // Taken only as the answer to this move: the server then holds it, and `ply`
        // moves past it and no further, so a premove queued behind it still goes out.
        const auto serverPly = readIfTaken (reply, [sentPly] (const juce::var& body) { return readMoveReply (body, sentPly); });
        const auto outcome = judgeReply (reply, serverPly && *serverPly > sentPly);
        if (outcome.taken())
        {
            raisePly (sentPly + 1);
            // The server answers as it should: a trouble the polls met is over, though the next
            // poll, held until there is news, may be long in coming.
            {
                const juce::ScopedLock held (lock);
                endConnectionTroubleLocked();
                untakenMovePly = -1;
            }
            ++changeCounter;
        }
        else if (outcome.answered() && outcome.verdict != ReplyVerdict::gameGone)
        {
            // The server said no, so it does not hold the move: the board goes back to what it
            // holds (its whole game, when it refused the move), and the user is told.
            postToMessageThread ([this, generation, gameToken, sentPly, outcome]
                                 {
                                     if (! isCurrentGame (generation, gameToken))
                                         return;
                                     withdrawUntakenMove (sentPly);
                                     if (outcome.verdict == ReplyVerdict::refused)
                                         requestResync();
                                     tellAnswer (OnlineRequest::move, outcome);
                                 });
        }
        else
        {
            // Whether the server has it is not known: it goes again, and the server is asked
            // for its whole game; the move leaves once that shows the server without it.
            {
                const juce::ScopedLock held (lock);
                moveFailure = outcome;
                untakenMovePly = sentPly;
            }
            ++changeCounter;
            postToMessageThread ([this, generation, gameToken]
                                 {
                                     if (isCurrentGame (generation, gameToken))
                                         requestResync();
                                 });
        }

        // The pause belongs to this move: the next one starts without any.
        const int previousPause = moveRetryPly.load() == sentPly ? moveRetryDelayMs.load() : 0;
        const int pause = outcome.taken() ? 0 : juce::jlimit (firstRetryPauseMs, longestRetryPauseMs, 2 * previousPause);
        moveRetryDelayMs = pause;
        moveRetryAtMs = juce::Time::getMillisecondCounter() + (juce::uint32) pause;
        moveRetryPly = outcome.taken() ? -1 : sentPly;
    }
    // Last: the timer reads the pause once this is clear.
    moveInFlight = false;
}

void OnlineClient::withdrawUntakenMove (int sentPly)
{
    // Only the move sent, while the server is known to hold every ply before it.
    if (ply.load() != sentPly || host->getMoveList().size() != sentPly + 1)
        return;
    host->withdrawMovesAfter (sentPly);
    moveRetryPly = -1;
    {
        const juce::ScopedLock held (lock);
        untakenMovePly = -1;
    }
    ++changeCounter;
}

void OnlineClient::withdrawMoveTheServerLacks (int serverPly)
{
    if (moveRetryPly.load() != serverPly || moveInFlight.load())
        return;
    RequestOutcome failure;
    {
        const juce::ScopedLock held (lock);
        failure = moveFailure;
    }
    if (host->getMoveList().size() != serverPly + 1)
        return;
    withdrawUntakenMove (serverPly);
    tellAnswer (OnlineRequest::move, failure);
}

void OnlineClient::requestResync()
{
    auto body = makeGameBody();
    if (body == nullptr || resyncPending.exchange (true))
        return;

    body->setProperty ("since", 0);
    {
        const juce::ScopedLock held (lock);
        body->setProperty ("chatSince", chatSince);
    }
    body->setProperty ("knowsOpponent", true);
    body->setProperty ("knowsResult", true);

    // Asked again until the server's game arrives: until then nothing goes out, and a game
    // that has ended waits for it to show its end on the server's moves.
    const auto isThisGame = [this, generation = gameGeneration.load(), gameToken = body->getProperty ("token").toString()]
                            { return isCurrentGame (generation, gameToken); };
    StandingRequest request;
    request.path = "/v1/online/state";
    request.body = body;
    request.timeoutMs = resyncTimeoutMs;
    request.wanted = isThisGame;
    request.reads = [] (const juce::var& reply) { return readResyncReply (reply).has_value(); };
    request.answered = [this, isThisGame] (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        if (! isThisGame())
            return;
        wholeGameRequest.reset();
        if (outcome.taken())
        {
            const auto resync = readResyncReply (reply.body);
            return handleResync (resync->moves, resync->ply);
        }
        // Refused for good: the server gives no list, so the board keeps the moves it knows
        // the server took.
        resyncPending = false;
        if (endAfterResync)
            finishGame (endAfterResync->winner, endAfterResync->reason, ply.load());
    };
    wholeGameRequest = sendUntilAnswered (std::move (request));
}

void OnlineClient::handleResync (const juce::StringArray& moves, int serverPly)
{
    bool followed = true, userMoveAhead = false;
    if (host->isOnlineGameRunning())
    {
        const auto server = readServerMoves ({}, moves);
        const auto local = host->getMoveList();
        // The user's last move, not confirmed yet, on top of the server's game.
        userMoveAhead = server && local.size() == server->size() + 1 && std::equal (server->begin(), server->end(), local.begin());
        followed = server && (local == *server || userMoveAhead || host->replayOnlineMoves (*server));
    }
    // A "ply" beyond the list it came with would stop the user's moves from being sent.
    ply = juce::jmin (serverPly, moves.size());
    resyncPending = false;
    if (endAfterResync)
        finishGame (endAfterResync->winner, endAfterResync->reason, ply.load());
    // The whole list was asked for because a list could not be followed; if this one cannot
    // be played either, the game cannot go on here.
    else if (! followed)
        stopFollowingGame();
    else if (userMoveAhead)
        withdrawMoveTheServerLacks (ply.load());
}

void OnlineClient::stopFollowingGame()
{
    const auto session = getSession();
    const auto game = getToken();
    const int plies = host->getMoveList().size();
    const auto resignBody = makeGameBody();
    if (resignBody != nullptr)
        addRequestId (*resignBody);
    endRunLocally();
    // The game stops on the board as it stands, which cannot follow it.
    host->endOnlineGame (0, {});
    {
        const juce::ScopedLock held (lock);
        resetForNewMatch (matchState);
        clearLapsingStatus();
    }
    ++changeCounter;
    refreshProfile();
    // On the server it is left as the user leaving it would: resigned, sent until the server
    // answers, so that it neither runs on unattended nor is lost unseen when the user's time
    // to return runs out; the lobby says how it ended, and the rated lock follows that.
    const OnlineGameRecord left { session.room, game, session.opponentName, session.iAmWhite, session.ratedGame };
    if (resignBody != nullptr)
        confirmLeaving (resignBody, left, LeaveWords::lostTrack (left), plies);
    else
        host->callOffRatedGame();
}

} // namespace tavrel
