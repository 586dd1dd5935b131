// The stand-in's hostile modes: the replies of a server that misbehaves, each named for
// what it does (see Hostility in stand_in_server.h). An endpoint's own mode wins over the
// mode set for every endpoint.

#include "server/server_core.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace tavrel::server
{

namespace
{
    // Rebuilds the value by recursion with the same keys and nesting but each leaf in another
    // type: {"ply":12,"rated":true,"winner":"white"} becomes
    // {"ply":"12","rated":"true","winner":12345}.
    json wrongTypes (const json& value)
    {
        switch (value.type())
        {
            case json::value_t::object:
            {
                json out = json::object();
                for (auto it = value.begin(); it != value.end(); ++it)
                    out[it.key()] = wrongTypes (it.value());
                return out;
            }
            case json::value_t::array:
            {
                json out = json::array();
                for (const auto& element : value)
                    out.push_back (wrongTypes (element));
                return out;
            }
            case json::value_t::string: return 12345;
            case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
            case json::value_t::null: return 0;
            default: return value.dump();      // numbers as their text
        }
    }

    // Replaces each number with a numbered text marker that outOfRange finds again in the dumped
    // JSON. The counter is shared through the recursion, so no two markers are alike and its final
    // value is how many there are.
    json markNumbers (const json& value, int& counter)
    {
        if (value.is_object())
        {
            json out = json::object();
            for (auto it = value.begin(); it != value.end(); ++it)
                out[it.key()] = markNumbers (it.value(), counter);
            return out;
        }
        if (value.is_array())
        {
            json out = json::array();
            for (const auto& element : value)
                out.push_back (markNumbers (element, counter));
            return out;
        }
        if (value.is_number())
            return "@@number" + std::to_string (counter++) + "@@";
        return value;
    }

    // A name as a careless server might keep it: over the client's 32 characters, with a tab.
    json oddName (const json& name)
    {
        auto text = (name.is_string() ? name.get<std::string>() : std::string()) + "\t";
        // resize counts bytes and pads: "Ann" and the tab make 4, so 36 x's follow.
        text.resize (40, 'x');
        return text;
    }

    // Spoils names, chat lines and the fields in the two tables, and leaves others, such as moves,
    // ply, since and token, as they are. The recursion also reaches the clock and opponent objects
    // inside a state reply.
    json oddCosmetics (const json& value)
    {
        if (value.is_array())
        {
            json out = json::array();
            for (const auto& element : value)
                out.push_back (oddCosmetics (element));
            return out;
        }
        if (! value.is_object())
            return value;

        // Used only where the field is already a number, so a firstMoveIn of null stays null; the
        // second table replaces a field whatever its type.
        static const std::map<std::string, json> numbers {
            { "white", -1500 }, { "black", -1500 }, { "firstMoveIn", -20 }, { "claimIn", 90061 },
            { "rating", 123456 }, { "opponentRating", -7 }, { "before", 123456 }, { "after", -20 },
            { "games", -3 }, { "window", 100000 }, { "samePool", -2 }, { "otherPool", 2000000 },
        };
        static const std::map<std::string, json> flagsAndWords {
            { "rated", "yes" }, { "provisional", "maybe" }, { "online", "sometimes" }, { "kind", 7 },
            { "running", 3 }, { "drawOffer", 12 },
        };
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
        {
            const auto& key = it.key();
            const auto& field = it.value();
            // The string test matters for "opponent": a match reply holds the name as text, but a
            // state reply holds an object, which falls through to the recursion at the end.
            if ((key == "name" || key == "opponent" || key == "username") && field.is_string())
                out[key] = oddName (field);
            else if (const auto number = numbers.find (key); number != numbers.end() && field.is_number())
                out[key] = number->second;
            else if (const auto word = flagsAndWords.find (key); word != flagsAndWords.end())
                out[key] = word->second;
            else if (key == "chat" && field.is_array())
            {
                json lines = json::array();
                // The line number n is kept, so a client can still ask for the chat after the last
                // line it got.
                for (const auto& line : field)
                    lines.push_back ({ { "from", 42 }, { "text", { { "not", "text" } } }, { "n", line.value ("n", 0) } });
                out[key] = lines;
            }
            else
                out[key] = oddCosmetics (field);
        }
        return out;
    }

    // The numbers go in as text after the dump, because a literal such as 99999999999999999999
    // fits no integer type of the json value. For {"ply":4,"since":2}, markers 0 and 1 become
    // 1e300 and -9223372036854775808; a sixth number starts the list again.
    std::string outOfRange (const json& value)
    {
        static const char* const numbers[] = { "1e300", "-9223372036854775808", "99999999999999999999",
                                               "-1e300", "2147483648" };
        int counter = 0;
        auto text = dumpJson (markNumbers (value, counter));
        for (int i = 0; i < counter; ++i)
        {
            // The quotes belong to the marker, so the literal ends up bare, as a number. The
            // closing @@ keeps marker 1 from matching marker 10.
            const auto marker = "\"@@number" + std::to_string (i) + "@@\"";
            const auto at = text.find (marker);
            if (at != std::string::npos)
                text.replace (at, marker.size(), numbers[i % std::size (numbers)]);
        }
        return text;
    }

}

// Sleeps for ms and returns true, or returns false once it is woken with stopping set. It takes
// the lock itself, so the caller must not hold it.
bool StandInServer::Impl::pause (int ms)
{
    std::unique_lock held (lock);
    return ! changed.wait_for (held, Millis (ms), [&] { return stopping.load(); });
}

// Taken by reference so that the read happens under the lock; by value, the caller would read it
// before the lock is taken.
int StandInServer::Impl::setting (const int& value) const
{
    std::lock_guard held (lock);
    return value;
}

// Fills in the reply and returns true for the modes that answer without touching any game; false
// means that res is unchanged and the request is still to be answered.
bool StandInServer::Impl::answerWithoutCarryingOut (const std::string& word, Hostility mode, httplib::Response& res)
{
    if (mode == Hostility::errorStorm)
    {
        // The counter outlives the call, so successive storm replies alternate: 500, 429, 500 and
        // so on.
        if (stormCount++ % 2 == 0)
        {
            res.status = 500;
            res.set_content (R"({"message":"Internal server error"})", "application/json");
        }
        else
        {
            res.status = 429;
            res.set_header ("Retry-After", "1");
            res.set_content (R"({"message":"Too many requests"})", "application/json");
        }
        return true;
    }
    if (mode == Hostility::redirect)
    {
        res.set_redirect ("http://127.0.0.1:" + std::to_string (boundPort) + "/redirected/" + word, 302);
        return true;
    }
    static const std::map<Hostility, std::pair<int, const char*>> statusAlone {
        { Hostility::refusal, { 400, "The stand-in refuses this request." } },
        { Hostility::notNow, { 429, "Not now - try again in a moment." } },
        { Hostility::gone, { 410, "That game is gone." } },
        { Hostility::serverError, { 500, "Internal server error" } },
    };
    if (const auto answer = statusAlone.find (mode); answer != statusAlone.end())
    {
        res.status = answer->second.first;
        res.set_content (dumpJson ({ { "message", answer->second.second } }), "application/json");
        return true;
    }
    return false;
}

void StandInServer::Impl::closeWithoutReply (const Connection& connection)
{
    // The library keeps the socket to itself: it is found among the process's own by its two
    // ends, and shut, so that the library's reply finds it closed and sends nothing.
    std::error_code error;
    // With the error code passed in, a directory that cannot be opened gives an empty loop instead
    // of an exception, and nothing is shut.
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd", error))
    {
        const int fd = std::atoi (entry.path().filename().c_str());
        sockaddr_in mine {}, peer {};
        socklen_t size = sizeof mine;
        if (::getsockname (fd, (sockaddr*) &mine, &size) != 0 || mine.sin_family != AF_INET
            || ntohs (mine.sin_port) != connection.serverPort)
            continue;
        size = sizeof peer;
        char address[INET_ADDRSTRLEN] = {};
        // The listening socket has the same port but no peer, so it drops out here. The client's
        // port and address together pick out the one connection.
        if (::getpeername (fd, (sockaddr*) &peer, &size) != 0 || ntohs (peer.sin_port) != connection.clientPort
            || ::inet_ntop (AF_INET, &peer.sin_addr, address, sizeof address) == nullptr || connection.clientAddress != address)
            continue;
        ::shutdown (fd, SHUT_RDWR);
        // Shut but not closed: the library still owns the descriptor, and closing it here would
        // free its number for another file while the library goes on using it.
        return;
    }
}

// Writes out a finished reply, bent as the mode asks. The content providers run after this method
// has returned, so they capture the text by value; a reference to it would dangle.
void StandInServer::Impl::render (const Reply& reply, Hostility mode, httplib::Response& res)
{
    res.status = reply.status;
    auto text = dumpJson (reply.body);
    switch (mode)
    {
        case Hostility::notJson:
            res.status = 200;
            res.set_content ("<html><body><h1>Tavrel</h1>Down for maintenance.</body></html>", "text/html");
            return;
        case Hostility::nonObjectJson:
            res.status = 200;
            res.set_content ("[\"not\", \"an\", \"object\", 1, null]", "application/json");
            return;
        case Hostility::hugeBody:
        {
            // 4096 fillers of 80 characters, each with its quotes and comma, add about 340,000
            // bytes to an otherwise unchanged reply.
            json body = reply.body;
            auto padding = json::array();
            const std::string filler (80, 'x');
            for (int i = 0; i < 4096; ++i)
                padding.push_back (filler);
            body["padding"] = std::move (padding);
            res.set_content (dumpJson (body), "application/json");
            return;
        }
        case Hostility::endlessBody:
            res.status = 200;
            // No length is announced and the sink is never told that the body is done, so 4096
            // bytes go out about every 20 ms until the server stops or a write fails because the
            // client has gone.
            res.set_chunked_content_provider ("application/json", [this] (size_t offset, httplib::DataSink& sink)
            {
                if (stopping)
                    return false;
                if (offset == 0)
                    return sink.write ("{\"padding\":\"", 12);
                static const std::string chunk (4096, 'x');
                if (! sink.write (chunk.data(), chunk.size()))
                    return false;
                return pause (20);
            });
            return;
        case Hostility::deepNesting:
        {
            res.status = 200;
            std::string nested (100000, '[');
            nested.append (100000, ']');
            res.set_content (nested, "application/json");
            return;
        }
        case Hostility::slowReply:
            // The wait holds up this handler's thread. A stop cuts it short, and the reply is
            // still set.
            pause (setting (slowReplyMs));
            res.set_content (text, "application/json");
            return;
        case Hostility::tricklingBody:
        {
            const int ms = setting (trickleMs);
            res.set_content_provider (text.size(), "application/json",
                [this, text, ms] (size_t offset, size_t, httplib::DataSink& sink)
                {
                    // The full length is announced, then one byte goes out per call, the first
                    // without delay: 200 bytes at 50 ms each take about 10 seconds.
                    if (offset > 0 && ! pause (ms))
                        return false;
                    return sink.write (text.data() + offset, 1);
                });
            return;
        }
        case Hostility::wrongTypes:
            res.set_content (dumpJson (wrongTypes (reply.body)), "application/json");
            return;
        case Hostility::oddCosmeticFields:
            res.set_content (dumpJson (oddCosmetics (reply.body)), "application/json");
            return;
        case Hostility::inflatedPly:
        {
            auto body = reply.body;
            // Only ply is raised, say from 12 to 5012, so it no longer agrees with the moves sent
            // beside it. Replies without a whole-number ply pass unchanged.
            if (body.is_object() && body.contains ("ply") && body["ply"].is_number_integer())
                body["ply"] = body["ply"].get<long long>() + 5000;
            res.set_content (dumpJson (body), "application/json");
            return;
        }
        case Hostility::outOfRangeNumbers:
            res.set_content (outOfRange (reply.body), "application/json");
            return;
        case Hostility::created:
            if (reply.status == 200)
                res.status = 201;
            res.set_content (text, "application/json");
            return;
        case Hostility::noContent:
            // A refusal keeps its status and body.
            if (reply.status == 200)
                res.status = 204;
            else
                res.set_content (text, "application/json");
            return;
        case Hostility::disconnectBeforeBody:
            // The headers promise text.size() bytes, then the provider fails at its first call, so
            // the connection ends before any of the body is sent.
            res.set_content_provider (text.size(), "application/json",
                [] (size_t, size_t, httplib::DataSink&) { return false; });
            return;
        case Hostility::disconnectDuringBody:
            res.set_content_provider (text.size(), "application/json",
                [text] (size_t offset, size_t, httplib::DataSink& sink)
                {
                    if (offset > 0)
                        return false;
                    // At least one byte is written, so that the offset leaves 0 and the next call
                    // ends the connection. A text of 300 bytes stops after 150.
                    return sink.write (text.data(), std::max<size_t> (1, text.size() / 2));
                });
            return;
        default:
            res.set_content (text, "application/json");
            return;
    }
}

} // namespace tavrel::server
