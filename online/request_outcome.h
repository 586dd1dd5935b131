#pragma once

// What the answer to one of the client's requests means for what the user sees. Every
// request follows one rule: what the client shows before the server answers is
// provisional; when the answer comes, the client shows what the server holds, and a
// refusal or a failure is said where the user is looking. `judgeReply` turns a reply into
// the one verdict each request acts on, with the words to say; each request then keeps
// or drops what it showed, or sends itself again, as its outcome says.

#include "online/json_transport.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace tavrel
{

enum class ReplyVerdict
{
    taken,      // 200, 201, 203 with a reply that reads, or 204: the server did it
    refused,    // 400, 409 and other refusals: the server said no, and holds what it held
    notNow,     // 429: not now; the server holds what it held, and may take it later
    gameGone,   // 403, 404, 410: the server no longer holds the game (or code) the request named
    noReply,    // no server, no connection, a time-out: the server may or may not have it
    broken      // garbage, a reply that does not read, a server error (5xx), another 2xx: the same
};

struct RequestOutcome
{
    ReplyVerdict verdict = ReplyVerdict::noReply;
    // What to say where the user looks: the server's own message for its refusals, the
    // client's words for a failure; empty when taken.
    juce::String text;

    bool taken() const noexcept { return verdict == ReplyVerdict::taken; }
    // The server answered, yes or no: what it holds is known.
    bool answered() const noexcept { return verdict != ReplyVerdict::noReply && verdict != ReplyVerdict::broken; }
    // Sending the same request again may still get it through: it was not refused for good.
    bool worthSendingAgain() const noexcept { return ! answered() || verdict == ReplyVerdict::notNow; }
};

// The verdict on `reply`. `readable` is false when a taken reply's fields do not read as the
// request's reply (a 204 has none to read): that is a broken answer, not a taken request.
// Requests that need nothing from the reply leave it true.
RequestOutcome judgeReply (const OnlineReply& reply, bool readable = true);

// Gives `body` an id of its own ("requestId"): the server carries the request out once
// however often it comes, so sending it again after its reply was lost does nothing twice.
void addRequestId (juce::DynamicObject& body);

// What `read` makes of the reply when the server says it did what was asked; nothing else
// is a reply to read. `read` takes the body and gives an optional.
template <typename Reader>
auto readIfTaken (const OnlineReply& reply, Reader&& read) -> decltype (read (reply.body))
{
    if (reply.succeeded())
        return read (reply.body);
    return std::nullopt;
}

// The pause before a request that was not answered is sent again: 500 ms at first, doubled
// after every further failure, at most 5 s. `previousMs` is the last pause, 0 before any.
int nextRetryPauseMs (int previousMs) noexcept;

} // namespace tavrel
