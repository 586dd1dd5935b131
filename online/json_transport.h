#pragma once

// One JSON request to the online-play server: a POST with a JSON body whose reply is
// read in bounded chunks and checked before anything reads its fields.

#include "online/live_requests.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

// The statuses that say the server did what was asked: 200, 201 and 203 with the reply's
// object, 204 with no body at all. Another 2xx (202: accepted for later, 206: a part) says
// no such thing.
bool saysTaken (int status) noexcept;
bool saysTakenWithoutBody (int status) noexcept;

// What came back. `status` 0 means no usable reply: no connection, a time-out, a
// cancel, a redirect, or a reply beyond the limits or not a JSON object where the
// status says success with a body. `failure` is then the text to show.
struct OnlineReply
{
    int status = 0;
    juce::var body;          // the reply's object, or void
    juce::String failure;    // empty on success
    // A reply came, usable or not: false only when none did (no connection, a time-out,
    // a cancel), so that a server's nonsense is not taken for a missing connection.
    bool reached = true;

    // The server says it did it; the body (void after a 204) is its reply.
    bool succeeded() const noexcept { return saysTaken (status) && failure.isEmpty(); }
};

struct JsonRequest
{
    juce::String url;          // the whole http or https address; anything else fails at once
    juce::String bodyText;     // the JSON text to send
    int timeoutMs = 15000;     // for connecting, and for the whole request
};

// Blocking; never on the message thread. The stream is registered in `live` for the
// time of the request, so a cancel or the deadline ends it.
OnlineReply postJsonRequest (const JsonRequest& request, LiveRequests& live);

} // namespace tavrel
