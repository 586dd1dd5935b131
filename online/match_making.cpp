// The client thread's run: one match-making flow chosen by `mode` (create, join, quick
// match with its queue, resume), then the state poll of the game it found.

#include "online/online_client.h"

#include "online/game_record.h"
#include "online/move_lists.h"

namespace tavrel
{

namespace
{
    constexpr int lobbyTimeoutMs = 15000;
    // Asking after a lost reply: short, since a server that lost one reply may lose more.
    constexpr int unseenSeatTimeoutMs = 5000;
    // How long a seat given unseen is looked for after a lost reply: about as long as the
    // server leaves a game whose first move is not made.
    constexpr int unseenSeatAskingMs = 60000;
    constexpr int waitTimeoutMs = 35000;
    constexpr int pauseBeforePollMs = 150;
    constexpr int pauseAfterExpiryMs = 200;
    constexpr int pauseAfterFailedWaitMs = 1500;
    constexpr int shortestWaitIntervalMs = 250;
    constexpr int pauseStepMs = 10;
    // A match-making request whose answer was lost on the way is sent once more, after this
    // pause; one that ran out of time is not: the user has waited long enough.
    constexpr int pauseBeforeMatchResendMs = 200;
}

OnlineReply OnlineClient::postForMatch (const char* path, const juce::DynamicObject::Ptr& body, int timeoutMs,
                                        const std::function<bool (const OnlineReply&)>& reads)
{
    const auto startMs = juce::Time::getMillisecondCounter();
    const auto reply = post (path, body, timeoutMs);
    const bool timedOut = (int) (juce::Time::getMillisecondCounter() - startMs) >= cappedTimeout (timeoutMs);
    if (judgeReply (reply, reads (reply)).answered() || timedOut || ! pauseUnlessStopped (pauseBeforeMatchResendMs))
        return reply;
    return post (path, body, timeoutMs);
}

void OnlineClient::run()
{
    // A failed flow ends the run: there is no game to poll.
    if (runMatchMaking())
        pollGameState();
}

bool OnlineClient::pauseUnlessStopped (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! threadShouldExit() && (int) (end - juce::Time::getMillisecondCounter()) > 0)
        juce::Thread::sleep (pauseStepMs);
    return ! threadShouldExit();
}

void OnlineClient::setRunStatus (int phase, const juce::String& text)
{
    {
        // A cancel or a leave has taken the record over: this run's texts are stale.
        const juce::ScopedLock held (lock);
        if (gameGeneration.load() != runGeneration)
            return;
        clearLapsingStatus();
        matchState.phase = phase;
        matchState.statusText = text;
    }
    ++changeCounter;
}

bool OnlineClient::failRun (const juce::String& text)
{
    setRunStatus (OnlinePhase::Error, text);
    return false;
}

bool OnlineClient::runMatchMaking()
{
    const int m = mode;
    if (m == OnlineMatchMode::None)
        return true;

    std::optional<juce::var> match;
    if (m == OnlineMatchMode::Resume)
        match = resumeInterruptedGame();
    else
        match = findMatch (m);
    if (! match)
        return false;
    const auto resumed = m == OnlineMatchMode::Resume ? readResumeReply (*match) : std::nullopt;
    if (! applyMatch (*match, m == OnlineMatchMode::Quick || (resumed && resumed->kind == "match")))
        return false;
    mode = OnlineMatchMode::None;

    if (getSession().opponentName.isEmpty())
        setRunStatus (OnlinePhase::WaitingForFriend, OnlineTexts::sendYourFriendTheCode);
    else
        setRunStatus (OnlinePhase::Playing, {});
    return pauseUnlessStopped (pauseBeforePollMs);
}

