#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>
#include <utility>

// A cpp-httplib server on this machine, served on a thread of its own until the object goes.
template <class Server>
struct CLoopbackServer
{
    Server server;
    std::thread thread;

    template <class... Args>
    explicit CLoopbackServer(Args&&... args) : server(std::forward<Args>(args)...)
    {
    }

    // The port, or 0 when none could be bound.
    int Start()
    {
        const int nPort = server.is_valid() ? server.bind_to_any_port("127.0.0.1") : -1;
        if (nPort <= 0)
            return 0;
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() is lost on a server that has not begun to listen.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return nPort;
    }

    ~CLoopbackServer()
    {
        server.stop();
        if (thread.joinable())
            thread.join();
    }

    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;
};
