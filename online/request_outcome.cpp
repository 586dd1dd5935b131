#include "online/request_outcome.h"

#include "online/online_session.h"

namespace tavrel
{

namespace
{
    constexpr int shortestPauseBeforeResendMs = 500;
    constexpr int longestPauseBeforeResendMs = 5000;

    bool isServerError (int status) noexcept { return status >= 500 && status <= 599; }
    bool isOtherSuccess (int status) noexcept { return status >= 200 && status <= 299; }
    bool namesNothingHeld (int status) noexcept { return status == 403 || status == 404 || status == 410; }
}

RequestOutcome judgeReply (const OnlineReply& reply, bool readable)
{
    if (reply.status == 0)
    {
        // The transport tells a reply that never came from one that came and made no sense.
        if (reply.reached)
            return { ReplyVerdict::broken, OnlineTexts::somethingWentWrong };
        return { ReplyVerdict::noReply, OnlineTexts::cantReachServer };
    }
    if (saysTaken (reply.status))
    {
        if (readable && reply.failure.isEmpty())
            return { ReplyVerdict::taken, {} };
        return { ReplyVerdict::broken, OnlineTexts::somethingWentWrong };
    }
    // A success that does not say the request was carried out tells as little as an error.
    if (isServerError (reply.status) || isOtherSuccess (reply.status))
        return { ReplyVerdict::broken, OnlineTexts::somethingWentWrong };

    const auto message = reply.failure.isNotEmpty() ? reply.failure : juce::String (OnlineTexts::somethingWentWrong);
    if (reply.status == 429)
        return { ReplyVerdict::notNow, message };
    if (namesNothingHeld (reply.status))
        return { ReplyVerdict::gameGone, message };
    return { ReplyVerdict::refused, message };
}

void addRequestId (juce::DynamicObject& body)
{
    body.setProperty ("requestId", juce::Uuid().toString());
}

int nextRetryPauseMs (int previousMs) noexcept
{
    return juce::jlimit (shortestPauseBeforeResendMs, longestPauseBeforeResendMs, 2 * previousMs);
}

} // namespace tavrel
