#pragma once

#include "textme/MailRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Short enough for tests; the retry count stays the program's.
inline RelayTimeouts ShortTimeouts()
{
    RelayTimeouts t;
    t.nConnectTimeoutMs = 1500;
    t.nSendReceiveTimeoutMs = 1000;
    return t;
}

// A loopback port nothing listens on (it was free a moment ago).
inline int UnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLen = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &nLen);
    ::close(fd);
    return ntohs(addr.sin_port);
}
