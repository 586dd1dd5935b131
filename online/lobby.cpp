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
    // Once the ticket is gone, no match can come of it.
    const auto lookForSeat = [this, maySitUnseen, stoppedMode, code, generation = gameGeneration.load()]
    {
        if (maySitUnseen)
            giveUpUnseenSeat (stoppedMode, code, generation);
    };
    if (queued.isEmpty())
        return lookForSeat();
    cancelTicket (queued, lookForSeat);
}

void OnlineClient::cancelTicket (const juce::String& queued, std::function<void()> thenLookForSeat)
{
    juce::DynamicObject::Ptr body (new juce::DynamicObject());
    body->setProperty ("ticket", queued);
    addRequestId (*body);
    // A run begun since may be handed the very match the ticket got: that one is played.
    const auto runBeganSince = [this, generation = gameGeneration.load()] { return gameGeneration.load() != generation; };
    StandingRequest request;
    request.path = "/v1/online/cancel";
    request.body = body;
    request.timeoutMs = cancelTimeoutMs;
    // A match made for the ticket before the cancel reached the server: the opponent is not
    // left waiting for a first move, as after a cancel that loses the race with the match.
    request.answered = [this, runBeganSince, thenLookForSeat] (const RequestOutcome&, const OnlineReply& reply)
    {
        if (runBeganSince())
            return;
        if (const auto match = readMatchReply (reply.body))
            return giveUpSeat (match->room, match->token);
        thenLookForSeat();
    };
    request.unanswered = [runBeganSince, thenLookForSeat] (const RequestOutcome&)
    {
        if (! runBeganSince())
            thenLookForSeat();
    };
    sendUntilAnswered (std::move (request));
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
    addRequestId (*request.body);
    request.timeoutMs = resignTimeoutMs;
    request.answered = [seatToken] (const RequestOutcome&, const OnlineReply&) { forgetOnlineGameRecord (seatToken); };
    // Unanswered, the game's record stays: the lobby tells later how the server ended it.
    request.unanswered = [] (const RequestOutcome&) {};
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
    const int plies = host->getMoveList().size();
    auto resignBody = session.phase == OnlinePhase::Playing ? makeGameBody() : nullptr;
    if (resignBody != nullptr)
        addRequestId (*resignBody);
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
        confirmLeaving (resignBody, left, LeaveWords::userLeft (left), plies);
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

void OnlineClient::confirmLeaving (juce::DynamicObject::Ptr resignBody, const OnlineGameRecord& game, const LeaveWords& words,
                                   int plies)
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
    // says how it ended, and the rated lock follows it. Without an answer to the resignation,
    // the server's game says whether it took it: over, or running still.
    const auto fetchResult = [this, generation, game, words, plies, sendingAgain] (bool resignationTaken, const RequestOutcome& unanswered)
    {
        StandingRequest result;
        result.path = "/v1/online/state";
        result.body = wholeGameBody (game.room, game.token);
        result.timeoutMs = resultTimeoutMs;
        result.reads = [resignationTaken] (const juce::var& reply)
        {
            const auto state = readStateReply (reply);
            return state && (state->result || ! resignationTaken);
        };
        result.sendingAgain = sendingAgain;
        result.answered = [this, generation, game, words, plies, unanswered] (const RequestOutcome& told, const OnlineReply& reply)
        {
            const auto state = told.taken() ? readStateReply (reply.body) : std::nullopt;
            if (state && ! state->result)
                return finishLeavingUnconfirmed (generation, game, words, plies, unanswered, false);
            finishLeaving (generation, game, words, state ? state->result : std::nullopt);
        };
        result.unanswered = [this, generation, game, words, plies, resignationTaken, unanswered] (const RequestOutcome& told)
        {
            finishLeavingUnconfirmed (generation, game, words, plies, resignationTaken ? told : unanswered, resignationTaken);
        };
        sendUntilAnswered (std::move (result));
    };
    StandingRequest resignation;
    resignation.path = "/v1/online/resign";
    resignation.body = resignBody;
    resignation.timeoutMs = resignTimeoutMs;
    resignation.sendingAgain = sendingAgain;
    resignation.unanswered = [fetchResult] (const RequestOutcome& outcome) { fetchResult (false, outcome); };
    resignation.answered = [this, generation, game, words, plies, fetchResult] (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        if (outcome.verdict == ReplyVerdict::gameGone)
            return finishLeaving (generation, game, words, std::nullopt);
        // Refused, or still "not now" by the last attempt, for a game that runs on (a game
        // over is answered 409, and has a result).
        if (! outcome.taken() && reply.status != 409)
            return finishLeavingUnconfirmed (generation, game, words, plies, outcome, false);
        fetchResult (true, {});
    };
    sendUntilAnswered (std::move (resignation));
}

