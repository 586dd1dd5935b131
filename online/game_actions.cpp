// What the user does in a game besides moving: resigning, draws, chat, reporting and
// blocking. Each sends one request, the same again (with its request id) while no answer
// comes, and changes at once only what the panel must show at once; that is provisional,
// and the server's answer, or its state as the poll shows it, decides what stays. The
// outcome of the game itself comes back with the state poll.

#include "online/online_client.h"

#include "online/reply_reader.h"

#include <algorithm>

namespace tavrel
{

namespace
{
    constexpr int actionTimeoutMs = 6000;
    constexpr int reportTimeoutMs = 8000;
    constexpr int longestChatLine = 140;

    juce::String drawAnswerFailure (bool accept, const RequestOutcome& outcome)
    {
        return (accept ? "The draw isn't agreed: " : "Not declined: ") + outcome.text;
    }

    // The status line while the server has not answered the user's part in a draw: an offer,
    // an acceptance or a decline.
    enum class DrawPart { offer, accept, decline };
    juce::String drawUnanswered (DrawPart part, const RequestOutcome& outcome, bool sendingAgain)
    {
        static const char* const words[][2] {
            { "Offering a draw - no answer yet, trying again: ", "Draw offer not confirmed: " },
            { "Accepting the draw - no answer yet, trying again: ", "Draw not confirmed: " },
            { "Declining the draw - no answer yet, trying again: ", "Decline not confirmed: " },
        };
        return words[(int) part][sendingAgain ? 0 : 1] + outcome.text;
    }

    DrawPart answerPart (bool accept) { return accept ? DrawPart::accept : DrawPart::decline; }

    // A resignation refused because the game no longer runs (409), or no longer exists, has
    // what it asked for: the game is over.
    bool endsTheGame (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        return outcome.taken() || outcome.verdict == ReplyVerdict::gameGone
            || (outcome.verdict == ReplyVerdict::refused && reply.status == 409);
    }

