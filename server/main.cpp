// tavrel-stand-in-server: the stand-in online-play server as a program, for play on one
// machine or a local network. Started by tools/run-stand-in-server.sh.
//
//   tavrel-stand-in-server [port] [--host ADDRESS]
//
// The port defaults to 8080 and the address to 127.0.0.1 (this machine only); --host 0.0.0.0
// listens on every interface, for players on the local network. Stops on Ctrl+C.

#include "server/stand_in_server.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace
{
    volatile std::sig_atomic_t stopRequested = 0;
    void onSignal (int) { stopRequested = 1; }
}

int main (int argc, char** argv)
{
    int port = 8080;
    std::string host = "127.0.0.1";
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--host" && i + 1 < argc)
            host = argv[++i];
        else if (arg == "--help" || arg == "-h")
        {
            std::cout << "usage: " << argv[0] << " [port] [--host ADDRESS]\n";
            return 0;
        }
        else
        {
            char* end = nullptr;
            const long value = std::strtol (arg.c_str(), &end, 10);
            if (end == arg.c_str() || *end != 0 || value < 0 || value > 65535)
            {
                std::cerr << "not a port: " << arg << "\n";
                return 2;
            }
            port = (int) value;
        }
    }

    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
    try
    {
        tavrel::server::StandInServer server (host, port);
        std::cout << "Tavrel stand-in server listening on " << host << ":" << server.port()
                  << " (base URL http://" << (host == "0.0.0.0" ? std::string ("127.0.0.1") : host) << ":"
                  << server.port() << "). Ctrl+C stops it." << std::endl;
        while (! stopRequested)
            ::usleep (100 * 1000);
        std::cout << "Stopping." << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
