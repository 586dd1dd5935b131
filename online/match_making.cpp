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
    constexpr int waitTimeoutMs = 35000;
    constexpr int pauseBeforePollMs = 150;
    constexpr int pauseAfterExpiryMs = 200;
    constexpr int pauseAfterFailedWaitMs = 1500;
    constexpr int shortestWaitIntervalMs = 250;
    constexpr int pauseStepMs = 10;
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

    if (m == OnlineMatchMode::Resume)
    {
        const auto reply = post ("/v1/online/resume", makeIdentity(), lobbyTimeoutMs);
        if (threadShouldExit())
            return false;
        // No usable reply: the transport tells a missing connection from a server's nonsense.
        if (reply.status == 0)
            return failRun (reply.failure);
        const auto resume = reply.status == 200 ? readResumeReply (reply.body) : std::nullopt;
        if (! resume || resume->token.isEmpty())
        {
            {
                const juce::ScopedLock held (lock);
                matchState.resumeRoom.clear();
            }
            return failRun (OnlineTexts::gameHasFinished);
        }
        if (! applyMatch (reply.body, resume->kind == "match"))
            return false;
        mode = OnlineMatchMode::None;
        setRunStatus (OnlinePhase::Playing, {});
        return pauseUnlessStopped (pauseBeforePollMs);
    }

    auto body = makeIdentity();
    if (m == OnlineMatchMode::Join)
        body->setProperty ("room", friendCode);
    else
        body->setProperty ("rated", ratedPreference);
    const char* path = m == OnlineMatchMode::Create ? "/v1/online/create"
                     : m == OnlineMatchMode::Join   ? "/v1/online/join"
                                                    : "/v1/online/quick";
    const auto reply = post (path, body, lobbyTimeoutMs);
    if (threadShouldExit())
        return false;
    if (reply.status == 0)
        return failRun (reply.failure);
    if (reply.status != 200)
        return failRun (readFailureMessage (reply.body));

    const bool quick = m == OnlineMatchMode::Quick;
    auto match = reply.body;
    if (quick)
    {
        const auto queue = readQueueReply (reply.body);
        if (! queue)
            return failRun (OnlineTexts::somethingWentWrong);
        if (queue->status == "searching")
        {
            // The pools' counts when the queue gives them at once: its first wait may be
            // held for long.
            if (queue->countsKnown)
                showQueueFigures (queue);
            setTicket (queue->ticket);
            auto matched = waitInQueue();
            if (! matched)
                return false;
            setTicket ({});
            match = *matched;
        }
    }
    if (! applyMatch (match, quick))
        return false;
    mode = OnlineMatchMode::None;

    if (getSession().opponentName.isEmpty())
        setRunStatus (OnlinePhase::WaitingForFriend, OnlineTexts::sendYourFriendTheCode);
    else
        setRunStatus (OnlinePhase::Playing, {});
    return pauseUnlessStopped (pauseBeforePollMs);
}

std::optional<juce::var> OnlineClient::waitInQueue()
{
    bool waitedBefore = false;
    juce::uint32 lastWaitStartMs = 0;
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
            return std::nullopt;

        // A refused or unreadable wait counts as no reply: queue again after a pause.
        const auto queue = reply.status == 200 ? readQueueReply (reply.body) : std::nullopt;
        const juce::String status = queue ? queue->status : juce::String();
        if (status == "matched")
            return reply.body;

        // A failed wait shows the queue's figures as unknown.
        showQueueFigures (queue);
        if (status.isNotEmpty() && status != "expired")
        {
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
        const auto again = post ("/v1/online/quick", quickBody, lobbyTimeoutMs);
        if (threadShouldExit())
            return std::nullopt;
        // The same rule as the first request: anything but "searching" is the match.
        if (const auto requeued = again.status == 200 ? readQueueReply (again.body) : std::nullopt)
        {
            if (requeued->status != "searching")
                return again.body;
            setTicket (requeued->ticket);
        }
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
        chatSince = 0;
        knowsOpponent = false;
    }
    ply = match->moves.size();
    storeOnlineGameRecord ({ match->room, match->token, match->opponent, match->playWhite, rated });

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