    const RequestOutcome takenOutcome { ReplyVerdict::taken, {} };
}

juce::DynamicObject::Ptr OnlineClient::makeGameBody (juce::DynamicObject::Ptr body) const
{
    const juce::ScopedLock held (lock);
    if (token.isEmpty())
        return nullptr;
    if (body == nullptr)
        body = new juce::DynamicObject();
    body->setProperty ("room", matchState.room);
    body->setProperty ("token", token);
    return body;
}

void OnlineClient::tellAnswerLocked (const char* request, const RequestOutcome& outcome, AnswerStage stage,
                                     const juce::String& unsentLine)
{
    matchState.answer = { request, outcome.taken(), stage == AnswerStage::sendingAgain, stage == AnswerStage::unconfirmed,
                          outcome.text, unsentLine, ++answerSerial };
}

void OnlineClient::tellAnswer (const char* request, const RequestOutcome& outcome, AnswerStage stage,
                               const juce::String& unsentLine)
{
    {
        const juce::ScopedLock held (lock);
        tellAnswerLocked (request, outcome, stage, unsentLine);
    }
    ++changeCounter;
}

void OnlineClient::tellNoGame (const char* request, const juce::String& unsentLine)
{
    // The views may still show the game that has just ended, and its buttons.
    const int phase = getPhase();
    const bool ended = phase == OnlinePhase::Finished || phase == OnlinePhase::Error;
    tellAnswer (request, { ReplyVerdict::gameGone, ended ? OnlineTexts::gameIsOver : OnlineTexts::notInAGame },
                AnswerStage::answered, unsentLine);
}

void OnlineClient::setLapsingStatus (const juce::String& text, int atPly, juce::uint32 untilMs)
{
    matchState.statusText = text;
    lapsingStatusPly = atPly;
    lapsingStatusUntilMs = untilMs;
}

void OnlineClient::clearLapsingStatus()
{
    if (lapsingStatusPly >= 0)
        matchState.statusText.clear();
    lapsingStatusPly = -1;
    lapsingStatusUntilMs = 0;
}

void OnlineClient::resign()
{
    auto body = makeGameBody();
    if (body == nullptr)
        return tellNoGame (OnlineRequest::resign);
    const auto gameToken = body->getProperty ("token").toString();
    // One resignation at a time: the one under way is sent until the server answers it.
    if (resigningToken == gameToken)
        return;
    resigningToken = gameToken;
    addRequestId (*body);

    const auto isThisGame = [this, generation = gameGeneration.load(), gameToken] { return isCurrentGame (generation, gameToken); };
    const auto resigned = [this, gameToken]
    {
        if (resigningToken == gameToken)
            resigningToken.clear();
    };
    StandingRequest request;
    request.path = "/v1/online/resign";
    request.body = body;
    request.timeoutMs = actionTimeoutMs;
    // Once the poll has brought the game's end, there is nothing left to resign.
    request.settled = [this, isThisGame] { return ! isThisGame() || getPhase() == OnlinePhase::Finished; };
    request.answered = [this, isThisGame, resigned] (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        resigned();
        // The game's end comes with the poll; a refusal for another reason is told.
        if (isThisGame())
            tellAnswer (OnlineRequest::resign, endsTheGame (outcome, reply) ? takenOutcome : outcome);
    };
    request.sendingAgain = [this, isThisGame] (const RequestOutcome& outcome)
    {
        if (isThisGame())
            tellAnswer (OnlineRequest::resign, outcome, AnswerStage::sendingAgain);
    };
    request.unanswered = [this, isThisGame, resigned] (const RequestOutcome& outcome)
    {
        resigned();
        if (isThisGame())
            tellAnswer (OnlineRequest::resign, outcome, AnswerStage::unconfirmed);
    };
    sendUntilAnswered (std::move (request));
}

void OnlineClient::offerDraw()
{
    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("action", "offer");
    addRequestId (*body);
    // The server counts the offer at its own plies, which may already hold a move of the
    // user's still on its way: the board's count is the one to wait past.
    const int plies = juce::jmax (ply.load(), host->getMoveList().size());
    juce::String offerBefore;
    int offerPlyBefore = -1;
    {
        const juce::ScopedLock held (lock);
        offerBefore = matchState.drawOffer;
        offerPlyBefore = matchState.ownOfferPly;
        matchState.drawOffer = "you";
        matchState.ownOfferPly = plies;
    }
    ++changeCounter;

    const int generation = gameGeneration.load();
    const auto gameToken = body->getProperty ("token").toString();
    // The line said while no answer came, taken back once one does.
    auto waitingLine = std::make_shared<juce::String>();
    StandingRequest request;
    request.path = "/v1/online/draw";
    request.body = body;
    request.timeoutMs = actionTimeoutMs;
    // Refused "not now" as the second offer of this move: the server has counted one here.
    request.notNowIsAnAnswer = true;
    request.settled = [this, generation]
    {
        const juce::ScopedLock held (lock);
        return gameGeneration.load() != generation || ownOfferHeldByServer;
    };
    request.answered = [this, plies, offerBefore, offerPlyBefore, generation, gameToken, waitingLine]
                       (const RequestOutcome& outcome, const OnlineReply&)
    {
        const bool counted = outcome.taken() || outcome.verdict == ReplyVerdict::notNow;
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
            if (waitingLine->isNotEmpty() && matchState.statusText == *waitingLine)
                clearLapsingStatus();
            if (outcome.taken())
            {
                offerHeldFromPoll = pollsStarted + 1;
            }
            else
            {
                // Not this request's offer: the button shows what stood before it, and
                // offers again unless the server counted one at these plies.
                if (matchState.drawOffer == "you")
                    matchState.drawOffer = offerBefore;
                if (! counted && matchState.ownOfferPly == plies)
                    matchState.ownOfferPly = offerPlyBefore;
                setLapsingStatus (outcome.verdict == ReplyVerdict::notNow ? juce::String (OnlineTexts::drawAlreadyOffered)
                                                                          : "Draw not offered: " + outcome.text,
                                  ply.load());
            }
        }
        ++changeCounter;
        // A program started again knows it too.
        if (counted)
            noteDrawOfferInRecord (gameToken, plies);
    };
    // Until the server answers, the offer shows as made, as the server may hold it; the poll
    // shows what it holds.
    request.sendingAgain = [this, generation, waitingLine] (const RequestOutcome& outcome)
    {
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
            *waitingLine = drawUnanswered (DrawPart::offer, outcome, true);
            setLapsingStatus (*waitingLine, ply.load());
        }
        ++changeCounter;
    };
    request.unanswered = [this, generation] (const RequestOutcome& outcome)
    {
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
            setLapsingStatus (drawUnanswered (DrawPart::offer, outcome, false), ply.load());
        }
        ++changeCounter;
    };
    sendUntilAnswered (std::move (request));
}

