// The stand-in server's frame: it listens, takes each request through its hostile mode and
// the protocol, runs the rooms' timers on a ticker thread, and stops promptly.

#include "server/server_core.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>

namespace tavrel::server
{

namespace
{
    // Each request runs on a pool thread through handle: it is logged and given its mode under the
    // lock, may wait at the request door, is carried out under the lock, then rendered and perhaps
    // held at the reply door. Logs, modes, holds and rooms share one mutex, and one condition
    // variable wakes the waiting threads. start binds the port before it launches any thread. stop
    // sets its flag and wakes the waiters before it joins.
    const char* const endpointWords[] = { "create", "join", "quick", "wait", "resume", "state", "move",
                                          "cancel", "me", "resign", "draw", "chat", "report", "block" };

    bool isEndpoint (const std::string& word)
    {
        return std::find (std::begin (endpointWords), std::end (endpointWords), word) != std::end (endpointWords);
    }
}

StandInServer::Impl::Impl() : http (std::make_unique<httplib::Server>()) {}

// Joins nothing, so stop() must have run if the threads were started: destroying a joinable
// std::thread terminates the program.
StandInServer::Impl::~Impl() = default;

void StandInServer::Impl::handle (const std::string& word, const std::string& requestBody, const Connection& connection,
                                  httplib::Response& res)
{
    if (! isEndpoint (word))
    {
        res.status = 404;
        res.set_content (R"({"message":"Unknown endpoint."})", "application/json");
        return;
    }
    // Counted and given its hostility in one step: a test that sees the count and then
    // changes the hostility knows which mode this request met.
    Hostility mode = Hostility::none;
    {
        // The block ends before passDoor, which locks the same non-recursive mutex itself.
        std::lock_guard held (lock);
        auto& bodies = requestBodies[word];
        bodies.push_back (requestBody);
        // Only the lists are bounded: after 1500 requests the count says 1500, while the bodies
        // are the last 1000.
        if (bodies.size() > 1000)
            bodies.erase (bodies.begin());
        auto& times = requestTimes[word];
        times.push_back ((int) std::chrono::duration_cast<Millis> (SteadyClock::now() - startedAt).count());
        if (times.size() > 1000)
            times.erase (times.begin());
        ++requestCounts[word];
        if (const auto it = hostility.find (word); it != hostility.end())
            mode = it->second;
        else if (const auto every = hostility.find (""); every != hostility.end())
            mode = every->second;
    }
    passDoor (word, Hold::requests);
    if (mode == Hostility::requestLost)
        return closeWithoutReply (connection);
    // True means the reply is already written, so the game state stays untouched and the reply
    // door is skipped.
    if (answerWithoutCarryingOut (word, mode, res))
        return;

    Reply reply;
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    const auto body = json::parse (requestBody, nullptr, false);
    if (body.is_discarded() || ! body.is_object())
    {
        reply = failure (400, "The request must be a JSON object.");
    }
    else
    {
        std::unique_lock held (lock);
        try
        {
            reply = carryOut (held, word, body, mode);
        }
        catch (const std::exception& e)
        {
            // The throw skips the storing in carryOut, so the same requestId is dispatched again
            // next time.
            reply = failure (500, e.what());
        }
    }
    // A hostile long-poll reply is not held; a short pause keeps a client that asks again
    // at once from spinning.
    if ((word == "state" || word == "wait") && ! repliesAsUsual (mode) && mode != Hostility::slowReply)
        pause (50);
    if (mode == Hostility::replyLost)
    {
        passDoor (word, Hold::replies);
        return closeWithoutReply (connection);
    }
    render (reply, mode, res);
    // httplib sends the response only after the handler returns, so waiting here keeps it back. It
    // was rendered before the wait and does not pick up later changes.
    passDoor (word, Hold::replies);
}

Reply StandInServer::Impl::carryOut (std::unique_lock<std::mutex>& held, const std::string& word, const json& body, Hostility mode)
{
    // The long polls only read, and are asked again and again with the same body.
    const auto id = textField (body, "requestId");
    if (id.empty() || word == "state" || word == "wait")
        return dispatch (held, word, body, mode);
    // The endpoint is part of the key: id "a1" on "move" and on "chat" makes two entries.
    const auto key = word + '\n' + id;
    // Failures are remembered too, and the body is not compared: after a 409, a changed request
    // needs a new id.
    if (const auto known = answersById.find (key); known != answersById.end())
        return known->second;
    auto reply = dispatch (held, word, body, mode);
    answersById[key] = reply;
    answeredIdOrder.push_back (key);
    constexpr size_t mostAnswersKept = 10000;
    if (answeredIdOrder.size() > mostAnswersKept)
    {
        // Each key enters the queue once, so map and queue stay equal in size; the 10001st answer
        // drops the oldest. The map entry goes first, while front() is still valid.
        answersById.erase (answeredIdOrder.front());
        answeredIdOrder.pop_front();
    }
    return reply;
}

// Call without the lock. Switching a hold from requests to replies frees a waiting request, which
// may then stop at the reply door.
void StandInServer::Impl::passDoor (const std::string& word, Hold side)
{
    std::unique_lock held (lock);
    const auto isHeld = [&]
    {
        const auto it = holds.find (word);
        return it != holds.end() && it->second == side;
    };
    if (! isHeld())
        return;
    ++waitingAtDoor[word];
    changed.notify_all();
    changed.wait (held, [&] { return stopping.load() || ! isHeld(); });
    --waitingAtDoor[word];
}

void StandInServer::Impl::tick()
{
    std::unique_lock held (lock);
    while (! stopping)
    {
        const auto now = SteadyClock::now();
        // checkTimers must not add or remove entries of roomsByCode while this loop walks it.
        for (auto& [code, room] : roomsByCode)
            checkTimers (*room, now);
        expireTickets (now);
        // The wait frees the lock for requests. Only stopping ends it early, so a timer may fire
        // about 100 ms late.
        changed.wait_for (held, Millis (100), [&] { return stopping.load(); });
    }
}

void StandInServer::Impl::start (const std::string& bindHost, int port)
{
    host = bindHost;
    // httplib takes ownership of the pool. A held poll or a request waiting at a door occupies one
    // of its 32 threads.
    http->new_task_queue = [] { return new httplib::ThreadPool (32); };
    http->set_keep_alive_timeout (2);
    http->set_payload_max_length (64 * 1024);
    http->set_read_timeout (5);
    http->set_write_timeout (5);
    http->Post (R"(/v1/online/([A-Za-z]+))", [this] (const httplib::Request& req, httplib::Response& res)
    {
        handle (req.matches.size() > 1 ? req.matches[1].str() : std::string(), req.body,
                { req.remote_addr, req.remote_port, req.local_port }, res);
    });
    const auto redirected = [this] (const httplib::Request&, httplib::Response& res)
    {
        ++redirects;
        res.set_content (R"({"redirected":true})", "application/json");
    };
    http->Post (R"(/redirected/.*)", redirected);
    http->Get (R"(/redirected/.*)", redirected);
    http->set_error_handler ([] (const httplib::Request&, httplib::Response& res)
    {
        // Fills in only what no handler wrote: a hostile reply's own body stays as it is.
        if (res.body.empty() && ! res.has_header ("Content-Type") && ! res.has_header ("Location"))
            res.set_content (R"({"message":"Not found."})", "application/json");
    });
    if (port == 0)
        boundPort = http->bind_to_any_port (bindHost);
    else
        boundPort = http->bind_to_port (bindHost, port) ? port : -1;
    // Thrown before any thread exists, so the failed constructor leaves nothing to join.
    if (boundPort <= 0)
        throw std::runtime_error ("The stand-in server cannot listen on " + bindHost + ":" + std::to_string (port));
    listenThread = std::thread ([this] { http->listen_after_bind(); });
    // Ready when constructed, and a stop can no longer come before the accept loop runs.
    while (! http->is_running())
        std::this_thread::sleep_for (Millis (1));
    tickerThread = std::thread ([this] { tick(); });
}

void StandInServer::Impl::stop()
{
    {
        std::lock_guard held (lock);
        // Set under the lock so that a waiter between testing its condition and falling asleep
        // cannot miss the wake-up.
        stopping = true;
    }
    changed.notify_all();
    http->stop();
    if (listenThread.joinable())
        listenThread.join();
    if (tickerThread.joinable())
        tickerThread.join();
}

// ------------------------------------------------------------------ the server's life

StandInServer::StandInServer() : StandInServer ("127.0.0.1", 0) {}

StandInServer::StandInServer (const std::string& host, int port) : impl (std::make_unique<Impl>())
{
    impl->start (host, port);
}

// Both threads use Impl through a captured pointer, so they must end before impl is destroyed.
StandInServer::~StandInServer() { impl->stop(); }

int StandInServer::port() const { return impl->boundPort; }

std::string StandInServer::baseUrl() const
{
    const auto host = impl->host == "0.0.0.0" || impl->host.empty() ? std::string ("127.0.0.1") : impl->host;
    return "http://" + host + ":" + std::to_string (impl->boundPort);
}

} // namespace tavrel::server
