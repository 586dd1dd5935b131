/*
 * Sends one JSON POST, reads the reply up to a size limit and sorts the outcome into success, a
 * refusal with its message, an unusable reply or no reply. The stream is registered with
 * LiveRequests before it connects, so another thread can end the blocking calls. It is
 * unregistered before its outcome is judged, and an ended request counts as unreached whatever had
 * arrived.
 */
#include "online/json_transport.h"

#include "online/online_session.h"
#include "online/reply_reader.h"

namespace tavrel
{

namespace
{
    constexpr int readChunkBytes = 8192;

    // Both give status 0; they differ in the text and in `reached`, the last value.
    OnlineReply unreachable() { return { 0, {}, OnlineTexts::cantReachServer, false }; }
    OnlineReply unusable() { return { 0, {}, OnlineTexts::somethingWentWrong, true }; }

    // Unregisters the stream on every way out, before it is freed.
    struct Registration
    {
        LiveRequests& live;
        juce::WebInputStream& stream;
        bool active = false;

        // Returns true when a cancel or the deadline ended the request. Clearing `active` first
        // makes the destructor's later call do nothing.
        bool finish()
        {
            if (! active)
                return false;
            active = false;
            return live.remove (stream);
        }
        ~Registration() { finish(); }
    };
}

bool saysTaken (int status) noexcept
{
    return status == 200 || status == 201 || status == 203 || saysTakenWithoutBody (status);
}

bool saysTakenWithoutBody (int status) noexcept
{
    return status == 204;
}

OnlineReply postJsonRequest (const JsonRequest& request, LiveRequests& live)
{
    // The server is spoken to over HTTP only: no other protocol the network library knows.
    if (! request.url.startsWithIgnoreCase ("http://") && ! request.url.startsWithIgnoreCase ("https://"))
        return unreachable();

    const auto url = juce::URL (request.url).withPOSTData (request.bodyText);
    juce::WebInputStream stream (url, true);
    // A redirect is not followed: the client talks to one server only.
    stream.withExtraHeaders ("Content-Type: application/json")
          .withConnectionTimeout (request.timeoutMs)
          .withNumRedirectsToFollow (0);

    // Declared after the stream, so it is destroyed before it on an early return.
    Registration registration { live, stream };
    // The unsigned sum may wrap, which LiveRequests allows for by comparing signed differences. A
    // refused add leaves `active` false, so nothing is removed later.
    registration.active = live.add (stream, juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, request.timeoutMs));
    if (! registration.active || ! stream.connect (nullptr))
        return unreachable();

    const int status = stream.getStatusCode();
    juce::MemoryBlock body;
    bool tooBig = false;
    char chunk[readChunkBytes];
    for (;;)
    {
        const int got = stream.read (chunk, readChunkBytes);
        if (got <= 0)
            break;
        // Tested before appending, so the body never grows past the limit; a reply of exactly that
        // size is accepted.
        if (body.getSize() + (size_t) got > ReplyLimits::maxBodyBytes)
        {
            tooBig = true;
            break;
        }
        body.append (chunk, (size_t) got);
    }

    // Only once unregistered can no cancel reach the stream: then its state is settled.
    if (registration.finish())
        return unreachable();
    if (tooBig)
        return unusable();
    // A failed read also ends the loop above, so the error state decides whether the body is
    // complete.
    if (stream.isError() || status < 100 || status > 599)
        return unreachable();
    if (status >= 300 && status < 400)
        return unusable();

    // Returned before parsing, as an empty body would fail the object check below.
    if (saysTakenWithoutBody (status))
        return { status, {}, {} };
    OnlineReply reply { status, parseReplyBody (static_cast<const char*> (body.getData()), body.getSize()), {} };
    if (saysTaken (status))
    {
        if (! isJsonObject (reply.body))
            return unusable();
        return reply;
    }
    // Other statuses keep their code and body. The failure text is never left empty, so a 202 does
    // not count as succeeded either.
    reply.failure = readText (reply.body, "message", TextCaps::message).value_or ("");
    if (reply.failure.isEmpty())
        reply.failure = OnlineTexts::somethingWentWrong;
    return reply;
}

} // namespace tavrel
