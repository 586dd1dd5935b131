/*
 * Keeps the online client's requests, ticks and clock readings going across several threads. The
 * timer sends the user's next move and whatever standing request is due; the network call itself
 * runs on a pool thread, and its outcome comes back as a guarded call on the message thread, where
 * the list of standing requests is worked on. Session state is shared under `lock`, and
 * `changeCounter` is raised after the lock is let go to mark a change. Clocks are kept as a value
 * plus the time it was stamped, and what is left is worked out at each reading.
 */
#include "online/online_client.h"

#include "online/online_identity.h"

namespace tavrel
{

namespace
{
    constexpr int timerIntervalMs = 120;
    // Two jobs can wait on the network at once; a third stays queued, so a move may have to wait
    // behind two slow standing requests.
    constexpr int poolThreads = 2;
    // The client's thread returns within milliseconds once its request is cancelled, but a
    // busy machine (under the sanitizers) took over two seconds, and a thread stopped by force
    // takes the program down with it: the wait is long, for a case that is rare.
    constexpr int threadStopMs = 10000;
    constexpr int poolStopMs = 5000;
    constexpr int stopCheckMs = 20;

    // No `wanted` test counts as wanted; such a request is bounded by its number of attempts
    // instead.
    template <typename Request>
    bool isWanted (const Request& request) { return request.wanted == nullptr || request.wanted(); }

    // The running side's clock counts down between two state replies.
    int msLeftSince (int ms, juce::uint32 stampMs)
    {
        // Unsigned subtraction stays right when the millisecond counter wraps: a stamp of
        // 4294967290 read at 10 gives 16 ms.
        const auto elapsed = juce::Time::getMillisecondCounter() - stampMs;
        // Widened and signed, so that 5000 ms with 6000 elapsed gives -1000, and then 0, instead
        // of a huge unsigned number.
        const auto left = (juce::int64) ms - (juce::int64) elapsed;
        return left > 0 ? (int) left : 0;
    }
}

// A call that does nothing once the client is gone. The flag is shared, so it can still be read
// after the client's own members have been destroyed. Test and call are two steps, so this relies
// on the client being destroyed on the message thread, where these calls run.
class OnlineClient::GuardedCall : public juce::MessageManager::MessageBase
{
public:
    GuardedCall (std::shared_ptr<std::atomic<bool>> aliveFlag, std::function<void()> call)
        : alive (std::move (aliveFlag)), fn (std::move (call))
    {
    }