std::optional<juce::var> OnlineClient::resumeInterruptedGame()
{
    const auto reply = postForMatch ("/v1/online/resume", makeIdentity(), lobbyTimeoutMs, [] (const OnlineReply& r)
    {
        const auto resume = readIfTaken (r, readResumeReply);
        return resume && (resume->token.isEmpty() || readMatchReply (r.body));
    });
    // A rejoin called off leaves the game as it was, to be rejoined later.
    if (threadShouldExit())
        return std::nullopt;
    const auto resume = readIfTaken (reply, readResumeReply);
    const bool over = resume && resume->token.isEmpty();
    const auto outcome = judgeReply (reply, resume && (over || readMatchReply (reply.body)));
    if (outcome.taken() && ! over)
        return reply.body;

    // Only the server saying that the game is gone ends the offer; any other failure leaves
    // it up, with the reason, for the user to try again.
    if (over || outcome.verdict == ReplyVerdict::gameGone)
    {
        {
            const juce::ScopedLock held (lock);
            matchState.resumeRoom.clear();
        }
        failRun (OnlineTexts::gameHasFinished);
        return std::nullopt;
    }
    failRun (outcome.text);
    return std::nullopt;
}

std::optional<juce::var> OnlineClient::findMatch (int m)
{
    auto body = makeIdentity();
    if (m == OnlineMatchMode::Join)
        body->setProperty ("room", friendCode);
    else
        body->setProperty ("rated", ratedPreference);
    addRequestId (*body);
    const char* path = m == OnlineMatchMode::Create ? "/v1/online/create"
                     : m == OnlineMatchMode::Join   ? "/v1/online/join"
                                                    : "/v1/online/quick";
    const bool quick = m == OnlineMatchMode::Quick;
    // Sent once more when no answer came: a game or a place in the queue the server made for
    // a reply that was lost comes with the answer to the same request.
    const auto reply = postForMatch (path, body, lobbyTimeoutMs, [quick] (const OnlineReply& r)
    {
        const auto queue = quick ? readIfTaken (r, readQueueReply) : std::nullopt;
        return (queue && queue->status == "searching") || readMatchReply (r.body).has_value();
    });
    if (threadShouldExit())
    {
        giveUpSeatIn (reply.body);
        return std::nullopt;
    }

    const auto queue = quick ? readIfTaken (reply, readQueueReply) : std::nullopt;
    const bool searching = queue && queue->status == "searching";
    const auto outcome = judgeReply (reply, searching || readMatchReply (reply.body));
    if (outcome.taken() && ! searching)
        return reply.body;
    if (outcome.taken())
    {
        // The pools' counts when the queue gives them at once: its first wait may be
        // held for long.
        if (queue->countsKnown)
            showQueueFigures (queue);
        setTicket (queue->ticket);
        auto matched = waitInQueue();
        if (matched)
            setTicket ({});
        return matched;
    }

    // A lost reply may have seated the user all the same: that game is theirs to play. A
    // created game nobody can join without its code is left to itself.
    RequestOutcome seatAnswer { ReplyVerdict::taken, {} };
    if (! outcome.answered() && m != OnlineMatchMode::Create)
        if (auto seat = findUnseenSeat (m, friendCode, seatAnswer))
            return seat;
    if (threadShouldExit())
        return std::nullopt;
    failRun (outcome.text);
    // Told that the game was not found, the user plays no seat the server may still give.
    if (! seatAnswer.answered())
        postToMessageThread ([this, m, code = friendCode, generation = runGeneration] { giveUpUnseenSeat (m, code, generation); });
    return std::nullopt;
}

std::optional<juce::var> OnlineClient::findUnseenSeat (int m, const juce::String& code, RequestOutcome& outcome) const
{
    const auto reply = post ("/v1/online/resume", makeIdentity(), unseenSeatTimeoutMs);
    const auto resume = readIfTaken (reply, readResumeReply);
    outcome = judgeReply (reply, resume.has_value());
    return outcome.taken() ? seatAskedFor (reply.body, m, code) : std::nullopt;
}

std::optional<juce::var> OnlineClient::seatAskedFor (const juce::var& resumeReply, int m, const juce::String& code)
{
    const auto resume = readResumeReply (resumeReply);
    const auto match = resume ? readMatchReply (resumeReply) : std::nullopt;
    if (! match)
        return std::nullopt;
    // The game asked for: the friend's code, or a quick match; and one still new, so that an
    // older game of the user's is never taken for it.
    const bool asked = m == OnlineMatchMode::Join ? resume->room == code : resume->kind == "match";
    if (! asked || match->moves.size() >= 2)
        return std::nullopt;
    return resumeReply;
}