void OnlineClient::finishLeavingUnconfirmed (int generation, const OnlineGameRecord& game, const LeaveWords& words, int plies,
                                             const RequestOutcome& outcome, bool resigned)
{
    // Without the server's word, a rated game counts as leaving one does: lost once both
    // sides have moved, called off before.
    if (gameGeneration.load() == generation)
    {
        if (plies >= 2)
            host->updateRatedLock (game.rated, -1);
        else
            host->callOffRatedGame();
    }
    auto text = words.left;
    if (resigned)
    {
        forgetOnlineGameRecord (game.token);
        text << ", but the server's result didn't come: " << outcome.text;
    }
    else
    {
        // The game may still run on the server: its record stays, and the offer to rejoin or
        // resign it may come back.
        {
            const juce::ScopedLock held (lock);
            if (leavingRoom == game.room)
                leavingRoom.clear();
        }
        text << (outcome.answered() ? ", but the server didn't end it: " : ", but the server didn't confirm it: ") << outcome.text;
    }
    tellLeaving (generation, text);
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
        if (resume && resume->room.isNotEmpty() && resume->token.isNotEmpty())
            return postToMessageThread ([this, room = resume->room, gameToken = resume->token, offered]
                                        { resignAbandonedGame (room, gameToken, offered); });
        // Asked for the game, the server holds none, or did not say.
        auto outcome = judgeReply (found, resume.has_value());
        if (outcome.taken() || outcome.verdict == ReplyVerdict::gameGone)
            outcome = { ReplyVerdict::gameGone, OnlineTexts::gameHasFinished };
        {
            const juce::ScopedLock held (lock);
            tellAbandonLocked (outcome, AnswerStage::answered, offered);
        }
        ++changeCounter;
    });
}

void OnlineClient::resignAbandonedGame (const juce::String& room, const juce::String& gameToken, const juce::String& offered)
{
    const auto tell = [this, offered] (const RequestOutcome& outcome, AnswerStage stage)
    {
        {
            const juce::ScopedLock held (lock);
            tellAbandonLocked (outcome, stage, offered);
        }
        ++changeCounter;
    };
    StandingRequest request;
    request.path = "/v1/online/resign";
    request.body = roomAndToken (room, gameToken);
    addRequestId (*request.body);
    request.timeoutMs = resignTimeoutMs;
    request.answered = [tell, gameToken] (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        if (outcome.taken())
            forgetOnlineGameRecord (gameToken);
        // The game over or gone: there is nothing left to resign.
        const bool over = ! outcome.taken() && (outcome.verdict == ReplyVerdict::gameGone || reply.status == 409);
        tell (over ? RequestOutcome { ReplyVerdict::gameGone, OnlineTexts::gameHasFinished } : outcome, AnswerStage::answered);
    };
    request.sendingAgain = [tell] (const RequestOutcome& outcome) { tell (outcome, AnswerStage::sendingAgain); };
    // Without an answer, the server's state says whether it resigned the game: one it no
    // longer offers to rejoin is over.
    request.unanswered = [this, tell, room, gameToken] (const RequestOutcome& outcome)
    {
        auto body = makeIdentity();
        body->setProperty ("peek", true);
        runInBackground ([this, tell, room, gameToken, outcome, body]
        {
            const auto reply = post ("/v1/online/resume", body, lobbyJobTimeoutMs);
            const auto peek = readIfTaken (reply, readResumeReply);
            const bool over = peek && peek->room != room;
            if (over)
                forgetOnlineGameRecord (gameToken);
            postToMessageThread ([tell, over, outcome]
                                 { tell (over ? RequestOutcome { ReplyVerdict::taken, {} } : outcome,
                                         over ? AnswerStage::answered : AnswerStage::unconfirmed); });
        });
    };
    sendUntilAnswered (std::move (request));
}

void OnlineClient::tellAbandonLocked (const RequestOutcome& outcome, AnswerStage stage, const juce::String& offered)
{
    // Not resigned, or without the server's answer, the game runs on as far as anyone knows:
    // the offer to rejoin or resign it comes back (once no more attempts are under way).
    if (! outcome.taken() && outcome.verdict != ReplyVerdict::gameGone && stage != AnswerStage::sendingAgain
        && matchState.resumeRoom.isEmpty()
        && (matchState.phase == OnlinePhase::Idle || matchState.phase == OnlinePhase::Error))
        matchState.resumeRoom = offered;
    tellAnswerLocked (OnlineRequest::abandon, outcome, stage);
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
