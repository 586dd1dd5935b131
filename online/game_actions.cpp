// What the user does in a game besides moving: resigning, draws, chat, reporting and
// blocking. Each queues one request and changes at once only what the panel must show at
// once; that is provisional, and the server's answer decides what stays. The outcome of
// the game itself comes back with the state poll.

#include "online/online_client.h"

#include "online/reply_reader.h"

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

void OnlineClient::postForAnswer (const char* path, juce::DynamicObject::Ptr body, int timeoutMs,
                                  std::function<void (const RequestOutcome&)> answered)
{
    runInBackground ([this, path, body, timeoutMs, answered = std::move (answered)]
    {
        const auto outcome = judgeReply (post (path, body, timeoutMs));
        postToMessageThread ([outcome, answered] { answered (outcome); });
    });
}

void OnlineClient::tellAnswerLocked (const char* request, const RequestOutcome& outcome, bool sendingAgain,
                                     const juce::String& unsentLine)
{
    matchState.answer = { request, outcome.taken(), sendingAgain, outcome.text, unsentLine, ++answerSerial };
}

void OnlineClient::tellAnswer (const char* request, const RequestOutcome& outcome, bool sendingAgain,
                               const juce::String& unsentLine)
{
    {
        const juce::ScopedLock held (lock);
        tellAnswerLocked (request, outcome, sendingAgain, unsentLine);
    }
    ++changeCounter;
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
        return;
    const auto gameToken = body->getProperty ("token").toString();
    // One resignation at a time: the one under way is sent until the server answers it.
    if (resigningToken == gameToken)
        return;
    resigningToken = gameToken;

    const auto isThisGame = [this, generation = gameGeneration.load(), gameToken] { return isCurrentGame (generation, gameToken); };
    StandingRequest request;
    request.path = "/v1/online/resign";
    request.body = body;
    request.timeoutMs = actionTimeoutMs;
    request.answered = [this, isThisGame, gameToken] (const RequestOutcome& outcome, const juce::var&)
    {
        if (resigningToken == gameToken)
            resigningToken.clear();
        // The game's end comes with the poll; a refusal (the game was already over) is told.
        if (isThisGame())
            tellAnswer (OnlineRequest::resign, outcome);
    };
    request.sendingAgain = [this, isThisGame] (const RequestOutcome& outcome)
    {
        if (isThisGame())
            tellAnswer (OnlineRequest::resign, outcome, true);
    };
    sendUntilAnswered (std::move (request));
}

void OnlineClient::offerDraw()
{
    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("action", "offer");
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
    runInBackground ([this, body, plies, offerBefore, offerPlyBefore, generation = gameGeneration.load(),
                      gameToken = body->getProperty ("token").toString()]
    {
        const auto outcome = judgeReply (post ("/v1/online/draw", body, actionTimeoutMs));
        // Taken, or refused as the second of this move: the server has counted an offer here.
        const bool counted = outcome.taken() || outcome.verdict == ReplyVerdict::notNow;
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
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
            tellIfRecordNotKept (noteDrawOfferInRecord (gameToken, plies));
    });
}

void OnlineClient::answerDraw (bool accept)
{
    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("action", accept ? "accept" : "decline");
    juce::String offerBefore;
    {
        const juce::ScopedLock held (lock);
        offerBefore = matchState.drawOffer;
        matchState.drawOffer.clear();
    }
    ++changeCounter;
    runInBackground ([this, body, accept, offerBefore, generation = gameGeneration.load()]
    {
        // An accepted draw ends the game with the poll.
        const auto outcome = judgeReply (post ("/v1/online/draw", body, actionTimeoutMs));
        if (outcome.taken())
            return;
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
            // Refused, the server holds no offer to answer (a move declined it); without its
            // answer, the offer stands as far as anyone knows.
            if (outcome.worthSendingAgain() && matchState.drawOffer.isEmpty())
                matchState.drawOffer = offerBefore;
            setLapsingStatus (drawAnswerFailure (accept, outcome), ply.load());
        }
        ++changeCounter;
    });
}

void OnlineClient::sendChat (const juce::String& text)
{
    // A pasted tab or line break is no part of a chat line: control characters are spaces.
    const auto line = cleanText (text.trim(), longestChatLine);
    if (line.isEmpty())
        return;
    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("text", line);
    // Taken, the line comes back with the poll; otherwise it goes back to the user.
    postForAnswer ("/v1/online/chat", body, actionTimeoutMs,
                   [this, line, generation = gameGeneration.load(), gameToken = body->getProperty ("token").toString()] (const RequestOutcome& outcome)
                   {
                       if (! outcome.taken() && isCurrentGame (generation, gameToken))
                           tellAnswer (OnlineRequest::chat, outcome, false, line);
                   });
}

void OnlineClient::reportOpponent (const juce::String& reason)
{
    if (auto body = makeGameBody (makeIdentity()))
    {
        body->setProperty ("reason", reason);
        postForAnswer ("/v1/online/report", body, reportTimeoutMs,
                       [this] (const RequestOutcome& outcome) { tellAnswer (OnlineRequest::report, outcome); });
    }
}

void OnlineClient::blockOpponent (bool leaveOnceBlocked)
{
    auto body = makeGameBody (makeIdentity());
    if (body == nullptr)
        return;
    postForAnswer ("/v1/online/block", body, reportTimeoutMs,
                   [this, leaveOnceBlocked, generation = gameGeneration.load(), gameToken = body->getProperty ("token").toString()]
                   (const RequestOutcome& outcome)
                   {
                       // Blocked, the user leaves; otherwise they stay, and are told why.
                       if (leaveOnceBlocked && outcome.taken() && isCurrentGame (generation, gameToken))
                           leaveGame();
                       tellAnswer (OnlineRequest::block, outcome);
                   });
}

} // namespace tavrel