void OnlineClient::giveUpUnseenSeat (int m, const juce::String& code, int generation)
{
    // Asked until the server answers: a seat it gave the user unseen would otherwise keep its
    // opponent waiting on a game nobody plays.
    StandingRequest question;
    question.path = "/v1/online/resume";
    question.body = makeIdentity();
    question.timeoutMs = unseenSeatTimeoutMs;
    question.reads = [] (const juce::var& reply) { return readResumeReply (reply).has_value(); };
    // A run begun since looks after its own seat; and a seat nobody moved in is called off by
    // the server before long.
    question.wanted = [this, generation, until = juce::Time::getMillisecondCounter() + (juce::uint32) unseenSeatAskingMs]
                      { return gameGeneration.load() == generation && (int) (until - juce::Time::getMillisecondCounter()) > 0; };
    question.answered = [this, m, code, wanted = question.wanted] (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        if (outcome.taken() && wanted())
            if (const auto seat = seatAskedFor (reply.body, m, code))
                giveUpSeatIn (*seat);
    };
    sendUntilAnswered (std::move (question));
}

void OnlineClient::giveUpSeatIn (const juce::var& matchReply)
{
    if (const auto match = readMatchReply (matchReply))
        postToMessageThread ([this, room = match->room, seatToken = match->token] { giveUpSeat (room, seatToken); });
}

std::optional<juce::var> OnlineClient::waitInQueue()
{
    bool waitedBefore = false;
    juce::uint32 lastWaitStartMs = 0;
    // A reply lost since the queue last answered may have held a match, which a repeated
    // quick request no longer hands over once the server thinks it delivered it.
    bool replyLost = false;
    while (! threadShouldExit())
    {
        // A queue that answers at once is not asked again at once, as the state poll is not.
        if (waitedBefore && ! pauseUnlessStopped (shortestWaitIntervalMs - (int) (juce::Time::getMillisecondCounter() - lastWaitStartMs)))
            return std::nullopt;
        waitedBefore = true;
        lastWaitStartMs = juce::Time::getMillisecondCounter();

        juce::DynamicObject::Ptr waitBody (new juce::DynamicObject());
        waitBody->setProperty ("ticket", getTicket());
        const auto reply = post ("/v1/online/wait", waitBody, waitTimeoutMs);
        if (threadShouldExit())
        {
            giveUpSeatIn (reply.body);
            return std::nullopt;
        }

        // A refused or unreadable wait counts as no reply: queue again after a pause.
        const auto queue = readIfTaken (reply, readQueueReply);
        const juce::String status = queue ? queue->status : juce::String();
        const bool matched = status == "matched";
        const auto outcome = judgeReply (reply, queue && (! matched || readMatchReply (reply.body)));
        if (matched && outcome.taken())
            return reply.body;
        replyLost = replyLost || ! outcome.answered();

        // A failed wait shows the queue's figures as unknown.
        showQueueFigures (queue);
        if (status.isNotEmpty() && status != "expired" && ! matched)
        {
            replyLost = false;
            {
                const juce::ScopedLock held (lock);
                matchState.searchSeconds = (int) ((juce::Time::getMillisecondCounter() - searchStartMs) / 1000);
            }
            continue;
        }

        if (! pauseUnlessStopped (status == "expired" ? pauseAfterExpiryMs : pauseAfterFailedWaitMs))
            return std::nullopt;
        auto quickBody = makeIdentity();
        quickBody->setProperty ("rated", ratedPreference);
        addRequestId (*quickBody);
        const auto again = post ("/v1/online/quick", quickBody, lobbyTimeoutMs);
        if (threadShouldExit())
        {
            giveUpSeatIn (again.body);
            return std::nullopt;
        }
        // The same rule as the first request: anything but "searching" is the match.
        const auto requeued = readIfTaken (again, readQueueReply);
        const bool searching = requeued && requeued->status == "searching";
        const auto requeueOutcome = judgeReply (again, searching || readMatchReply (again.body));
        if (requeueOutcome.taken() && ! searching)
            return again.body;
        if (searching)
            setTicket (requeued->ticket);

        replyLost = replyLost || ! requeueOutcome.answered();
        if (! replyLost)
            continue;
        RequestOutcome seatAnswer;
        if (auto seat = findUnseenSeat (OnlineMatchMode::Quick, {}, seatAnswer))
        {
            // The match is the user's: the new place in the queue goes.
            if (searching)
                dropTicket (requeued->ticket);
            return seat;
        }
        // Unanswered, the question is asked again with the next round.
        replyLost = ! requeueOutcome.answered() || ! seatAnswer.answered();
    }
    return std::nullopt;
}