    void messageCallback() override
    {
        if (alive->load())
            fn();
    }

private:
    std::shared_ptr<std::atomic<bool>> alive;
    std::function<void()> fn;
};

OnlineClient::OnlineClient (OnlineHost& owner)
    : juce::Thread ("Tavrel online"),
      host (&owner),
      pool (poolThreads)
{
    // With the variable unset the address is empty, and hasServer() is false until
    // setServerAddress() brings one.
    setServerAddress (juce::SystemStats::getEnvironmentVariable (serverAddressVariable, {}));
}

OnlineClient::~OnlineClient()
{
    // First, because jobs still running may go on posting calls to the message thread until the
    // pool is empty.
    alive->store (false);
    stopTimer();
    // Every stream in flight ends now and no new request starts, so the thread and the
    // jobs return from the network code by themselves instead of being waited out.
    liveRequests.close();
    stopClientThread (threadStopMs);
    // Jobs hold a plain `this`, so they have to be out before the members go: queued ones are
    // dropped, running ones are told to stop and waited for.
    pool.removeAllJobs (true, poolStopMs);
}

void OnlineClient::timerCallback()
{
    if (getPhase() == OnlinePhase::Searching)
    {
        // The search time runs on between the queue's replies, which may be long apart.
        {
            const juce::ScopedLock held (lock);
            // Worked out from the start stamp rather than counted by ticks, so a late tick loses
            // nothing: 12500 ms gives 12.
            matchState.searchSeconds = (int) ((juce::Time::getMillisecondCounter() - searchStartMs) / 1000);
        }
        ++changeCounter;
    }

    if (clearExpiredStatus())
        ++changeCounter;

    const int claimSecondsLeft = getClaimSecondsLeft();
    // Compared in whole seconds, so the views are not told of a change at every tick.
    if (claimSecondsLeft != lastClaimSecondsLeft)
    {
        lastClaimSecondsLeft = claimSecondsLeft;
        ++changeCounter;
    }

    // One reading serves the rest of the tick. If leaveGame() changes the phase below, the last
    // check still sees the old one, and the timer is left for a later tick to stop.
    const int phase = getPhase();
    if (phase == OnlinePhase::Playing && ! moveInFlight.load())
        sendOwnMove();
    sendDueStandingRequests();

    // The user has started another game on the board: the finished one's result, or the word
    // that the server lost it, makes way for the lobby.
    const bool gameEnded = phase == OnlinePhase::Finished || phase == OnlinePhase::Error;
    // Until this game has been set up on the board, a board without an online game does not mean
    // that the user has left it.
    if (gameEnded && appliedGeneration == gameGeneration.load() && ! host->isOnlineGameOnBoard())
        leaveGame();

    // Back in the lobby with nothing left to count down or to send: the ticks wait for the
    // next run.
    if (phase == OnlinePhase::Idle && ! isThreadRunning() && ! hasLapsingStatus() && standingRequests.empty())
        stopTimer();
}

// ---------------------------------------------------------------- requests

OnlineReply OnlineClient::post (const juce::String& path, const juce::DynamicObject::Ptr& body, int timeoutMs) const
{
    JsonRequest request;
    request.url = getServerAddress();
    if (request.url.isNotEmpty())
        request.url += path;
    request.bodyText = juce::JSON::toString (juce::var (body.get()), true);
    // The limit applies to every request sent through here, the standing ones and the moves
    // included.
    request.timeoutMs = cappedTimeout (timeoutMs);
    return postJsonRequest (request, liveRequests);
}

int OnlineClient::cappedTimeout (int timeoutMs) const
{
    // Zero or less means no limit. With a limit of 3000, a timeout of 8000 becomes 3000 and one of
    // 2000 stays.
    const int limit = timeoutLimitMs.load();
    return limit > 0 ? juce::jmin (timeoutMs, limit) : timeoutMs;
}

juce::var OnlineClient::postJson (const juce::String& path, juce::DynamicObject::Ptr body, int timeoutMs, int* statusOut) const
{
    auto reply = post (path, body, timeoutMs);
    if (statusOut != nullptr)
        *statusOut = reply.status;
    return reply.body;
}

juce::DynamicObject::Ptr OnlineClient::makeIdentity() const
{
    juce::DynamicObject::Ptr identity (new juce::DynamicObject());
    identity->setProperty ("dev", getDeviceId());
    identity->setProperty ("name", getDisplayName());
    return identity;
}

void OnlineClient::setServerAddress (const juce::String& origin)
{
    auto trimmed = origin.trim();
    // Request paths such as "/v1/online/move" bring their own leading slash, so none may be left
    // at the end here.
    while (trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);
    const juce::ScopedLock held (lock);
    baseUrl = trimmed;
}

juce::String OnlineClient::getServerAddress() const
{
    const juce::ScopedLock held (lock);
    return baseUrl;
}

void OnlineClient::startTicks()
{
    // timerCallback() stops the timer in the idle lobby, so work that needs ticks again has to
    // start it; on a running timer this only begins the interval anew.
    startTimer (timerIntervalMs);
}

bool OnlineClient::hasLapsingStatus() const
{
    const juce::ScopedLock held (lock);
    return lapsingStatusUntilMs != 0;
}

bool OnlineClient::clearExpiredStatus()
{
    // A short-lived status line (a declined offer) goes when its time is up.
    const juce::ScopedLock held (lock);
    // Zero stands for no lapsing line. The difference is read as signed, which holds across the
    // counter's wrap: 200 ms before the end it is -200 and the line stays.
    if (lapsingStatusUntilMs == 0 || (int) (juce::Time::getMillisecondCounter() - lapsingStatusUntilMs) < 0)
        return false;
    clearLapsingStatus();
    return true;
}

bool OnlineClient::hasServer() const
{
    return getServerAddress().isNotEmpty();
}

void OnlineClient::cancelRequestsInFlight()
{
    liveRequests.cancelAll();
}

void OnlineClient::stopClientThread (int timeoutMs)
{
    signalThreadShouldExit();
    // Cancelled again while the thread runs: a request it began just as it was told to
    // stop is ended too.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    // With a timeout of 0 the loop is skipped and the thread gets no time to end by itself.
    while (isThreadRunning() && (int) (end - juce::Time::getMillisecondCounter()) > 0)
    {
        // Only requests of the client's own thread are ended; those of the pool's jobs go on.
        if (const auto thread = getThreadId())
            liveRequests.cancelRequestsOf (thread);
        waitForThreadToExit (stopCheckMs);
    }
    // Does nothing more to a thread that has ended; one still running after the wait is stopped by
    // force.
    stopThread (0);
}

void OnlineClient::runInBackground (std::function<void()> job)
{
    pool.addJob (std::move (job));
}

// The list, a job in flight and the caller share the request: the caller can watch `inFlight`, and
// letting go of the pointer does not call the request off. One that is due and already settled is
// finished inside this call, before the caller has the pointer.
std::shared_ptr<OnlineClient::StandingRequest> OnlineClient::sendUntilAnswered (StandingRequest request)
{
    auto standing = std::make_shared<StandingRequest> (std::move (request));
    standingRequests.push_back (standing);
    startTicks();
    sendDueStandingRequests();
    return standing;
}

void OnlineClient::sendDueStandingRequests()
{
    const auto now = juce::Time::getMillisecondCounter();
    // A request in flight stays listed even when it is no longer wanted; the handling of its reply
    // takes it out.
    std::erase_if (standingRequests, [] (const auto& request) { return ! request->inFlight && ! isWanted (*request); });
    // A copy: what a request's end calls may add requests of its own.
    const auto requests = standingRequests;
    for (const auto& request : requests)
    {
        if (request->inFlight || (int) (request->dueMs - now) > 0)
            continue;
        if (request->settled != nullptr && request->settled())
        {
            // Finished without being sent, so `answered` sees a taken outcome with an empty reply
            // and cannot count on a body.
            finishStandingRequest (request, { ReplyVerdict::taken, {} }, {}, false);
            continue;
        }
        // Set before the job is queued, so that the next ticks do not send the request a second
        // time.
        request->inFlight = true;
        ++request->attempts;
        runInBackground ([this, request]
        {
            const auto reply = post (request->path, request->body, request->timeoutMs);
            // `reads` runs on the pool thread, so it should look at the reply only and leave the
            // message thread's state alone. Without one, the body is not examined here.
            const auto outcome = judgeReply (reply, request->reads == nullptr || request->reads (reply.body));
            postToMessageThread ([this, request, outcome, reply]
            {
                request->inFlight = false;
                if (! isWanted (*request))
                {
                    // Dropped silently: neither `answered` nor `unanswered` is called for a
                    // request nobody wants any more.
                    std::erase (standingRequests, request);
                    return;
                }
                // With `notNowIsAnAnswer` any answer ends the request; otherwise the outcome says
                // whether another try is worthwhile.
                const bool sendAgain = request->notNowIsAnAnswer ? ! outcome.answered() : outcome.worthSendingAgain();
                if (! sendAgain)
                    return finishStandingRequest (request, outcome, reply, false);
                // Done as far as the server's state shows: a lost reply does not make it undone.
                if (request->settled != nullptr && request->settled())
                    return finishStandingRequest (request, { ReplyVerdict::taken, {} }, {}, false);
                // Only requests without a `wanted` test are given up; the others go on until they
                // are answered, settled or unwanted.
                if (request->wanted == nullptr && request->attempts >= attemptsBeforeGivingUp)
                    return finishStandingRequest (request, outcome, reply, true);
                request->pauseMs = nextRetryPauseMs (request->pauseMs);
                // Only the time is set here; a later tick finds the request due and sends it.
                request->dueMs = juce::Time::getMillisecondCounter() + (juce::uint32) request->pauseMs;
                if (request->sendingAgain != nullptr)
                    request->sendingAgain (outcome);
            });
        });
    }
}

void OnlineClient::finishStandingRequest (const std::shared_ptr<StandingRequest>& request, const RequestOutcome& outcome,
                                          const OnlineReply& reply, bool givenUp)
{
    // Off the list before the handlers run, since they may add requests or look at the list
    // themselves. Without an `unanswered` handler a request given up goes to `answered`, which
    // must then check the outcome.
    std::erase (standingRequests, request);
    // Given up after "not now", the server did answer: it did not do it.
    if (givenUp && ! outcome.answered() && request->unanswered != nullptr)
        request->unanswered (outcome);
    else if (request->answered != nullptr)
        request->answered (outcome, reply);
}

// ---------------------------------------------------------------- identity

juce::String OnlineClient::getDeviceId() { return deviceId(); }
juce::File OnlineClient::getDisplayNameFile() { return displayNameFile(); }
juce::String OnlineClient::getDisplayName() { return displayName(); }
juce::Result OnlineClient::setDisplayName (const juce::String& name) { return storeDisplayName (name); }

juce::Result OnlineClient::changeDisplayName (const juce::String& name)
{
    const auto stored = setDisplayName (name);
    if (stored.failed())
        return stored;
    {
        const juce::ScopedLock held (lock);
        // Read back from the store, so the session shows the name that later requests will carry.
        // A failed store has returned above and left the session as it was.
        matchState.username = getDisplayName();
    }
    ++changeCounter;
    refreshProfile();
    return stored;
}

// ---------------------------------------------------------------- what the views read

OnlineSession OnlineClient::getSession() const
{
    const juce::ScopedLock held (lock);
    return matchState;
}

// The server's figure less the whole seconds since `opponentSeenAtMs`: 60 with 12400 ms gone gives
// 48. Zero covers an opponent who is online, no claim running, and a countdown that has run out.
int OnlineClient::getClaimSecondsLeft() const
{
    const juce::ScopedLock held (lock);
    if (matchState.opponentOnline || matchState.claimInSeconds <= 0)
        return 0;
    const auto elapsedSeconds = (juce::int64) ((juce::Time::getMillisecondCounter() - opponentSeenAtMs) / 1000);
    const auto left = matchState.claimInSeconds - elapsedSeconds;
    return left > 0 ? (int) left : 0;
}

juce::String OnlineClient::getDisconnectText() const
{
    const int seconds = getClaimSecondsLeft();
    if (seconds == 0)
        return {};
    // Seconds are padded to two digits: 125 gives "2:05".
    const auto time = juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
    juce::String name;
    {
        const juce::ScopedLock held (lock);
        name = matchState.opponentName;
    }
    if (name.isEmpty())
        name = "Opponent";
    // From two plies on both sides have moved, and only then is a win announced; before that the
    // game is called off.
    return name + " disconnected - "
         + (ply.load() >= 2 ? "the win is yours in " : "the game is called off in ")
         + time + " unless they're back";
}

void OnlineClient::stopClocks()
{
    {
        const juce::ScopedLock held (lock);
        // Once a newer game has begun, the clocks in `matchState` are no longer this run's to
        // stop.
        if (gameGeneration.load() != runGeneration)
            return;
        stopClocksLocked();
    }
    ++changeCounter;
}

// Turns the running countdown into a fixed value: 60000 ms stamped 1500 ms ago becomes 58500. The
// caller holds `lock`. The values come first, because they are worked out from the running colour
// and the stamp that the last two lines replace. A negative value means there is no such clock and
// is left alone.
void OnlineClient::stopClocksLocked()
{
    auto& s = matchState;
    for (auto* clock : { &s.whiteClockMs, &s.blackClockMs })
        if (*clock >= 0 && s.runningColour == (clock == &s.whiteClockMs ? "white" : "black"))
            *clock = msLeftSince (*clock, clockStampMs);
    if (s.firstMoveInMs >= 0)
        s.firstMoveInMs = msLeftSince (s.firstMoveInMs, clockStampMs);
    s.runningColour.clear();
    // getFirstMoveMsLeft() still counts from this stamp; with the old one the same time would be
    // taken off twice.
    clockStampMs = juce::Time::getMillisecondCounter();
}

int OnlineClient::getFirstMoveMsLeft() const
{
    const juce::ScopedLock held (lock);
    // -1 says that no such limit applies, while 0 says that it has run out.
    if (matchState.firstMoveInMs < 0 || matchState.phase != OnlinePhase::Playing)
        return -1;
    return msLeftSince (matchState.firstMoveInMs, clockStampMs);
}

int OnlineClient::getUntakenMovePly() const
{
    const juce::ScopedLock held (lock);
    // Once `ply` is past the move, the server holds it: an untaken ply of 6 is reported while
    // `ply` is 6, and gives -1 when it is 7.
    if (matchState.phase != OnlinePhase::Playing || untakenMovePly < ply.load())
        return -1;
    return untakenMovePly;
}

int OnlineClient::getClockMs (bool white) const
{
    const juce::ScopedLock held (lock);
    const int ms = white ? matchState.whiteClockMs : matchState.blackClockMs;
    if (ms < 0)
        return -1;
    // Only the side to move loses time, and only during play; otherwise the stored value stands.
    if (matchState.phase == OnlinePhase::Playing && matchState.runningColour == (white ? "white" : "black"))
        return msLeftSince (ms, clockStampMs);
    return ms;
}

juce::String OnlineClient::getToken() const
{
    const juce::ScopedLock held (lock);
    return token;
}

void OnlineClient::setToken (const juce::String& newToken)
{
    const juce::ScopedLock held (lock);
    token = newToken;
}

juce::String OnlineClient::getTicket() const
{
    const juce::ScopedLock held (lock);
    return ticket;
}

void OnlineClient::setTicket (const juce::String& newTicket)
{
    const juce::ScopedLock held (lock);
    ticket = newTicket;
}

int OnlineClient::getPhase() const
{
    const juce::ScopedLock held (lock);
    return matchState.phase;
}

juce::String OnlineClient::getRoom() const
{
    const juce::ScopedLock held (lock);
    return matchState.room;
}

void OnlineClient::setStatus (int phase, const juce::String& text)
{
    {
        const juce::ScopedLock held (lock);
        // The new line replaces one about an offer, and does not lapse itself.
        clearLapsingStatus();
        // Phase and text change under one lock, so getSession() cannot return the new phase with
        // the old line.
        matchState.phase = phase;
        matchState.statusText = text;
    }
    ++changeCounter;
}

// The guard covers the client's life only. A call about one game has to check for itself, when it
// runs, that the game is still the current one. The message is reference counted, so nobody here
// deletes it.
void OnlineClient::postToMessageThread (std::function<void()> fn)
{
    (new GuardedCall (alive, std::move (fn)))->post();
}

} // namespace tavrel
