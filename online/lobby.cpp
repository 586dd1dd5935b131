// The operations the online panel calls on the message thread before, between and to
// leave games: the four starts of a client-thread run, cancelling, the resume offer,
// the profile, and leaving.

#include "online/online_client.h"

#include "online/reply_reader.h"

namespace tavrel
{

namespace
{
    constexpr int cancelTimeoutMs = 5000;
    constexpr int lobbyJobTimeoutMs = 8000;
    constexpr int resignTimeoutMs = 6000;
    constexpr int lobbyThreadStopMs = 2000;

    juce::DynamicObject::Ptr roomAndToken (const juce::String& room, const juce::String& token)
    {
        juce::DynamicObject::Ptr body (new juce::DynamicObject());
        body->setProperty ("room", room);
        body->setProperty ("token", token);
        return body;
    }
}

void OnlineClient::startRun (int newMode, int phase, const juce::String& text)
{
    mode = newMode;
    // Nothing of an earlier game goes into this run: its token and ticket are gone.
    setToken ({});
    setTicket ({});
    // Written before the thread starts, which orders it before the run reads it.
    runGeneration = ++gameGeneration;
    setStatus (phase, text);
    startThread();
    startTicks();
}

void OnlineClient::createGame()
{
    if (! isThreadRunning())
        startRun (OnlineMatchMode::Create, OnlinePhase::Connecting, OnlineTexts::makingAGame);
}

void OnlineClient::joinGame (const juce::String& code)
{
    if (isThreadRunning())
        return;
    friendCode = code.toUpperCase().removeCharacters (" ");
    startRun (OnlineMatchMode::Join, OnlinePhase::Connecting, "Joining " + friendCode + "...");
}

void OnlineClient::startQuickMatch()
{
    if (isThreadRunning())
        return;
    searchStartMs = juce::Time::getMillisecondCounter();
    startRun (OnlineMatchMode::Quick, OnlinePhase::Searching, OnlineTexts::lookingForAProducer);
}

void OnlineClient::resumeGame()
{
    if (! isThreadRunning())
        startRun (OnlineMatchMode::Resume, OnlinePhase::Connecting, OnlineTexts::gettingYouBack);
}

void OnlineClient::endRunLocally()
{
    // The board is the host's: each caller goes on with returnToComputer or endOnlineGame.
    // First: whatever the stopped run posted but has not run yet is stale from here on.
    ++gameGeneration;
    stopClientThread (lobbyThreadStopMs);
    setToken ({});
}

void OnlineClient::cancelSearch()
{
    signalThreadShouldExit();
    if (const auto queued = getTicket(); queued.isNotEmpty())
    {
        juce::DynamicObject::Ptr body (new juce::DynamicObject());
        body->setProperty ("ticket", queued);
        runInBackground ([this, body] { post ("/v1/online/cancel", body, cancelTimeoutMs); });
    }
    endRunLocally();
    host->returnToComputer();
    setTicket ({});
    host->callOffRatedGame();

    setStatus (OnlinePhase::Idle, {});
}

void OnlineClient::leaveGame()
{
    const auto session = getSession();
    if (auto body = session.phase == OnlinePhase::Playing ? makeGameBody() : nullptr)
    {
        if (session.ratedGame)
            host->leaveRatedGame();
        postInBackground ("/v1/online/resign", body, resignTimeoutMs);
    }

    endRunLocally();
    host->returnToComputer();
    {
        // The game goes; the user's profile stays for the lobby, which shows it at once.
        const juce::ScopedLock held (lock);
        resetForNewMatch (matchState);
        clearLapsingStatus();
    }
    ++changeCounter;
    // The game may have moved the rating and the count of rated games.
    refreshProfile();
}

void OnlineClient::checkForResumableGame()
{
    if (! hasServer())
        return;
    auto body = makeIdentity();
    body->setProperty ("peek", true);
    runInBackground ([this, body]
    {
        const auto reply = post ("/v1/online/resume", body, lobbyJobTimeoutMs);
        const auto resume = reply.status == 200 ? readResumeReply (reply.body) : std::nullopt;
        if (! resume)
            return;
        {
            const juce::ScopedLock held (lock);
            // No resume offer while a game is played or its result is shown.
            if (matchState.phase == OnlinePhase::Playing || matchState.phase == OnlinePhase::Finished)
                return;
            matchState.resumeRoom = resume->room;
            matchState.resumeOpponent = resume->opponent;
            matchState.resumeRated = resume->rated;
        }
        ++changeCounter;
    });
}

void OnlineClient::abandonResumableGame()
{
    auto body = makeIdentity();
    {
        const juce::ScopedLock held (lock);
        matchState.resumeRoom.clear();
    }
    ++changeCounter;
    runInBackground ([this, body]
    {
        const auto reply = post ("/v1/online/resume", body, lobbyJobTimeoutMs);
        const auto resume = readResumeReply (reply.body);
        if (resume && resume->room.isNotEmpty() && resume->token.isNotEmpty())
            post ("/v1/online/resign", roomAndToken (resume->room, resume->token), resignTimeoutMs);
    });
}

void OnlineClient::refreshProfile()
{
    if (! hasServer())
        return;
    runInBackground ([this, body = makeIdentity()]
    {
        const auto reply = post ("/v1/online/me", body, lobbyJobTimeoutMs);
        const auto profile = reply.status == 200 ? readProfileReply (reply.body) : std::nullopt;
        if (! profile)
            return;
        {
            const juce::ScopedLock held (lock);
            matchState.username = profile->username;
            matchState.myRating = profile->rating;
            matchState.games = profile->games;
            matchState.provisional = profile->provisional;
        }
        ++changeCounter;
    });
}

} // namespace tavrel
