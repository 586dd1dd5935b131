// What the user does in a game besides moving: resigning, draws, chat, reporting and
// blocking. Each queues one request and changes at once only what the panel must show at
// once; the outcome comes back with the state poll.

#include "online/online_client.h"

#include "online/reply_reader.h"

namespace tavrel
{

namespace
{
    constexpr int actionTimeoutMs = 6000;
    constexpr int reportTimeoutMs = 8000;
    constexpr int longestChatLine = 140;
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

void OnlineClient::postInBackground (const char* path, juce::DynamicObject::Ptr body, int timeoutMs)
{
    if (body != nullptr)
        runInBackground ([this, path, body, timeoutMs] { post (path, body, timeoutMs); });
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

void OnlineClient::setDrawOffer (const juce::String& offer)
{
    {
        const juce::ScopedLock held (lock);
        matchState.drawOffer = offer;
    }
    ++changeCounter;
}

void OnlineClient::resign()
{
    postInBackground ("/v1/online/resign", makeGameBody(), actionTimeoutMs);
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
    {
        const juce::ScopedLock held (lock);
        matchState.drawOffer = "you";
        matchState.ownOfferPly = plies;
    }
    ++changeCounter;
    runInBackground ([this, body, generation = gameGeneration.load()]
    {
        // The server takes one offer per move.
        const auto status = post ("/v1/online/draw", body, actionTimeoutMs).status;
        if (status != 200 && status != 429)
            return;
        {
            const juce::ScopedLock held (lock);
            if (gameGeneration.load() != generation)
                return;
            if (status == 200)
                offerHeldFromPoll = pollsStarted + 1;
            else
                setLapsingStatus (OnlineTexts::drawAlreadyOffered, ply.load());
        }
        ++changeCounter;
    });
}

void OnlineClient::answerDraw (bool accept)
{
    auto body = makeGameBody();
    if (body == nullptr)
        return;
    body->setProperty ("action", accept ? "accept" : "decline");
    setDrawOffer ({});
    postInBackground ("/v1/online/draw", body, actionTimeoutMs);
}

void OnlineClient::sendChat (const juce::String& text)
{
    // A pasted tab or line break is no part of a chat line: control characters are spaces.
    const auto line = cleanText (text.trim(), longestChatLine);
    if (line.isEmpty())
        return;
    if (auto body = makeGameBody())
    {
        body->setProperty ("text", line);
        postInBackground ("/v1/online/chat", body, actionTimeoutMs);
    }
}

void OnlineClient::reportOpponent (const juce::String& reason)
{
    if (auto body = makeGameBody (makeIdentity()))
    {
        body->setProperty ("reason", reason);
        postInBackground ("/v1/online/report", body, reportTimeoutMs);
    }
}

void OnlineClient::blockOpponent()
{
    postInBackground ("/v1/online/block", makeGameBody (makeIdentity()), reportTimeoutMs);
}

} // namespace tavrel
