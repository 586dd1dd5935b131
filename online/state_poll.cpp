// The long poll of the game state on the client thread and the handlers it posts to the
// message thread.

#include "online/online_client.h"

#include "chess/position.h"
#include "online/game_record.h"
#include "online/move_lists.h"

namespace tavrel
{

namespace
{
    constexpr int pollTimeoutMs = 35000;
    // A server that answers at once must not be asked again at once.
    constexpr int shortestPollIntervalMs = 250;
    constexpr int failuresBeforeReconnecting = 3;
    constexpr int failurePauseStepMs = 500;
    constexpr int longestFailurePauseMs = 5000;
    // How long the user who offered a draw is told that it was declined (or until the next ply).
    constexpr juce::uint32 declinedLineMs = 6000;

    int msSince (juce::uint32 stampMs) { return (int) (juce::Time::getMillisecondCounter() - stampMs); }
}

juce::DynamicObject::Ptr OnlineClient::makePollBody()
{
    juce::DynamicObject::Ptr body (new juce::DynamicObject());
    const juce::ScopedLock held (lock);
    ++pollsStarted;
    body->setProperty ("room", matchState.room);
    body->setProperty ("token", token);
    body->setProperty ("since", ply.load());
    body->setProperty ("chatSince", chatSince);
    body->setProperty ("knowsOpponent", knowsOpponent);
    if (knowsOpponent)
        body->setProperty ("opponentOnline", matchState.opponentOnline);
    body->setProperty ("drawOffer", matchState.drawOffer);
    return body;
}

void OnlineClient::pollGameState()
{
    int failures = 0;
    bool polledBefore = false;
    while (! threadShouldExit() && getToken().isNotEmpty())
    {
        if (polledBefore && ! pauseUnlessStopped (shortestPollIntervalMs - msSince (lastPollStartMs)))
            return;
        polledBefore = true;
        lastPollStartMs = juce::Time::getMillisecondCounter();

        const auto body = makePollBody();
        const auto reply = post ("/v1/online/state", body, pollTimeoutMs);
        if (threadShouldExit())
            return;

        const auto state = readIfTaken (reply, readStateReply);
        const auto outcome = judgeReply (reply, state.has_value());
        if (outcome.verdict == ReplyVerdict::gameGone)
        {
            // A game whose friend never joined never began: only the wait ends.
            if (getPhase() == OnlinePhase::WaitingForFriend)
            {
                postGameHandler ([this] { endWaitTheServerLost(); });
                return;
            }
            const bool rated = getSession().ratedGame;
            forgetOnlineGameRecord (getToken());
            stopClocks();
            setRunStatus (OnlinePhase::Error, OnlineTexts::gameIsGone);
            // Both boards end at the moves the server took: a move it never took leaves the
            // board. The token goes with the game, so that no later run asks for it again.
            postGameHandler ([this, rated]
                             {
                                 handleResult (rated, 0);
                                 finishGame (0, gameGoneFromServer, ply.load());
                             });
            return;
        }

        if (! outcome.taken())
        {
            if (++failures >= failuresBeforeReconnecting)
            {
                {
                    const juce::ScopedLock held (lock);
                    if (gameGeneration.load() != runGeneration)
                        return;
                    // Our requests fail: nothing is known of the opponent's presence. A broken
                    // answer is the server's fault; said while a friend is awaited too, whose
                    // joining the server may not be able to tell.
                    const bool serverAtFault = outcome.verdict != ReplyVerdict::noReply;
                    clearLapsingStatus();
                    matchState.reconnecting = true;
                    matchState.serverAtFault = serverAtFault;
                    matchState.statusText = serverAtFault ? OnlineTexts::serverTrouble : OnlineTexts::reconnecting;
                }
                ++changeCounter;
            }
            if (! pauseUnlessStopped (juce::jmin (failurePauseStepMs * failures, longestFailurePauseMs)))
                return;
            continue;
        }

        failures = 0;
        if (applyStateReply (*state, (int) body->getProperty ("since")))
            return;
    }
}

bool OnlineClient::applyStateReply (const StateReply& reply, int sentSince)
{
    // The plies the reply vouches for with its moves: a "ply" beyond them (a hostile one)
    // would stop the user's moves from ever being sent.
    const int movesHeld = (reply.full ? 0 : sentSince) + reply.moves.size();
    const int serverPly = juce::jmin (reply.ply.value_or (ply.load()), movesHeld);
    const ServerMoves server { reply.moves, serverPly, reply.turn, reply.full };

    // A move request may raise `ply` at the same time; it is never lowered here.
    raisePly (serverPly);

    std::optional<GameEnd> end;
    int winner = 0;
    bool rated = false;
    bool finished = false;
    bool opponentNew = false;
    OnlineGameRecord record;
    {
        const juce::ScopedLock held (lock);
        if (gameGeneration.load() != runGeneration)
            return true;
        auto& session = matchState;
        const auto now = juce::Time::getMillisecondCounter();
        if (reply.myRating > 0)
            session.myRating = reply.myRating;
        session.ratedGame = reply.rated.value_or (session.ratedGame);

        // The user's offer, once the server held it, gone again with no move made: the
        // opponent declined it. The server holds it once a reply said so, or for a poll asked
        // after the offer was taken (that poll may wait until the answer, never saying "you").
        const bool askedAfterOffer = offerHeldFromPoll >= 0 && pollsStarted >= offerHeldFromPoll;
        const bool offerDeclined = (ownOfferHeldByServer || askedAfterOffer) && reply.drawOffer.isEmpty() && serverPly == sentSince
                                   && ! reply.result;
        ownOfferHeldByServer = reply.drawOffer == "you";
        if (askedAfterOffer)
            offerHeldFromPoll = -1;
        session.drawOffer = reply.drawOffer;
        session.drawOfferPly = serverPly;
        lastAnsweredPoll = pollsStarted;

        if (const auto& clock = reply.clock)
        {
            session.whiteClockMs = clock->whiteMs.value_or (session.whiteClockMs);
            session.blackClockMs = clock->blackMs.value_or (session.blackClockMs);
            session.runningColour = clock->running;
            session.firstMoveInMs = clock->firstMoveInMs;
            clockStampMs = now;
        }

        if (const auto& opponent = reply.opponent)
        {
            session.opponentName = opponent->name.value_or (session.opponentName);
            session.opponentRating = opponent->rating.value_or (session.opponentRating);
            session.opponentOnline = opponent->online.value_or (session.opponentOnline);
            session.opponentPresenceKnown = session.opponentPresenceKnown || opponent->online.has_value();
            session.claimInSeconds = opponent->claimInSeconds.value_or (session.claimInSeconds);
            opponentSeenAtMs = now;
            opponentNew = ! knowsOpponent;
            knowsOpponent = true;
            record = { session.room, token, session.opponentName, session.iAmWhite, session.ratedGame, session.ownOfferPly };
            // Before anyone reads the phase as playing, the board takes moves (atomics only).
            if (opponentNew)
                host->onlineOpponentJoined();
            if (session.phase == OnlinePhase::WaitingForFriend)
            {
                session.phase = OnlinePhase::Playing;
                session.statusText.clear();
            }
        }

        // Lines are taken by their number: one the client has, sent again, is not shown twice.
        std::vector<OnlineChatEntry> lines;
        const juce::String mine = session.iAmWhite ? "white" : "black";
        int takenUpTo = chatSince;
        for (const auto& line : reply.chat)
        {
            if (line.n && *line.n <= takenUpTo)
                continue;
            takenUpTo = line.n.value_or (takenUpTo);
            lines.push_back ({ line.from == mine, line.text, now, line.n.value_or (0) });
        }
        chatSince = juce::jmax (takenUpTo, reply.lastChatNumber.value_or (chatSince));
        appendChatLines (session, lines);

        // The lines about an offer last until the next ply.
        if (lapsingStatusPly >= 0 && serverPly > lapsingStatusPly)
            clearLapsingStatus();
        if (offerDeclined)
            setLapsingStatus (OnlineTexts::drawDeclined, serverPly, now + declinedLineMs);

        if (reply.result && session.phase != OnlinePhase::Finished)
        {
            // A result without the clocks as they ended: they stop where they stand now.
            if (! reply.clock)
                stopClocksLocked();
            end = describeGameEnd (*reply.result, session.iAmWhite, session.opponentName);
            session.resultText = end->resultText;
            if (end->newRating)
            {
                session.ratingChangeText = end->ratingChangeText;
                session.myRating = *end->newRating;
            }
            session.phase = OnlinePhase::Finished;
            rated = session.ratedGame;
            clearLapsingStatus();
            winner = reply.result->winner == "white" ? white : reply.result->winner == "black" ? black : 0;
        }

        endConnectionTroubleLocked();
        finished = session.phase == OnlinePhase::Finished;
    }
    ++changeCounter;

    // The user has seen how the game ended; a friend who has joined is named from now on.
    if (finished)
        forgetOnlineGameRecord (getToken());
    else if (opponentNew)
        storeOnlineGameRecord (record);

    // The moves and the end reach the board in one handler: nothing the user does comes
    // between them.
    if (end)
        postGameHandler ([this, server, ending = GameEnding { winner, reply.result->reason, rated, end->result }]
                         { handleGameEnd (server, ending); });
    else if (! finished)
        postGameHandler ([this, server] { handleState (server); });
    // Again behind the new game's set-up, which may run only now and mark the game waiting.
    if (opponentNew)
        postGameHandler ([this] { host->onlineOpponentJoined(); });
    return finished;
}

void OnlineClient::endConnectionTroubleLocked()
{
    matchState.reconnecting = false;
    matchState.serverAtFault = false;
    // The wait for a friend goes back to its own line.
    if (matchState.statusText == OnlineTexts::reconnecting || matchState.statusText == OnlineTexts::serverTrouble)
        matchState.statusText = matchState.phase == OnlinePhase::WaitingForFriend ? OnlineTexts::sendYourFriendTheCode : "";
}

void OnlineClient::handleState (const ServerMoves& server)
{
    if (host->isOnlineGameRunning() && ! followServerMoves (server))
        requestResync();
}

void OnlineClient::handleGameEnd (const ServerMoves& server, const GameEnding& ending)
{
    handleResult (ending.rated, ending.result);
    if (host->isOnlineGameRunning())
    {
        // The game is over: a premove waits for a move that never comes, even when this reply
        // brings the opponent's last move.
        host->clearPremoves();
        if (! followServerMoves (server))
        {
            // Ended once the server's whole game is on the board.
            endAfterResync = ending;
            requestResync();
            return;
        }
    }
    finishGame (ending.winner, ending.reason, server.ply);
}

void OnlineClient::finishGame (int winner, juce::String reason, int serverPly)
{
    endAfterResync.reset();
    // The board holds exactly the moves the server took: one of the user's still on its way
    // when the game ended was never taken, and leaves it.
    host->withdrawMovesAfter (serverPly);
    host->endOnlineGame (winner, reason);
    // The token goes with the finished game.
    setToken ({});
}

bool OnlineClient::followServerMoves (const ServerMoves& reply)
{
    auto local = host->getMoveList();
    if (reply.full)
    {
        const auto server = readServerMoves ({}, reply.moves);
        if (! server)
            return false;
        // The user's last move may still be on its way to the server.
        const bool localIsAhead = local.size() == server->size() + 1
                               && std::equal (server->begin(), server->end(), local.begin());
        // A list the board cannot play is not followed, however far the replay got.
        if (local != *server && ! localIsAhead && ! playOpponentMovesAfter (local, *server)
            && ! host->replayOnlineMoves (*server))
            return false;
        ply = reply.ply;
        return true;
    }

    const int start = reply.ply - reply.moves.size();
    bool disagree = start < 0 || local.size() < start;
    const auto server = disagree ? std::nullopt : readServerMoves (juce::StringArray (local.begin(), start), reply.moves);
    disagree = disagree || ! server;
    for (int i = 0; ! disagree && i < server->size(); ++i)
    {
        const auto& move = (*server)[i];
        if (start + i < local.size())
            disagree = local[start + i] != move;
        else if (host->applyOpponentMove (move))
            local.add (move);
        else
            disagree = true;
    }

    local = host->getMoveList();
    const bool whiteToMove = host->isWhiteToMove();
    return ! (disagree || local.size() < reply.ply || local.size() > reply.ply + 1
              || (local.size() == reply.ply && reply.turn.isNotEmpty() && (reply.turn == "white") != whiteToMove));
}

bool OnlineClient::playOpponentMovesAfter (const juce::StringArray& local, const juce::StringArray& server)
{
    // A whole list that only goes on from the board's game (the opponent's first move
    // reaches a game whose polls all ask for everything) is played like any reply, with
    // its move sounds, not replayed silently.
    if (server.size() <= local.size() || ! std::equal (local.begin(), local.end(), server.begin()))
        return false;
    for (int i = local.size(); i < server.size(); ++i)
        if (! host->applyOpponentMove (server[i]))
            return false;
    return true;
}

void OnlineClient::handleResult (bool rated, int result)
{
    host->updateRatedLock (rated, result);
}

} // namespace tavrel