void OnlineClient::answerDraw (bool accept)
{
    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("action", accept ? "accept" : "decline");
    addRequestId (*body);
    juce::String offerBefore;
    int repliesBefore = 0;
    {
        const juce::ScopedLock held (lock);
        offerBefore = matchState.drawOffer;
        repliesBefore = lastAnsweredPoll;
        matchState.drawOffer.clear();
    }
    ++changeCounter;

    const int generation = gameGeneration.load();
    auto waitingLine = std::make_shared<juce::String>();
    // Sets the status line for this game, unless a cancel, a leave or a new game came since.
    const auto showStatus = [this, generation, waitingLine] (const std::function<void()>& edit)
    {
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
            if (waitingLine->isNotEmpty() && matchState.statusText == *waitingLine)
                clearLapsingStatus();
            edit();
        }
        ++changeCounter;
    };
    StandingRequest request;
    request.path = "/v1/online/draw";
    request.body = body;
    request.timeoutMs = actionTimeoutMs;
    // An accepted draw ends the game with the poll; a declined offer is gone from the poll's
    // replies that come after the answer was sent (one the server wrote before still shows it).
    request.settled = [this, generation, repliesBefore, accept]
    {
        const juce::ScopedLock held (lock);
        return gameGeneration.load() != generation || matchState.phase == OnlinePhase::Finished
            || (! accept && lastAnsweredPoll > repliesBefore && matchState.drawOffer != "them");
    };
    request.answered = [this, accept, showStatus] (const RequestOutcome& outcome, const OnlineReply&)
    {
        // Refused, the server holds no offer to answer (a move declined it).
        showStatus ([&]
        {
            if (! outcome.taken())
                setLapsingStatus (drawAnswerFailure (accept, outcome), ply.load());
        });
    };
    request.sendingAgain = [this, accept, showStatus, waitingLine] (const RequestOutcome& outcome)
    {
        showStatus ([&]
        {
            *waitingLine = drawUnanswered (answerPart (accept), outcome, true);
            setLapsingStatus (*waitingLine, ply.load());
        });
    };
    // Without its answer, the offer stands as far as anyone knows.
    request.unanswered = [this, accept, offerBefore, showStatus] (const RequestOutcome& outcome)
    {
        showStatus ([&]
        {
            if (matchState.drawOffer.isEmpty())
                matchState.drawOffer = offerBefore;
            setLapsingStatus (drawUnanswered (answerPart (accept), outcome, false), ply.load());
        });
    };
    sendUntilAnswered (std::move (request));
}

