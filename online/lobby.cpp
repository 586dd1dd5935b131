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
    constexpr int resultTimeoutMs = 15000;
    constexpr int lobbyThreadStopMs = 10000;   // as long as the client's own: see online_client.cpp

    juce::DynamicObject::Ptr roomAndToken (const juce::String& room, const juce::String& token)
    {
        juce::DynamicObject::Ptr body (new juce::DynamicObject());
        body->setProperty ("room", room);
        body->setProperty ("token", token);
        return body;
    }

    // The whole game at once, its result included.
    juce::DynamicObject::Ptr wholeGameBody (const juce::String& room, const juce::String& token)
    {
        auto body = roomAndToken (room, token);
        body->setProperty ("since", 0);
        body->setProperty ("chatSince", 0);
        body->setProperty ("knowsOpponent", true);
        body->setProperty ("knowsResult", true);
        return body;
    }

    juce::String opponentOf (const OnlineGameRecord& game)
    {
        return game.opponent.isNotEmpty() ? game.opponent : juce::String ("your opponent");
    }
}

OnlineClient::LeaveWords OnlineClient::LeaveWords::userLeft (const OnlineGameRecord& game)
{
    return { "Leaving your game against " + opponentOf (game), "You left your game against " + opponentOf (game) };
}

OnlineClient::LeaveWords OnlineClient::LeaveWords::lostTrack (const OnlineGameRecord& game)
{
    const auto lost = "Lost track of the moves of your game against " + opponentOf (game);
    return { lost + ": leaving it", lost + ", so you left it" };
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

void OnlineClient::stopRun()
{
    // First: whatever the stopped run posted but has not run yet is stale from here on.
    ++gameGeneration;
    stopClientThread (lobbyThreadStopMs);
}

void OnlineClient::endRunLocally()
{
    // The board is the host's: each caller goes on with returnToComputer or endOnlineGame.
    stopRun();
    setToken ({});
}

void OnlineClient::cancelSearch()
{
    // Stopped first, so that what the run holds on the server is known before it goes.
    stopRun();
    const auto session = getSession();
    const auto game = getToken();
    const auto queued = getTicket();
    const int stoppedMode = mode;
    const auto code = friendCode;
    setToken ({});
    host->returnToComputer();
    setTicket ({});
    host->callOffRatedGame();
    setStatus (OnlinePhase::Idle, {});

    // The user never saw a game of this run: a seat it took goes, and so does one that a
    // lost reply or the race with a match may have given it.
    if (game.isNotEmpty())
    {
        giveUpSeat (session.room, game);
        return;
    }
    const bool maySitUnseen = (session.phase == OnlinePhase::Connecting || session.phase == OnlinePhase::Searching)
                              && (stoppedMode == OnlineMatchMode::Join || stoppedMode == OnlineMatchMode::Quick);
    if (queued.isEmpty() && ! maySitUnseen)
        return;
    runInBackground ([this, queued, maySitUnseen, stoppedMode, code, generation = gameGeneration.load()]
    {
        if (queued.isNotEmpty())
            dropTicket (queued);
        // Once the ticket is gone, no match can come of it.
        if (maySitUnseen)
            postToMessageThread ([this, stoppedMode, code, generation] { giveUpUnseenSeat (stoppedMode, code, generation); });
    });
}

void OnlineClient::dropTicket (const juce::String& queued) const
{
    juce::DynamicObject::Ptr body (new juce::DynamicObject());
    body->setProperty ("ticket", queued);
    post ("/v1/online/cancel", body, cancelTimeoutMs);
}

void OnlineClient::giveUpSeat (const juce::String& room, const juce::String& seatToken)
{
    StandingRequest request;
    request.path = "/v1/online/resign";
    request.body = roomAndToken (room, seatToken);
    request.timeoutMs = resignTimeoutMs;
    request.answered = [seatToken] (const RequestOutcome&, const juce::var&) { forgetOnlineGameRecord (seatToken); };
    sendUntilAnswered (std::move (request));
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
    const auto game = getToken();
    auto resignBody = session.phase == OnlinePhase::Playing ? makeGameBody() : nullptr;
    // A game left while it runs keeps its record until the server has it resigned: a
    // program closed before then still finds the game to rejoin or resign.
    if (resignBody == nullptr && game.isNotEmpty())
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
    if (resignBody != nullptr)
    {
        const OnlineGameRecord left { session.room, game, session.opponentName, session.iAmWhite, session.ratedGame };
        confirmLeaving (resignBody, left, LeaveWords::userLeft (left));
    }
}

void OnlineClient::tellLeaving (int generation, const juce::String& text)
{
    {
        const juce::ScopedLock held (lock);
        if (gameGeneration.load() != generation || (matchState.phase != OnlinePhase::Idle && matchState.phase != OnlinePhase::Error))
            return;
        matchState.pastGameText = text;
    }
    ++changeCounter;
}

void OnlineClient::confirmLeaving (juce::DynamicObject::Ptr resignBody, const OnlineGameRecord& game, const LeaveWords& words)
{
    const int generation = gameGeneration.load();
    {
        const juce::ScopedLock held (lock);
        leavingRoom = game.room;
    }
    const auto leaving = words.leaving;
    tellLeaving (generation, leaving + "...");
    const auto sendingAgain = [this, generation, leaving] (const RequestOutcome& outcome)
    {
        tellLeaving (generation, leaving + " - not confirmed yet, trying again. " + outcome.text);
    };

    // The game stays the user's until the server has it resigned; then the server's result
    // says how it ended, and the rated lock follows it.
    StandingRequest resignation;
    resignation.path = "/v1/online/resign";
    resignation.body = resignBody;
    resignation.timeoutMs = resignTimeoutMs;
    resignation.sendingAgain = sendingAgain;
    resignation.answered = [this, generation, game, words, sendingAgain] (const RequestOutcome& outcome, const juce::var&)
    {
        if (outcome.verdict == ReplyVerdict::gameGone)
            return finishLeaving (generation, game, words, std::nullopt);
        StandingRequest result;
        result.path = "/v1/online/state";
        result.body = wholeGameBody (game.room, game.token);
        result.timeoutMs = resultTimeoutMs;
        result.reads = [] (const juce::var& reply)
        {
            const auto state = readStateReply (reply);
            return state && state->result;
        };
        result.sendingAgain = sendingAgain;
        result.answered = [this, generation, game, words] (const RequestOutcome& told, const juce::var& reply)
        {
            finishLeaving (generation, game, words, told.taken() ? readStateReply (reply)->result : std::nullopt);
        };
        sendUntilAnswered (std::move (result));
    };
    sendUntilAnswered (std::move (resignation));
}

void OnlineClient::finishLeaving (int generation, const OnlineGameRecord& game, const LeaveWords& words,
                                  const std::optional<ResultReply>& result)
{
    forgetOnlineGameRecord (game.token);
    {
        const juce::ScopedLock held (lock);
        if (leavingRoom == game.room)
            leavingRoom.clear();
        if (matchState.resumeRoom == game.room)
            matchState.resumeRoom.clear();
    }
    // A game begun since has a lock of its own.
    const bool lockIsThisGames = gameGeneration.load() == generation;
    auto text = words.left;
    if (result)
    {
        const auto end = describeGameEnd (*result, game.iAmWhite, game.opponent);
        if (lockIsThisGames)
            host->updateRatedLock (game.rated, end.result);
        text << ": " << end.resultText << ".";
        if (end.ratingChangeText.isNotEmpty())
            text << "  Rating " << end.ratingChangeText;
        // The lobby's name row shows the rating the result gave.
        refreshProfile();
    }
    else
    {
        // The server no longer has it: there is no result to lose by.
        if (lockIsThisGames)
            host->callOffRatedGame();
        text << ".";
    }
    tellLeaving (generation, text);
}

void OnlineClient::checkForResumableGame()
{
    if (! hasServer())
        return;
    auto body = makeIdentity();
    body->setProperty ("peek", true);
    runInBackground ([this, body, generation = gameGeneration.load()]
    {
        const auto reply = post ("/v1/online/resume", body, lobbyJobTimeoutMs);
        auto resume = readIfTaken (reply, readResumeReply);
        const auto outcome = judgeReply (reply, resume.has_value());
        // The server holds no game of the user's to name: nothing to rejoin.
        if (outcome.verdict == ReplyVerdict::gameGone)
            resume = ResumeReply {};
        else if (! outcome.taken())
            return tellLobbyFailure (OnlineRequest::rejoinQuestion, generation, outcome);
        {
            const juce::ScopedLock held (lock);
            // No resume offer while a game is played or its result is shown, nor for the game
            // the user is leaving. Nor when a game was begun, cancelled or left since the
            // question was asked: the answer may name that very game, which then never
            // needs rejoining.
            if (matchState.phase == OnlinePhase::Playing || matchState.phase == OnlinePhase::Finished
                || gameGeneration.load() != generation
                || (resume->room.isNotEmpty() && resume->room == leavingRoom))
                return;
            // A failure said about something else does not stand under another game's offer.
            if (matchState.phase == OnlinePhase::Error && resume->room.isNotEmpty() && resume->room != matchState.resumeRoom)
            {
                matchState.phase = OnlinePhase::Idle;
                matchState.statusText.clear();
            }
            matchState.resumeRoom = resume->room;
            matchState.resumeOpponent = resume->opponent;
            matchState.resumeRated = resume->rated;
        }
        ++changeCounter;
        // No game of the user's runs: the one begun last has ended, perhaps without them.
        if (resume->room.isEmpty())
            tellHowLastGameEnded (generation);
    });
}

void OnlineClient::tellLobbyFailure (const char* request, int generation, const RequestOutcome& outcome)
{
    {
        // Said in the lobby the question was asked for: a game begun since has news of its own.
        const juce::ScopedLock held (lock);
        if (gameGeneration.load() != generation || (matchState.phase != OnlinePhase::Idle && matchState.phase != OnlinePhase::Error))
            return;
        tellAnswerLocked (request, outcome);
    }
    ++changeCounter;
}

void OnlineClient::tellHowLastGameEnded (int generation)
{
    const auto record = readOnlineGameRecord();
    if (! record || record->token == getToken())
        return;
    {
        // Leaving a game says how it ended by itself.
        const juce::ScopedLock held (lock);
        if (record->room == leavingRoom)
            return;
    }
    const auto reply = post ("/v1/online/state", wholeGameBody (record->room, record->token), lobbyJobTimeoutMs);
    const auto state = readIfTaken (reply, readStateReply);
    const auto outcome = judgeReply (reply, state.has_value());
    // The server no longer holds the game: there is nothing left to tell.
    if (outcome.verdict == ReplyVerdict::gameGone)
        return forgetOnlineGameRecord (record->token);
    // Unanswered, the record stays to be asked about again.
    if (! outcome.taken())
        return tellLobbyFailure (OnlineRequest::lastGameEnd, generation, outcome);
    if (! state->result)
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
    juce::String offered;
    {
        const juce::ScopedLock held (lock);
        offered = matchState.resumeRoom;
        matchState.resumeRoom.clear();
    }
    ++changeCounter;
    runInBackground ([this, body, offered]
    {
        const auto found = post ("/v1/online/resume", body, lobbyJobTimeoutMs);
        const auto resume = readIfTaken (found, readResumeReply);
        const bool gameHeld = resume && resume->room.isNotEmpty() && resume->token.isNotEmpty();
        auto outcome = judgeReply (found, resume.has_value());
        if (gameHeld)
            outcome = judgeReply (post ("/v1/online/resign", roomAndToken (resume->room, resume->token), resignTimeoutMs));
        else if (outcome.taken() || outcome.verdict == ReplyVerdict::gameGone)
            outcome = { ReplyVerdict::gameGone, OnlineTexts::gameHasFinished };

        if (outcome.taken())
            forgetOnlineGameRecord (resume->token);
        {
            const juce::ScopedLock held (lock);
            // Without the server's answer the game runs on as far as anyone knows: the offer
            // to rejoin or resign it comes back.
            if (outcome.worthSendingAgain() && matchState.resumeRoom.isEmpty()
                && (matchState.phase == OnlinePhase::Idle || matchState.phase == OnlinePhase::Error))
                matchState.resumeRoom = offered;
            tellAnswerLocked (OnlineRequest::abandon, outcome);
        }
        ++changeCounter;
    });
}

void OnlineClient::refreshProfile()
{
    if (! hasServer())
        return;
    runInBackground ([this, body = makeIdentity(), generation = gameGeneration.load()]
    {
        const auto reply = post ("/v1/online/me", body, lobbyJobTimeoutMs);
        const auto profile = readIfTaken (reply, readProfileReply);
        const auto outcome = judgeReply (reply, profile.has_value());
        // The profile shown stays as it was, and the lobby says why.
        if (! outcome.taken())
            return tellLobbyFailure (OnlineRequest::profile, generation, outcome);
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