void OnlineClient::showQueueFigures (const std::optional<QueueReply>& queue)
{
    const auto figures = queue.value_or (QueueReply {});
    {
        const juce::ScopedLock held (lock);
        matchState.ratingWindow = figures.window.value_or (matchState.ratingWindow);
        matchState.waitRated = figures.rated.value_or (ratedPreference);
        matchState.samePool = figures.samePool;
        matchState.otherPool = figures.otherPool;
        matchState.poolsKnown = queue.has_value();
    }
    ++changeCounter;
}

bool OnlineClient::applyMatch (const juce::var& reply, bool quick)
{
    const auto match = readMatchReply (reply);
    if (! match)
    {
        setRunStatus (OnlinePhase::Error, OnlineTexts::somethingWentWrong);
        return false;
    }

    const bool rated = match->rated.value_or (quick);
    // A game begun before, rejoined: the server's count of the user's draw offer, as noted.
    const auto earlier = readOnlineGameRecord();
    const int offerPly = earlier && earlier->token == match->token ? earlier->offerPly : -1;
    {
        const juce::ScopedLock held (lock);
        if (gameGeneration.load() != runGeneration)
            return false;
        token = match->token;
        resetForNewMatch (matchState);
        ownOfferHeldByServer = false;
        offerHeldFromPoll = -1;
        matchState.room = match->room;
        matchState.iAmWhite = match->playWhite;
        matchState.quickMatch = quick;
        matchState.opponentName = match->opponent;
        matchState.opponentRating = match->opponentRating;
        matchState.ratedGame = rated;
        matchState.ownOfferPly = offerPly;
        chatSince = 0;
        knowsOpponent = false;
        untakenMovePly = -1;
    }
    ply = match->moves.size();
    storeOnlineGameRecord ({ match->room, match->token, match->opponent, match->playWhite, rated, offerPly });

    postGameHandler ([this, playWhite = match->playWhite, rated, moves = match->moves, seated = match->opponent.isNotEmpty()]
                     { handleNewGame (playWhite, rated, seated, moves); });
    return true;
}

void OnlineClient::handleNewGame (bool playWhite, bool rated, bool opponentSeated, const juce::StringArray& moves)
{
    host->beginOnlineGame (playWhite, rated, opponentSeated);
    // From here the board is this game's, so its moves may go out.
    appliedGeneration = gameGeneration.load();
    moveRetryPly = -1;
    endAfterResync.reset();
    // A whole list still asked for belongs to a game gone by, which no longer waits for it.
    wholeGameRequest.reset();
    resyncPending = false;
    if (moves.isEmpty())
        return;
    const auto server = readServerMoves ({}, moves);
    if (! server || ! host->replayOnlineMoves (*server))
        requestResync();
}

void OnlineClient::postGameHandler (std::function<void()> fn)
{
    postToMessageThread ([this, generation = runGeneration, gameToken = getToken(), fn = std::move (fn)]
                         {
                             if (isCurrentGame (generation, gameToken))
                                 fn();
                         });
}

bool OnlineClient::isCurrentGame (int generation, const juce::String& gameToken) const
{
    return gameGeneration.load() == generation && gameToken.isNotEmpty() && getToken() == gameToken;
}

} // namespace tavrel