void OnlineClient::sendTold (const char* requestWord, StandingRequest request, const juce::String& line)
{
    // The same request sent again after all its attempts went unanswered keeps its id: the
    // server holds it once.
    const auto gameToken = request.body->getProperty ("token").toString();
    const auto unanswered = unconfirmedRequests.find (requestWord);
    if (unanswered != unconfirmedRequests.end() && unanswered->second.gameToken == gameToken && unanswered->second.line == line)
        request.body->setProperty ("requestId", unanswered->second.requestId);
    else
        addRequestId (*request.body);
    const auto requestId = request.body->getProperty ("requestId").toString();
    const auto answeredNow = [this, requestWord, requestId]
    {
        if (const auto it = unconfirmedRequests.find (requestWord); it != unconfirmedRequests.end() && it->second.requestId == requestId)
            unconfirmedRequests.erase (it);
    };

    const auto forThisGame = [this, generation = gameGeneration.load()] { return gameGeneration.load() == generation; };
    auto toldWaiting = std::make_shared<bool> (false);
    request.answered = [this, requestWord, forThisGame, toldWaiting, answeredNow, then = request.answered, line]
                       (const RequestOutcome& outcome, const OnlineReply& reply)
    {
        answeredNow();
        const bool told = forThisGame();
        if (then != nullptr)
            then (outcome, reply);
        if (! told)
            return;
        // Taken, a line comes back with the poll; one the server did not take goes back to the user.
        if (! outcome.taken())
            tellAnswer (requestWord, outcome, AnswerStage::answered, line);
        else if (line.isEmpty() || *toldWaiting)
            tellAnswer (requestWord, outcome);
    };
    request.sendingAgain = [this, requestWord, forThisGame, toldWaiting] (const RequestOutcome& outcome)
    {
        *toldWaiting = true;
        if (forThisGame())
            tellAnswer (requestWord, outcome, AnswerStage::sendingAgain);
    };
    request.unanswered = [this, requestWord, forThisGame, gameToken, requestId, line] (const RequestOutcome& outcome)
    {
        unconfirmedRequests[requestWord] = { gameToken, line, requestId };
        if (forThisGame())
            tellAnswer (requestWord, outcome, AnswerStage::unconfirmed, line);
    };
    sendUntilAnswered (std::move (request));
}

void OnlineClient::sendChat (const juce::String& text)
{
    // A pasted tab or line break is no part of a chat line: control characters are spaces.
    const auto line = cleanText (text.trim(), longestChatLine);
    if (line.isEmpty())
        return;
    auto body = makeGameBody();
    if (body == nullptr)
        return tellNoGame (OnlineRequest::chat, line);
    body->setProperty ("text", line);

    int newestLine = 0;
    {
        const juce::ScopedLock held (lock);
        for (const auto& entry : matchState.chat)
            newestLine = juce::jmax (newestLine, entry.n);
    }
    StandingRequest request;
    request.path = "/v1/online/chat";
    request.body = body;
    request.timeoutMs = actionTimeoutMs;
    // The poll may show the line before an answer comes: the server holds it then.
    request.settled = [this, line, newestLine]
    {
        const juce::ScopedLock held (lock);
        return std::any_of (matchState.chat.begin(), matchState.chat.end(),
                            [&] (const OnlineChatEntry& e) { return e.mine && e.n > newestLine && e.text == line; });
    };
    sendTold (OnlineRequest::chat, std::move (request), line);
}

void OnlineClient::reportOpponent (const juce::String& reason)
{
    auto body = makeGameBody (makeIdentity());
    if (body == nullptr)
        return tellNoGame (OnlineRequest::report);
    body->setProperty ("reason", reason);
    StandingRequest request;
    request.path = "/v1/online/report";
    request.body = body;
    request.timeoutMs = reportTimeoutMs;
    sendTold (OnlineRequest::report, std::move (request));
}

void OnlineClient::blockOpponent (bool leaveOnceBlocked)
{
    auto body = makeGameBody (makeIdentity());
    if (body == nullptr)
        return tellNoGame (OnlineRequest::block);
    StandingRequest request;
    request.path = "/v1/online/block";
    request.body = body;
    request.timeoutMs = reportTimeoutMs;
    // Blocked, the user leaves; otherwise they stay, and are told why.
    request.answered = [this, leaveOnceBlocked, generation = gameGeneration.load(), gameToken = body->getProperty ("token").toString()]
                       (const RequestOutcome& outcome, const OnlineReply&)
    {
        if (leaveOnceBlocked && outcome.taken() && isCurrentGame (generation, gameToken))
            leaveGame();
    };
    sendTold (OnlineRequest::block, std::move (request));
}

} // namespace tavrel
