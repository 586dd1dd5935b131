// The operations the online panel calls on the message thread before, between and to
// leave games: the four starts of a client-thread run, cancelling, the resume offer,
// the profile, and leaving.

#include "online/online_client.h"

#include "online/game_record.h"
#include "online/reply_reader.h"

namespace tavrel
{

namespace
{
    constexpr int cancelTimeoutMs = 5000;
    constexpr int lobbyJobTimeoutMs = 8000;
    constexpr int resignTimeoutMs = 6000;
    constexpr int lobbyThreadStopMs = 10000;   // as long as the client's own: see online_client.cpp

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
    // Nothing of an earlier game goes into this run: its token and ticket are gone, and
    // so is the word on how the last one ended.
    setToken ({});
    setTicket ({});
    {
        const juce::ScopedLock held (lock);
        matchState.pastGameText.clear();
    }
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
    friendCode = friendCodeFrom (code);
    startRun (OnlineMatchMode::Join, OnlinePhase::Connecting, "Joining " + friendCode + "...");
}

juce::String OnlineClient::friendCodeFrom (const juce::String& typed)
{
    // Codes are a word, a hyphen and digits: spaces go, and a space typed in place of the
    // hyphen, between the word and the digits, becomes it.
    juce::String code;
    bool spaceBefore = false;
    for (const auto c : typed.toUpperCase())
    {
        if (c == ' ')
        {
            spaceBefore = code.isNotEmpty();
            continue;
        }
        const auto last = code.getLastCharacter();
        if (spaceBefore && c != '-' && last != '-' && juce::CharacterFunctions::isDigit (c) != juce::CharacterFunctions::isDigit (last))
            code += '-';
        code += c;
        spaceBefore = false;
    }
    return code;
}

void OnlineClient::startQuickMatch()
{
    if (isThreadRunning())
        return;
    searchStartMs = juce::Time::getMillisecondCounter();
    {
        // Until the server answers, the search is for the pool chosen, whose count is unknown.
        const juce::ScopedLock held (lock);
        matchState.waitRated = ratedPreference;
        matchState.samePool = matchState.otherPool = 0;
        matchState.poolsKnown = false;
        matchState.searchSeconds = 0;
    }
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
    // Whatever game this run began, the user chose to leave it.
    if (const auto game = getToken(); game.isNotEmpty())
        forgetOnlineGameRecord (game);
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

void OnlineClient::endWaitTheServerLost()
{
    if (const auto game = getToken(); game.isNotEmpty())
        forgetOnlineGameRecord (game);
    endRunLocally();
    host->returnToComputer();
    host->callOffRatedGame();
    {
        // Said in the lobby until the next start, as a game that ended while the user was away.
        const juce::ScopedLock held (lock);
        resetForNewMatch (matchState);
        clearLapsingStatus();
        matchState.pastGameText = OnlineTexts::waitEnded;
    }
    ++changeCounter;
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
    if (const auto game = getToken(); game.isNotEmpty())
        forgetOnlineGameRecord (game);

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
        // No game of the user's runs: the one begun last has ended, perhaps without them.
        if (resume->room.isEmpty())
            tellHowLastGameEnded();
    });
}

void OnlineClient::tellHowLastGameEnded()
{
    const auto record = readOnlineGameRecord();
    if (! record || record->token == getToken())
        return;
    juce::DynamicObject::Ptr body (new juce::DynamicObject());
    body->setProperty ("room", record->room);
    body->setProperty ("token", record->token);
    body->setProperty ("since", 0);
    body->setProperty ("chatSince", 0);
    body->setProperty ("knowsOpponent", true);
    body->setProperty ("knowsResult", true);
    const auto reply = post ("/v1/online/state", body, lobbyJobTimeoutMs);
    // The server no longer holds the game: there is nothing left to tell.
    if (reply.status == 403 || reply.status == 404 || reply.status == 410)
        forgetOnlineGameRecord (record->token);
    const auto state = reply.status == 200 ? readStateReply (reply.body) : std::nullopt;
    if (! state || ! state->result)
        return;
    forgetOnlineGameRecord (record->token);
    {
        const juce::ScopedLock held (lock);
        if (matchState.phase != OnlinePhase::Idle && matchState.phase != OnlinePhase::Error)
            return;
        matchState.pastGameText = describeGameMissed (*state->result, record->iAmWhite, record->opponent);
    }
    ++changeCounter;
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
        {
            post ("/v1/online/resign", roomAndToken (resume->room, resume->token), resignTimeoutMs);
            // The user resigned it and has been told so.
            forgetOnlineGameRecord (resume->token);
        }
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
